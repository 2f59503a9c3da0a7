// Input: one byte that picks the load mode (0 full load, 1 refresh, 2 region update), then
// the host score text. Refresh and region update act on a score that a full load of a
// small valid text has filled first.

#include "FuzzSupport.h"

#include "comm/HostScoreLoader.h"
#include "model/Exception.h"
#include "model/Identifiers.h"
#include "model/TrackStyles.h"
#include "model/utils/LenientText.h"

#include <cstddef>
#include <cstdint>

namespace
{
const char* const heldScore =
    "{\"default\",\"held.sib\",3,1024,B[{2,2,4/4,1024},{3,3,,1024}],{2,3},"
    "T{100,[LW|1|0|90|1024,N|2|0|110|J,RW|4|0|120|0|R]},[{1,2,0,0,'a'}],"
    "S[{0,\"A\",\"a\",\"instrument.wind\",F,N,[{7,1,1,0,10,1,4,0,20,J}],"
    "[{2,[{1,0,512,[{60,,,},{64,90,400,-5}]}],[{0,\"~C7,64\"},{256,\"N61,90\"}]}],[{3,0,61,0}]}]}";
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const bool installed = (AbortOnAssertionLogger::install(), true);
    (void) installed;

    if (size == 0)
        return 0;

    const int mode = data[0] % 3;
    const auto text = utils::decodeUtf8Leniently (data + 1, size - 1);

    model::Score score { juce::ValueTree (ids::SCORE) };
    model::Transport transport;
    juce::ValueTree styles (ids::TRACKSTYLES);
    trackStyles::resetToDefaults (styles);

    if (mode != HostScoreLoader::fullLoad)
    {
        StructuredTextReader heldReader (heldScore);
        HostScoreLoader (heldReader, score).load (HostScoreLoader::fullLoad, transport, styles);
    }

    StructuredTextReader reader (text);
    HostScoreLoader loader (reader, score);
    loader.load (mode, transport, styles);

    // The readers that the editor calls on their own.
    StructuredTextReader tempoReader (text);
    HostScoreLoader tempoLoader (tempoReader, score);

    try
    {
        tempoLoader.loadTempoCurve (mode);
    }
    catch (const model::Exception&)
    {
    }

    StructuredTextReader hitPointReader (text);

    try
    {
        HostScoreLoader (hitPointReader, score).loadHitPoints();
    }
    catch (const model::Exception&)
    {
    }

    return 0;
}
