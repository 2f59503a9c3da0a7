/*
 * Converts a position to its text and back; the null position is written as the empty text, which
 * splits into fewer than two parts and so returns as null.
 */
#include "model/Poser.h"
#include "model/IntText.h"

namespace model
{

juce::String Poser::toString() const
{
    if (nullPosition)
        return {};

    return juce::String (barId) + "," + juce::String (pos);
}

Poser Poser::fromString (const juce::String& text)
{
    juce::StringArray parts;
    parts.addTokens (text, ",", "");

    if (parts.size() != 2)
        return Poser::null();

    return { utils::parseIntLikeAtoi (parts[0]), utils::parseIntLikeAtoi (parts[1]) };
}

} // namespace model
