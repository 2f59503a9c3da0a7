/*
 * Feeds text to the parsers for positions, regions and meters, checks the fields they produce, and
 * writes values back to text. Regions are built from two positions, so the null rules tested for a
 * position reappear at each end of a region. Ordering and beat length are checked on values
 * directly, and a final random test runs all three parsers on the same text and requires each
 * result to survive a round trip.
 */
#include "model/Meter.h"
#include "model/Poser.h"
#include "model/Region.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// The numbers are compared even when the result is null, which pins a failed parse to -1,-1.
struct PoserCase
{
    const char* text;
    bool isNull;
    int barId;
    int pos;
};

struct RegionCase
{
    const char* text;
    model::Poser start;
    model::Poser end;
};

struct MeterCase
{
    const char* text;
    int num;
    int den;
};

// A null position writes an empty string, which would leave a failure message blank, so its flag
// and numbers are spelled out instead.
juce::String describe (const model::Poser& p)
{
    return p.isNull() ? juce::String ("null(") + juce::String (p.barId) + "," + juce::String (p.pos) + ")" : p.toString();
}
} // namespace

TEST (Poser, ParsesTextForms)
{
    constexpr auto intMax = std::numeric_limits<int>::max();
    constexpr auto intMin = std::numeric_limits<int>::min();

    // The field count decides null: exactly two fields are required, so "," gives 0,0 while "7"
    // and ",," give null. Inside a field reading is lenient: text without a leading number is 0,
    // trailing letters are dropped, and oversized values clamp. In "- 3" the blank after the sign
    // ends the number, giving 0.
    const PoserCase cases[] = {
        { "12,768", false, 12, 768 },
        { "", true, -1, -1 },
        { "7", true, -1, -1 },
        { "7,0,1", true, -1, -1 },
        { "1,2,3", true, -1, -1 },
        { ",", false, 0, 0 },
        { "3, 5", false, 3, 5 },
        { " \t3,\n+5", false, 3, 5 },
        { "-1,-1", false, -1, -1 },
        { "abc,def", false, 0, 0 },
        { "12abc,7x", false, 12, 7 },
        { "- 3,4", false, 0, 4 },
        { "99999999999999999999,-99999999999999999999", false, intMax, intMin },
        { "2147483647,-2147483648", false, intMax, intMin },
        { "2147483648,0", false, intMax, 0 },
        { ",,", true, -1, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("text \"") + c.text + "\"");
        const auto poser = model::Poser::fromString (c.text);
        EXPECT_EQ (poser.isNull(), c.isNull);
        EXPECT_EQ (poser.barId, c.barId);
        EXPECT_EQ (poser.pos, c.pos);
    }
}

TEST (Poser, WritesTextForms)
{
    EXPECT_EQ (model::Poser (12, 768).toString(), "12,768");
    EXPECT_EQ (model::Poser (-1, -1).toString(), "-1,-1");
    EXPECT_EQ (model::Poser().toString(), "");
    EXPECT_EQ (model::Poser::null().toString(), "");

    // Nulling changes only the flag. The old numbers stay readable, but the text form becomes
    // empty.
    auto nulled = model::Poser (4, 5);
    nulled.makeNull();
    EXPECT_TRUE (nulled.isNull());
    EXPECT_EQ (nulled.barId, 4);
    EXPECT_EQ (nulled.pos, 5);
    EXPECT_EQ (nulled.toString(), "");
}

TEST (Poser, EqualityComparesFlagAndNumbers)
{
    EXPECT_EQ (model::Poser (3, 5), model::Poser (3, 5));
    EXPECT_NE (model::Poser (3, 5), model::Poser (3, 6));
    // Without a comma there is one field, so the parse gives the same flag and the same -1,-1 as
    // null().
    EXPECT_EQ (model::Poser::null(), model::Poser::fromString ("nonsense"));

    // The text -1,-1 is a real position, not the null one.
    EXPECT_NE (model::Poser::fromString ("-1,-1"), model::Poser::null());

    // Both sides hold 3 and 5, so only the flag can make them differ.
    auto nulled = model::Poser (3, 5);
    nulled.makeNull();
    EXPECT_NE (nulled, model::Poser (3, 5));
}

