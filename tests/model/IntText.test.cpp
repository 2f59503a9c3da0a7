/*
 * Checks that utils::parseIntLikeAtoi reads a leading integer after optional white space and a
 * single sign, gives 0 when no digits follow, and clamps to the int range.
 */
#include "model/IntText.h"

#include <gtest/gtest.h>

#include <limits>

TEST (IntText, ReadsLikeAtoiAndSaturates)
{
    constexpr auto intMax = std::numeric_limits<int>::max();
    constexpr auto intMin = std::numeric_limits<int>::min();

    // Values one past either limit show the clamping: 2147483648 gives intMax. Length alone does
    // not trigger it, as a long run of leading zeros before 12 still gives 12.
    const std::pair<const char*, int> cases[] = {
        { "42", 42 },
        { " \t\n\v\f\r42abc", 42 },
        { "+7", 7 },
        { "-12", -12 },
        { "-0", 0 },
        { "", 0 },
        { "abc", 0 },
        { "--5", 0 },
        { "+-5", 0 },
        { "- 5", 0 },
        { "2147483647", intMax },
        { "2147483648", intMax },
        { "-2147483648", intMin },
        { "-2147483649", intMin },
        { "000000000000000000000000000012", 12 },
        { "99999999999999999999999999999999999999", intMax },
    };

    for (const auto& [text, expected] : cases)
    {
        SCOPED_TRACE (juce::String ("text \"") + text + "\"");
        EXPECT_EQ (utils::parseIntLikeAtoi (text), expected);
    }

    // Only the C library's white space is skipped.
    EXPECT_EQ (utils::parseIntLikeAtoi (juce::String::charToString (0x00a0) + "5"), 0);
}
