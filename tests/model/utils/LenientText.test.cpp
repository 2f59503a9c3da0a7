/*
 * Feeds raw byte sequences to the lenient UTF-8 decoder and compares the result with the expected
 * text, then reads a file that does not exist. In the cases listed, each byte that cannot be kept,
 * NUL included, turns into one U+FFFD (ef bf bd), so the three bytes of a surrogate give three of
 * them.
 */
#include "model/utils/LenientText.h"

#include <gtest/gtest.h>

TEST (LenientText, KeepsWellFormedTextAndReplacesEverythingElse)
{
    const struct
    {
        const char* name;
        // Carries its own length, so the NUL case keeps all three bytes.
        std::string bytes;
        // A literal is split where a hex digit follows an escape: "\xbdb" would be read as one
        // escape.
        const char* expected; // UTF-8
    } cases[] = {
        { "ASCII", "a=b\r\n", "a=b\r\n" },
        { "byte-order mark skipped", "\xef\xbb\xbfx", "x" },
        { "two, three and four byte sequences", "\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e", "\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e" },
        { "NUL byte", std::string ("a\0b", 3), "a\xef\xbf\xbd"
                                                "b" },
        { "stray continuation byte", "a\x80z", "a\xef\xbf\xbdz" },
        { "overlong form", "\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd" },
        { "surrogate", "\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" },
        { "beyond U+10FFFF", "\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" },
        { "truncated at the end", "ab\xe2\x82", "ab\xef\xbf\xbd\xef\xbf\xbd" },
        { "0xff", "\xff", "\xef\xbf\xbd" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (utils::decodeUtf8Leniently (c.bytes.data(), c.bytes.size()), juce::String::fromUTF8 (c.expected));
    }
}

TEST (LenientText, MissingFileReadsAsEmpty)
{
    EXPECT_EQ (utils::loadFileAsTextLeniently (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-such-file-here.txt")), "");
}