TEST (Poser, OrdersByBarThenTicks)
{
    // Must stay in ascending order, since each entry is compared with its neighbour. Tick 1023 of
    // bar 1 comes before tick 0 of bar 2.
    const model::Poser ordered[] = { { -1, -1 }, { 1, 0 }, { 1, 1023 }, { 2, 0 }, { 12, 768 } };

    for (size_t i = 0; i + 1 < std::size (ordered); ++i)
    {
        const auto& a = ordered[i];
        const auto& b = ordered[i + 1];
        SCOPED_TRACE (describe (a) + " before " + describe (b));
        EXPECT_TRUE (a < b);
        EXPECT_TRUE (a <= b);
        EXPECT_TRUE (b > a);
        EXPECT_TRUE (b >= a);
        EXPECT_FALSE (b < a);
        // A separate but equal position exercises the "or equal" half of both operators.
        EXPECT_TRUE (a <= model::Poser (a.barId, a.pos));
        EXPECT_TRUE (a >= model::Poser (a.barId, a.pos));
    }
}

TEST (Poser, NullIsUnorderedWithEveryPosition)
{
    // Null behaves like NaN in these four operators: each gives false, even for null against null,
    // although == treats two nulls as equal. So a <= b cannot be rewritten as !(b < a), and
    // sorting a range that contains nulls is not well defined.
    const model::Poser others[] = { model::Poser (-1, -1), model::Poser (0, 0), model::Poser (5, 100), model::Poser::null() };

    for (const auto& other : others)
    {
        // Each pair is tried both ways round, so null is tested as left and as right operand.
        for (const auto& [a, b] : { std::pair { model::Poser::null(), other }, std::pair { other, model::Poser::null() } })
        {
            SCOPED_TRACE (describe (a) + " vs " + describe (b));
            EXPECT_FALSE (a < b);
            EXPECT_FALSE (a > b);
            EXPECT_FALSE (a <= b);
            EXPECT_FALSE (a >= b);
        }
    }
}

TEST (Region, ParsesTextForms)
{
    // Each end is parsed by itself, so one bad half leaves the other intact. Missing ends become
    // null and parts after the second are ignored, unlike a position, where a third field voids
    // the whole. In "1,2,3|x,y" the start has three fields and is null, while the end has two
    // unreadable ones and is 0,0.
    const RegionCase cases[] = {
        { "3,0|6,1024", { 3, 0 }, { 6, 1024 } },
        { "", model::Poser::null(), model::Poser::null() },
        { "|", model::Poser::null(), model::Poser::null() },
        { "1,0|", { 1, 0 }, model::Poser::null() },
        { "|4,768", model::Poser::null(), { 4, 768 } },
        { "1,0|4,768|9,0", { 1, 0 }, { 4, 768 } },
        { "1,0", { 1, 0 }, model::Poser::null() },
        { "abc|def", model::Poser::null(), model::Poser::null() },
        { "1,2,3|x,y", model::Poser::null(), { 0, 0 } },
        { "||||", model::Poser::null(), model::Poser::null() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("text \"") + c.text + "\"");
        const auto region = model::Region::fromString (c.text);
        EXPECT_EQ (region.start, c.start) << describe (region.start);
        EXPECT_EQ (region.end, c.end) << describe (region.end);
    }
}

