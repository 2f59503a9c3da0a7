/*
 * Joins and splits the two position texts; "3,0" without a bar gives start 3,0 and a null end.
 */
#include "model/Region.h"

namespace model
{

juce::String Region::toString() const
{
    return start.toString() + "|" + end.toString();
}

Region Region::fromString (const juce::String& text)
{
    juce::StringArray parts;
    parts.addTokens (text, "|", "");

    Region region;
    region.start = Poser::fromString (parts[0]);
    region.end = Poser::fromString (parts[1]);
    return region;
}

} // namespace model
