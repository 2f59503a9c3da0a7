// Input: the JSON text of a passage as the host sends it.

#include "FuzzSupport.h"

#include "comm/JsonScoreReader.h"
#include "model/Identifiers.h"
#include "model/utils/LenientText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const bool installed = (AbortOnAssertionLogger::install(), true);
    (void) installed;

    model::Score score { juce::ValueTree (ids::SCORE) };
    loadScoreFromJson (score, utils::decodeUtf8Leniently (data, size));
    return 0;
}