TEST (Region, WritesTextForms)
{
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping
    // and would split the macro arguments at their commas.
    EXPECT_EQ ((model::Region { { 3, 0 }, { 6, 1024 } }).toString(), "3,0|6,1024");
    EXPECT_EQ ((model::Region { model::Poser::null(), model::Poser::null() }).toString(), "|");
    // A default region starts and ends at 0,0, whereas a default position on its own is null.
    EXPECT_EQ (model::Region().toString(), "0,0|0,0");
    EXPECT_EQ ((model::Region { { 1, 0 }, model::Poser::null() }).toString(), "1,0|");

    const model::Region region { { 2, 128 }, { 9, 0 } };
    EXPECT_EQ (model::Region::fromString (region.toString()), region);
}

TEST (Meter, ParsesTextForms)
{
    // Exactly two parts are required, otherwise both numbers are 0. Signs are kept, so a negative
    // denominator gets through and later code has to cope with it.
    const MeterCase cases[] = {
        { "3/4", 3, 4 },
        { "6/8", 6, 8 },
        { "3/4/2", 0, 0 },
        { "4", 0, 0 },
        { "", 0, 0 },
        { "/", 0, 0 },
        { "x/y", 0, 0 },
        { " 5 / 16", 5, 16 },
        { "4/-2", 4, -2 },
        { "99999999999/99999999999", std::numeric_limits<int>::max(), std::numeric_limits<int>::max() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("text \"") + c.text + "\"");
        const auto meter = model::Meter::fromString (c.text);
        EXPECT_EQ (meter.num, c.num);
        EXPECT_EQ (meter.den, c.den);
    }

    EXPECT_EQ ((model::Meter { 6, 8 }).toString(), "6/8");
    EXPECT_EQ (model::Meter().toString(), "0/0");
}

TEST (Meter, BeatTicksDivideAWholeNote)
{
    // The result is 1024 divided by the denominator, truncated: 1024 / 8 = 128, and 1024 / 2048 =
    // 0. The numerator has no influence. A denominator of 0 gives 0 instead of dividing, and a
    // negative one gives a negative length.
    const std::pair<const char*, int> cases[] = {
        { "6/8", 128 },
        { "3/2", 512 },
        { "4/4", 256 },
        { "0/0", 0 },
        { "4/2048", 0 },
        { "4/-4", -256 },
        { "4/-2147483648", 0 },
    };

    for (const auto& [text, beatTicks] : cases)
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (model::Meter::fromString (text).getBeatTicks(), beatTicks);
    }
}

TEST (Positions, MalformedTextNeverBreaksTheParsers)
{
    // Random texts over the characters that matter to the parsers, plus arbitrary code
    // points: every parse returns, whatever it reads.
    const juce::String alphabet ("0123456789,|/- +\t\nabcxyz");
    // A fixed seed repeats the same texts on each run, so a failure can be reproduced.
    juce::Random random (1234);

    for (int i = 0; i < 5000; ++i)
    {
        juce::String text;
        const auto length = random.nextInt (40);

        // About one character in eight is an arbitrary code point from 1 to 0xd7ff. That range
        // leaves out 0, which would end the string, and the surrogates, which start at 0xd800.
        for (int c = 0; c < length; ++c)
            text += random.nextInt (8) == 0 ? juce::String::charToString (static_cast<juce::juce_wchar> (1 + random.nextInt (0xd7ff)))
                                            : alphabet.substring (random.nextInt (alphabet.length())).substring (0, 1);

        const auto poser = model::Poser::fromString (text);
        const auto region = model::Region::fromString (text);
        // The beat length is also computed at the end of the loop and its result dropped; random
        // text often yields a zero denominator, and the call must still return.
        const auto meter = model::Meter::fromString (text);

        // Whatever was read writes a text that reads back the same.
        EXPECT_EQ (model::Poser::fromString (poser.toString()), poser) << text;
        // Null ends survive the trip because they are written as empty text, which parses to null
        // again.
        EXPECT_EQ (model::Region::fromString (region.toString()), region) << text;
        EXPECT_EQ (model::Meter::fromString (meter.toString()), meter) << text;
        (void) meter.getBeatTicks();
    }
}
