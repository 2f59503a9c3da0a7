/*
 * Checks that stringToFloat skips leading spaces, reads the number at the start and ignores what
 * follows ("1.5e3x" gives 1500), with 0 for text that does not begin with a number.
 */
#include "gui/StringToFloat.h"

#include <gtest/gtest.h>

TEST (StringToFloat, ReadsTheNumberAtTheStartOfTheText)
{
    const struct
    {
        const char* text;
        float expected;
    } cases[] {
        { "12.5", 12.5f },
        { "12.5abc", 12.5f },
        { "  -3.25 px", -3.25f },
        { "+2.5", 2.5f },
        { ".5", 0.5f },
        { "1.5e3x", 1500.0f },
        { "7", 7.0f },
        { "abc 12", 0.0f },
        { "", 0.0f },
        { "-", 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (stringToFloat (c.text), c.expected) << "text \"" << c.text << "\"";
}
