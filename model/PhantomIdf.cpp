/*
 * Joins the three numbers with commas and splits them again; an index past the last part yields an
 * empty text, so "4,256" reads as 4,256,0.
 */
#include "model/PhantomIdf.h"
#include "model/IntText.h"

namespace model
{

juce::String PhantomIdf::toString() const
{
    return juce::String (barId) + "," + juce::String (pos) + "," + juce::String (dur);
}

PhantomIdf PhantomIdf::fromString (const juce::String& text)
{
    juce::StringArray parts;
    parts.addTokens (text, ",", "");

    return { utils::parseIntLikeAtoi (parts[0]),
             utils::parseIntLikeAtoi (parts[1]),
             utils::parseIntLikeAtoi (parts[2]) };
}

} // namespace model
