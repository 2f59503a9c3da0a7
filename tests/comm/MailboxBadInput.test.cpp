/*
 * Feeds damaged files, ids and folders to the comm object and checks that the mailbox keeps
 * working: a batch ends, guest lines the host has not handled survive, and the next well-formed
 * line gets through. The helpers build damaged content as raw byte blocks, since text strings
 * cannot carry NUL bytes. Because ids live both in memory and in the state file, table rows drop
 * the object, rewrite the files and make a new one before they process anything.
 */
#include "MailboxFixture.h"

using tsl::test::MailboxTest;

namespace
{
// The same seed gives the same bytes, so a failure can be repeated. Without bars the block cannot
// contain an acceptable message, though it may still contain line breaks; this is what lets the
// first row expect exactly one accepted line.
juce::MemoryBlock garbage (int seed, size_t size, bool withBars)
{
    juce::Random random (seed);
    juce::MemoryBlock block (size);
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    for (size_t i = 0; i < size; ++i)
    {
        // The upper bound is exclusive, so this covers 0 to 255, NUL and line breaks included.
        auto b = static_cast<juce::uint8> (random.nextInt (256));
        if (! withBars && b == '|')
            b = 0xff;
        bytes[i] = b;
    }
    return block;
}

juce::MemoryBlock concat (std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryBlock all;
    for (const auto& part : parts)
        all.append (part.getData(), part.getSize());
    return all;
}

juce::MemoryBlock text (const juce::String& s)
{
    // The byte count leaves out the terminating zero, so joining blocks adds no NUL of its own.
    return { s.toRawUTF8(), s.getNumBytesAsUTF8() };
}
} // namespace

