/*
 * Reads a number from text and throws when it lies beyond the limit on either side; the limit
 * itself still passes.
 */
#include "model/music/TextNumber.h"

#include "model/Exception.h"
#include "model/IntText.h"

namespace music
{

int readTextNumber (const juce::String& text)
{
    const auto value = utils::parseIntLikeAtoi (text);

    if (value < -maxTextNumberMagnitude || value > maxTextNumberMagnitude)
        throw model::Exception ("Number out of range: " + text);

    return value;
}

} // namespace music
