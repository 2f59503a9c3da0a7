/*
 * Converts a meter to and from its text and derives its beat length in ticks.
 */
#include "model/Meter.h"
#include "model/IntText.h"
#include "model/Ticks.h"

namespace model
{

juce::String Meter::toString() const
{
    return juce::String (num) + "/" + juce::String (den);
}

Meter Meter::fromString (const juce::String& text)
{
    juce::StringArray parts;
    parts.addTokens (text, "/", "");

    if (parts.size() != 2)
        return {};

    // Only the number of parts is checked: "6/" gives 6/0 and "x/8" gives 0/8.
    return { utils::parseIntLikeAtoi (parts[0]), utils::parseIntLikeAtoi (parts[1]) };
}

int Meter::getBeatTicks() const noexcept
{
    if (den == 0)
        return 0;

    return ticksPerWholeNote / den;
}

} // namespace model
