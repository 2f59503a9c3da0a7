/*
 * Pins down how a guest outbox text is shortened: compactedGuestOutbox gets the bytes, their count
 * and the last id the host received, and answers the new bytes, or no value when nothing would
 * change. A table covers the rules for ids and line ends, and two further tests cover raw bytes
 * and a very long run of carriage returns.
 */
#include "comm/MailboxFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Spells out CR and LF, so that a failure shows which line ends differ instead of printing line
// breaks.
juce::String visible (const juce::String& text)
{
    return text.replace ("\r", "\\r").replace ("\n", "\\n");
}
} // namespace

TEST (GuestOutboxCompaction, DropsWhatTheHostHandledAndNormalisesLines)
{
    // The cut falls before the first line whose id is above hostLastReceived; after it only empty
    // lines go. With 5, G2 is dropped, but G3 stays because it follows G8. In the same way !note
    // goes with G4, while !x stays behind G5.
    const struct
    {
        const char* text;
        int hostLastReceived;
        // An empty string is not the same as nullptr: it means that the text changed and nothing
        // is left of it.
        const char* expected; // nullptr: already compact
    } cases[] = {
        { "", -1, nullptr },
        { "", 4, nullptr },
        { "G5:C|\r\nG6:D|\r\n", 4, nullptr },
        { "G5:C|\r\n!x\r\nG6:D|\r\n", -1, nullptr },
        { "G3:A|\r\nG4:B|\r\n!note\r\nG5:C|\r\n!x\r\nG6:D|\r\n", 4, "G5:C|\r\n!x\r\nG6:D|\r\n" },
        { "G5:C|\nG6:D|", 4, "G5:C|\r\nG6:D|\r\n" },
        { "G5:C|\rG6:D|\r\n", 4, "G5:C|\r\nG6:D|\r\n" },
        { "G5:C|\r\n\r\n\r\nG6:D|\r\n", 4, "G5:C|\r\nG6:D|\r\n" },
        { "\r\nG5:C|\r\n", 4, "G5:C|\r\n" },
        { "G4:B|\r\n", 4, "" },
        { "\r\n\r\n", -1, "" },
        { "!only notes\r\nno colon\r\n", -1, "" },
        { "G-1:A|\r\n", -1, "" },              // -1 is not above -1
        { "G-2:A|\r\nG0:B|\r\n", -1, "G0:B|\r\n" },
        { "G:A|\r\nG1:B|\r\n", 0, "G1:B|\r\n" }, // no digits: id 0
        { ":5:A|\r\nG6:B|\r\n", 0, "G6:B|\r\n" },
        { "G 7x:A|\r\n", 6, nullptr },          // white space, digits up to the first other character
        { "G99999999999:A|\r\n", 2147483646, nullptr },
        { "\xc3\xa9" "7:A|\r\n", 6, nullptr },  // a tag letter of two bytes
        { "G2:A|\r\nG8:B|\r\nG3:C|", 5, "G8:B|\r\nG3:C|\r\n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (visible (juce::String::fromUTF8 (c.text)) + " against " + juce::String (c.hostLastReceived));
        const auto compacted = comm::compactedGuestOutbox (c.text, std::strlen (c.text), c.hostLastReceived);

        if (c.expected == nullptr)
            EXPECT_FALSE (compacted.has_value()) << visible (compacted.value_or (juce::MemoryBlock()).toString());
        else if (! compacted.has_value())
            ADD_FAILURE() << "expected a change";
        else
            EXPECT_EQ (visible (compacted->toString()), visible (juce::String::fromUTF8 (c.expected)));
    }
}

TEST (GuestOutboxCompaction, KeepsTheBytesOfEveryKeptLine)
{
    // Bytes that are not UTF-8, and a NUL, come through unchanged.
    const char bytes[] = "G1:A|\r\nG2:\xff\x00\xfe|\r\n\r\nG3:C|\n";
    // The lone LF after G3 becomes CR LF, while the bytes inside G2 stay as they are.
    const char expected[] = "G2:\xff\x00\xfe|\r\nG3:C|\r\n";

    // The size is passed without the terminator of the literal. It has to be explicit, since a
    // length found by searching for a NUL would end inside G2.
    const auto compacted = comm::compactedGuestOutbox (bytes, sizeof (bytes) - 1, 1);

    ASSERT_TRUE (compacted.has_value());
    EXPECT_EQ (*compacted, juce::MemoryBlock (expected, sizeof (expected) - 1));
}

TEST (GuestOutboxCompaction, ManyLoneCarriageReturnsStayLinear)
{
    // Each CR ends an empty line. Searching the rest of the text for an LF at each of them would
    // take about 200000 * 200000 / 2 steps, which would show as a test that hardly ends.
    const auto text = "G1:A|" + std::string (200000, '\r') + "G2:B|\n";
    const juce::MemoryBlock bytes (text.data(), text.size());

    const auto compacted = comm::compactedGuestOutbox (bytes.getData(), bytes.getSize(), -1);

    ASSERT_TRUE (compacted.has_value());
    EXPECT_EQ (compacted->toString(), "G1:A|\r\nG2:B|\r\n");
}
