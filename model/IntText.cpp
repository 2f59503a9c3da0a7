/*
 * Reads ints from text in two ways: parseIntLikeAtoi scans the characters itself and saturates,
 * while stringToInt leaves the reading to JUCE. They differ on a leading plus: "+7" gives 7 from
 * the first and 0 from the second.
 */
#include "model/IntText.h"

#include <limits>

namespace utils
{

namespace
{
bool isCSpace (juce::juce_wchar c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

int parseIntLikeAtoi (const juce::String& text) noexcept
{
    auto p = text.getCharPointer();

    while (isCSpace (*p))
        ++p;

    bool negative = false;

    if (*p == '-' || *p == '+')
    {
        // At most one sign is taken, so "--5" finds no digit and gives 0.
        negative = (*p == '-');
        ++p;
    }

    // Accumulate the magnitude towards the limit of the sign's side, stopping there.
    constexpr juce::int64 maxMagnitude = static_cast<juce::int64> (std::numeric_limits<int>::max()) + 1;
    juce::int64 magnitude = 0;

    while (*p >= '0' && *p <= '9')
    {
        magnitude = std::min (maxMagnitude, magnitude * 10 + static_cast<juce::int64> (*p - '0'));
        ++p;
    }

    if (negative)
        return static_cast<int> (-magnitude);

    // The positive side ends one lower: "2147483648" gives 2147483647, while "-2147483648" is
    // exact.
    return static_cast<int> (std::min (magnitude, maxMagnitude - 1));
}

} // namespace utils

int stringToInt (juce::String text)
{
    return juce::CharacterFunctions::getIntValue<int> (text.getCharPointer());
}
