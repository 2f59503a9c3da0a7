// Input: a settings or preset file ("general.txt", "automation", the state file) as a user
// or another program may have edited it: sections, pairs, and key:value lists in values.

#include "FuzzSupport.h"

#include "model/settings/IniFile.h"
#include "model/utils/LenientText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const bool installed = (AbortOnAssertionLogger::install(), true);
    (void) installed;

    const auto text = utils::decodeUtf8Leniently (data, size);

    model::IniFile ini ("Preferences", "general");
    ini.parseText (text);
    (void) ini.getValueNoReload ("COMM", "webSocketPort");
    (void) ini.getValueNoReload ("general", "pluginKey");
    (void) ini.toText();

    for (const auto& line : juce::StringArray::fromLines (text))
        (void) model::IniFile::parseMap (line.fromFirstOccurrenceOf ("=", false, false));
    return 0;
}
