#include "MailboxFixture.h"

using tsl::test::MailboxTest;

namespace
{
juce::MemoryBlock garbage (int seed, size_t size, bool withBars)
{
    juce::Random random (seed);
    juce::MemoryBlock block (size);
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    for (size_t i = 0; i < size; ++i)
    {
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
    return { s.toRawUTF8(), s.getNumBytesAsUTF8() };
}
} // namespace

// Whatever the host wrote, a batch ends, and every guest line the host has not handled
// yet is still in the guest outbox afterwards.
TEST_F (MailboxTest, BadHostInputNeverLosesUnhandledGuestLines)
{
    const juce::String megabyte = juce::String::repeatedString ("a", 1 << 20);

    const struct
    {
        const char* name;
        juce::MemoryBlock hostOutbox;
        juce::MemoryBlock hostCommState;
        int accepted; // -1: any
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
        ASSERT_GE (editor.messages.size(), c.firstMessages.size());
        for (size_t i = 0; i < c.firstMessages.size(); ++i)
            EXPECT_TRUE (editor.messages[i] == c.firstMessages[i]) << "message " << i;

        const auto outbox = readBytes ("guestOutbox.txt");
        EXPECT_TRUE (outbox.endsWith ("G4:B|\r\nG5:C|\r\n")) << outbox;

        comm->sendGuestText ("PLAY|");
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
    EXPECT_EQ (triggers, 2);
    EXPECT_FALSE (mailbox().exists()) << "only a reset creates the mailbox";

    // The ids computed meanwhile are not used again once the folder is back.
    mailbox().createDirectory();
    comm->sendGuestText ("PLAY|");
    EXPECT_EQ (readBytes ("guestOutbox.txt"), "G3:PLAY|\r\n");
}
