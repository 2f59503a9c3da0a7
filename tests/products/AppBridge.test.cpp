/*
 * Checks that version text is formatted, the title composed and integers read as the expected
 * tables say, and that the application lookups give null when no application runs.
 */
#include "model/IntText.h"
#include "products/AppBridge.h"

#include <gtest/gtest.h>

TEST (AppBridge, FormatVersionDropsAZeroPatchAndLeadingZeros)
{
    // A missing second part counts as 0 and is still printed, so "2025" gives "2025.0". A zero
    // third part is dropped, and "x" counts as zero.
    const struct
    {
        const char* version;
        const char* formatted;
    } cases[] = {
        { "2025.12.31", "2025.12.31" },
        { "2025.12.0", "2025.12" },
        { "2025.01.05", "2025.1.5" },
        { "2025", "2025.0" },
        { "2025.7", "2025.7" },
        { " +3.-2.x", "3.-2" },
        { "", "0.0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.version);
        EXPECT_EQ (products::formatVersion (c.version), c.formatted);
    }
}

TEST (AppBridge, TitleIsNameAndFormattedVersion)
{
    EXPECT_EQ (products::getAppTitle(), "Quorvane - Tessarel 2025.12.31");
}

TEST (AppBridge, WithoutAnApplicationThereIsNoEditorAndNoHostLink)
{
    EXPECT_EQ (products::getComm(), nullptr);
    EXPECT_EQ (products::getTessarel(), nullptr);
}

TEST (StringToInt, ReadsJuceStyleIntegers)
{
    // Reading stops at the first non-digit, so "12.9" gives 12; a leading plus gives 0.
    const struct
    {
        const char* text;
        int value;
    } cases[] = {
        { "42", 42 }, { "  -17abc", -17 }, { "+5", 0 }, { "abc", 0 }, { "", 0 }, { "12.9", 12 }, { "\t7", 7 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (stringToInt (c.text), c.value);
    }
}