// Whatever the host wrote, a batch ends, and every guest line the host has not handled
// yet is still in the guest outbox afterwards.
TEST_F (MailboxTest, BadHostInputNeverLosesUnhandledGuestLines)
{
    // 1 << 20 is 1,048,576 characters, at one byte each in UTF-8.
    const juce::String megabyte = juce::String::repeatedString ("a", 1 << 20);

    const struct
    {
        const char* name;
        juce::MemoryBlock hostOutbox;
        juce::MemoryBlock hostCommState;
        // -1 is for rows whose count is not fixed here, such as random bytes with bars, which
        // might happen to form a valid line.
        int accepted; // -1: any
        // Only the start of the delivered list is compared, so more may follow. In the NUL row
        // each zero byte arrives as one replacement character, three of them between a and b.
        std::vector<comm::AppMsg> firstMessages;
    } cases[] = {
        { "binary garbage without bars, then a line", concat ({ juce::MemoryBlock ("\xff\xfe", 2), garbage (1, 65536, false), text ("\r\nH1:REFRESH|a\r\n") }),
          text ("lastReceived=G3"), 1, { { 9, 1, "a" } } },
        { "a line, then binary garbage", concat ({ text ("H1:REFRESH|a\r\n"), garbage (2, 65536, true) }),
          text ("lastReceived=G3"), -1, { { 9, 1, "a" } } },
        { "NUL bytes inside lines", concat ({ text ("H1:REFRESH|a"), juce::MemoryBlock (3, true), text ("b\r\nH2:OPEN|"), juce::MemoryBlock (1, true), text ("\r\n") }),
          text ("lastReceived=G3"), 2, { { 9, 1, juce::String::fromUTF8 ("a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" "b") }, { 5, 2, juce::String::fromUTF8 ("\xef\xbf\xbd") } } },
        { "a line of 1 MB", text ("H1:REFRESH|" + megabyte + "\r\nH2:USER_TRIGGER|\r\n"),
          text ("lastReceived=G3"), 2, { { 9, 1, megabyte }, { 1, 2, "" } } },
        { "1 MB without bar or colon", text ("H" + megabyte + "\r\nH1:OPEN|\r\n"),
          text ("lastReceived=G3"), 1, { { 5, 1, "" } } },
        { "an id beyond the int range", text ("H99999999999999999999:REFRESH|a\r\n"),
          text ("lastReceived=G3"), -1, {} },
        { "garbage host comm state keeps every guest line", text ("H1:REFRESH|a\r\n"),
          garbage (3, 4096, true), 1, { { 9, 1, "a" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        comm.reset();
        mailbox().deleteRecursively();
        mailbox().createDirectory();
        editor.messages.clear();
        // Written with an explicit size, because a NUL would end a plain string early.
        writeRaw ("hostOutbox.txt", c.hostOutbox.getData(), c.hostOutbox.getSize());
        writeRaw ("hostCommState.txt", c.hostCommState.getData(), c.hostCommState.getSize());
        writeBytes ("guestCommState.txt", "currentMessageId=G5\r\nlastReceived=H0");
        writeBytes ("guestOutbox.txt", "G3:A|\r\nG4:B|\r\nG5:C|\r\n");
        comm = makeComm();

        const auto accepted = comm->processHostOutbox();
        if (c.accepted >= 0)
        {
            EXPECT_EQ (accepted, c.accepted);
        }
        // Has to stop the test, as the loop below would otherwise index past the end of the list.
        ASSERT_GE (editor.messages.size(), c.firstMessages.size());
        for (size_t i = 0; i < c.firstMessages.size(); ++i)
            EXPECT_TRUE (editor.messages[i] == c.firstMessages[i]) << "message " << i;

        const auto outbox = readBytes ("guestOutbox.txt");
        // G3 is left out of the check, since most rows say the host has handled it. G4 and G5 must
        // remain in order at the end.
        EXPECT_TRUE (outbox.endsWith ("G4:B|\r\nG5:C|\r\n")) << outbox;

        comm->sendGuestText ("PLAY|");
        // The new line takes G6, so the bad input has not disturbed the guest count either.
        EXPECT_TRUE (readBytes ("guestOutbox.txt").endsWith ("G4:B|\r\nG5:C|\r\nG6:PLAY|\r\n"));
    }
}

TEST_F (MailboxTest, AMissingMailboxFolderIsNotAnError)
{
    mailbox().deleteRecursively();

    EXPECT_EQ (comm->processHostOutbox(), 0);
    comm->sendGuestText ("PLAY|");
    comm->sendGuestText ("STOP|");
    EXPECT_FALSE (comm->readHostVersion());
    EXPECT_EQ (comm->readGuestOutbox(), "");
    comm->writeGuestOutbox ("G1:A|");
    // Both sends wake the host even though neither could write its line.
    EXPECT_EQ (triggers, 2);
    EXPECT_FALSE (mailbox().exists()) << "only a reset creates the mailbox";

    // The ids computed meanwhile are not used again once the folder is back.
    mailbox().createDirectory();
    comm->sendGuestText ("PLAY|");
    // The two earlier texts used up G1 and G2 and are not written later; G3 stands alone in the
    // file.
    EXPECT_EQ (readBytes ("guestOutbox.txt"), "G3:PLAY|\r\n");
}

// An id that is not a number from 1 to 2147483646 makes the line malformed: it is ignored
// and never becomes the last id received, so the next line (and the next run) still go
// through.
TEST_F (MailboxTest, AHostLineWithAMalformedIdIsIgnoredAndNeverStored)
{
    const struct
    {
        const char* name;
        // 99999999999 cut to 32 bits would be 1215752191, which is above the stored 5 and would be
        // accepted if the overflow went unnoticed.
        const char* line;
    } cases[] = {
        { "the largest int", "H2147483647:REFRESH|a" },
        { "one beyond the largest int", "H2147483648:REFRESH|a" },
        { "a number that wraps round", "H99999999999:REFRESH|a" },
        { "a negative id", "H-3:REFRESH|a" },
        { "an id of zero", "H0:REFRESH|a" },
        { "a plus sign before the digits", "H+7:REFRESH|a" },
        { "digits beyond the largest int after spaces", "H  4294967297:REFRESH|a" },
        { "no id", "H:REFRESH|a" },
        { "H alone", "H" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        comm.reset();
        editor.messages.clear();
        writeBytes ("guestCommState.txt", "currentMessageId=G5\r\nlastReceived=H5");
        writeBytes ("hostOutbox.txt", juce::String (c.line) + "\r\n");
        comm = makeComm();

        EXPECT_EQ (comm->processHostOutbox(), 0);
        EXPECT_TRUE (editor.messages.empty());
        EXPECT_EQ (comm->getLastReceived(), 5);
        // The file is compared as well as the number in memory, because a bad id stored there
        // would block the following runs.
        EXPECT_EQ (readBytes ("guestCommState.txt"), "currentMessageId=G5\r\nlastReceived=H5");

        // The next normal line is handled, in this run and in the next one.
        writeBytes ("hostOutbox.txt", juce::String (c.line) + "\r\nH6:OPEN|b\r\n");
        EXPECT_EQ (comm->processHostOutbox(), 1);
        // The new object knows only what the state file says, so accepting H7 shows that H6, and
        // not the malformed id, was stored.
        comm = makeComm();
        writeBytes ("hostOutbox.txt", juce::String (c.line) + "\r\nH7:START_COMM|\r\n");
        EXPECT_EQ (comm->processHostOutbox(), 1);

        ASSERT_EQ (editor.messages.size(), 2u);
        EXPECT_TRUE (editor.messages[0] == (comm::AppMsg { comm::appMsgIds::open, 6, "b" }));
        EXPECT_TRUE (editor.messages[1] == (comm::AppMsg { comm::appMsgIds::startComm, 7, "" }));
    }
}

// A comm-state file damaged by an earlier version (an id that leaves no larger one) does
// not stop the mailbox either.
TEST_F (MailboxTest, AnOutOfRangeIdInTheCommStateFileIsIgnored)
{
    // Taken at face value, the two large numbers would make every later host line look old.
    for (const char* stored : { "2147483647", "99999999999", "-3" })
    {
        SCOPED_TRACE (stored);
        comm.reset();
        editor.messages.clear();
        writeBytes ("guestCommState.txt", "currentMessageId=G5\r\nlastReceived=H" + juce::String (stored));
        writeBytes ("hostOutbox.txt", "H1:OPEN|b\r\n");
        comm = makeComm();

        EXPECT_EQ (comm->processHostOutbox(), 1);
        // The received id moves down to 1, so the damaged value no longer counts after the first
        // accepted line.
        EXPECT_EQ (comm->getLastReceived(), 1);
    }
}
