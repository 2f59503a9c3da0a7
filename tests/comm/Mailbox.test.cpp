/*
 * Plays the host's side of a two-way text mailbox by writing its files as raw bytes, then checks
 * what the guest's comm object delivers and leaves on disk. A typical test fills hostOutbox.txt or
 * a state file, calls the comm object, and compares the messages recorded by the editor and
 * product doubles, the ids reported and the guest files byte for byte. The comm object, the
 * doubles, the trigger count and the clock belong to the fixture, so table rows that share them
 * must clear them first. Waiting is mostly simulated by calling the tick methods directly; one
 * test runs the real message loop.
 */
#include "MailboxFixture.h"

#include "comm/DebugConsole.h"
#include "comm/HostMessageIds.h"
#include "model/ProgramConstants.h"

#include <juce_gui_basics/juce_gui_basics.h>

using tsl::test::MailboxTest;
using tsl::test::ProductMessage;

namespace
{
// Spells out CR and LF as \r and \n so that a failed comparison shows which line ending differs.
// Both sides of a comparison have to go through it, since escaped text never equals raw text that
// contains a break.
juce::String visible (const juce::String& text)
{
    return text.replace ("\r", "\\r").replace ("\n", "\\n");
}
} // namespace

TEST_F (MailboxTest, SendAppendsTheNextIdAndRewritesTheStateFile)
{
    // The stored G7 is the last id used, so the next text takes G8. The H3 half belongs to the
    // other direction and has to survive the rewrite.
    writeBytes ("guestCommState.txt", "currentMessageId=G7\r\nlastReceived=H3");

    comm->sendGuestText ("PLAY|");

    EXPECT_EQ (visible (readBytes ("guestOutbox.txt")), visible ("G8:PLAY|\r\n"));
    EXPECT_EQ (visible (readBytes ("guestCommState.txt")), visible ("currentMessageId=G8\r\nlastReceived=H3"));
    EXPECT_EQ (triggers, 1) << "manual mode wakes the host";
    // The two files are the outbox and the state file; a leftover from replacing either of them
    // would make the count 3.
    EXPECT_EQ (mailbox().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2) << "no temporary file is left";
}

// A line is accepted when it starts with H, has a valid id above the last one received, and has a
// bar. In the first row the last id is 5, so H5 is old, x6 is withdrawn by its first letter, and
// H6 alone is delivered.
TEST_F (MailboxTest, HostBatchesAreProcessedOncePerLine)
{
    const struct
    {
        const char* name;
        const char* state;
        const char* hostOutbox;
        const char* guestOutbox;
        int accepted;
        // The id of the last accepted line, which need not be the highest in the file: in the
        // reset row H7 is accepted, START_COMM puts the count back to 0, and H1 then leaves 1
        // here.
        int lastReceived;
        // Written as application id, host line id, text after the first bar: H6:REFRESH|c gives {
        // 9, 6, "c" }. An unknown or absent name gives application id 0 and is still delivered.
        std::vector<comm::AppMsg> appMessages;
        // A target with a point goes to the products instead of the editor. It is cut at the first
        // point only, and the text at the first bar only, so ABC.x.y|p|q gives "ABC", "x.y" and
        // "p|q".
        std::vector<ProductMessage> productMessages;
        // In the reset row there is no host state file, so compaction alone would keep G11 and
        // G12; the empty outbox expected there comes from START_COMM.
        const char* guestOutboxAfter;
        // False for the reset row alone. That batch ends with last id 1, so on a second pass H7 is
        // above it and would be accepted again.
        bool secondRunAcceptsNothing = true;
    } cases[] = {
        { "withdrawn and old lines are skipped", "currentMessageId=G0\r\nlastReceived=H5",
          "H5:REFRESH|a\r\nx6:REFRESH|b\r\nH6:REFRESH|c\r\n", "",
          1, 6, { { 9, 6, "c" } }, {}, "" },
        { "product target splits at its first point", "",
          "H7:ABC.x.y|p|q\r\n", "",
          1, 7, {}, { { "ABC", "x.y", "p|q" } }, "" },
        { "a reset mid-batch makes later low ids new", "currentMessageId=G12\r\nlastReceived=H5",
          "H7:START_COMM|\r\nH1:REFRESH|a\r\n", "G11:A|\r\nG12:B|\r\n",
          2, 1, { { 2, 7, "" }, { 9, 1, "a" } }, {}, "", false },
        { "a line without a target is message 0", "",
          "H9|p\r\n", "",
          1, 9, { { 0, 9, "p" } }, {}, "" },
        { "an unknown host message name is still delivered", "",
          "H1:NO_SUCH_MESSAGE|z\r\n", "",
          1, 1, { { 0, 1, "z" } }, {}, "" },
        { "lines without a usable head have id 0", "",
          "H\r\nHX|p\r\nH|p\r\nH:REFRESH\r\n\r\nx9:REFRESH|a\r\n", "",
          0, 0, {}, {}, "" },
        { "a later line with a lower id is not new", "",
          "H4:REFRESH|a\r\nH2:REFRESH|b\r\nH5:A.b|c\r\n", "",
          2, 5, { { 9, 4, "a" } }, { { "A", "b", "c" } }, "" },
        { "ids read like juce::String::getIntValue", "",
          "H 3x:OPEN:extra|s\r\nH-4:OPEN|t\r\n", "",
          1, 3, { { 5, 3, "s" } }, {}, "" },
        { "LF and lone CR end lines too", "",
          "H1:REFRESH|a\nH2:REFRESH|b\rH3:REFRESH|c", "",
          3, 3, { { 9, 1, "a" }, { 9, 2, "b" }, { 9, 3, "c" } }, {}, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The old object goes before its folder does, because ids are also held in memory and must
        // not carry over into the next row.
        comm.reset();
        mailbox().deleteRecursively();
        mailbox().createDirectory();
        editor.messages.clear();
        products.messages.clear();
        writeBytes ("guestCommState.txt", c.state);
        writeBytes ("hostOutbox.txt", c.hostOutbox);
        writeBytes ("guestOutbox.txt", c.guestOutbox);
        comm = makeComm();

        EXPECT_EQ (comm->processHostOutbox(), c.accepted);
        EXPECT_EQ (comm->getLastReceived(), c.lastReceived);
        EXPECT_EQ (editor.messages, c.appMessages);
        EXPECT_EQ (products.messages, c.productMessages);
        EXPECT_EQ (visible (readBytes ("guestOutbox.txt")), visible (c.guestOutboxAfter));
        // The state file is rewritten even when nothing is accepted: the row without usable heads
        // starts from an empty file and must still end in lastReceived=H0. The guest half of the
        // file is left to the reset test below.
        EXPECT_TRUE (readBytes ("guestCommState.txt").endsWith ("\r\nlastReceived=H" + juce::String (c.lastReceived)));

        if (c.secondRunAcceptsNothing)
        {
            EXPECT_EQ (comm->processHostOutbox(), 0) << "processing the same file again";
            EXPECT_EQ (comm->getLastReceived(), c.lastReceived);
        }
    }
}

// START_COMM restarts both directions in the middle of a batch: the guest count and the outbox are
// cleared at H7, and H1 is then counted from zero.
TEST_F (MailboxTest, ResetByTheHostRestartsGuestIds)
{
    writeBytes ("guestCommState.txt", "currentMessageId=G12\r\nlastReceived=H5");
    writeBytes ("guestOutbox.txt", "G12:B|\r\n");
    writeBytes ("hostOutbox.txt", "H7:START_COMM|\r\nH1:REFRESH|a\r\n");

    EXPECT_EQ (comm->processHostOutbox(), 2);
    // H1 rather than H0, because the line after the reset has already been accepted when the state
    // is written for the last time.
    EXPECT_EQ (visible (readBytes ("guestCommState.txt")), visible ("currentMessageId=G0\r\nlastReceived=H1"));
    EXPECT_EQ (readBytes ("guestOutbox.txt"), "");

    comm->sendGuestText ("PLAY|");
    EXPECT_EQ (visible (readBytes ("guestOutbox.txt")), visible ("G1:PLAY|\r\n"));
}

TEST_F (MailboxTest, ResetCreatesTheMissingMailbox)
{
    mailbox().deleteRecursively();

    comm->resetMailbox();

    EXPECT_EQ (visible (readBytes ("guestCommState.txt")), visible ("currentMessageId=G0\r\nlastReceived=H0"));
    // The existence check is needed beside the size check, since JUCE gives size 0 for a missing
    // file too.
    EXPECT_TRUE (file ("guestOutbox.txt").existsAsFile());
    EXPECT_EQ (file ("guestOutbox.txt").getSize(), 0);
}

// With the id on disk before delivery, a handler that never returns cannot cause the same line to
// be delivered again by a later run.
TEST_F (MailboxTest, EveryHostLineWritesTheProgressBeforeItIsDelivered)
{
    writeBytes ("hostOutbox.txt", "H1:REFRESH|a\r\nH2:REFRESH|b\r\n");
    juce::StringArray statesSeen;
    // Reads the state file from inside the handler, which captures what is on disk at the moment
    // of delivery and not after the batch.
    struct Recorder final : comm::IEditorProduct
    {
        juce::StringArray& seen;
        explicit Recorder (juce::StringArray& s) : seen (s) {}
        void handleAppMessage (const comm::AppMsg&) override { seen.add (comm::getGuestCommStateFile().loadFileAsString()); }
        void syncTransport (bool) override {}
        bool isTransportPlaying() const override { return false; }
    } recorder { statesSeen };
    comm->setEditorLocator ([&recorder] { return &recorder; });

    EXPECT_EQ (comm->processHostOutbox(), 2);
    // If progress were written once for the whole batch, both entries would show the same id.
    EXPECT_EQ (statesSeen, juce::StringArray ({ "currentMessageId=G0\r\nlastReceived=H1", "currentMessageId=G0\r\nlastReceived=H2" }));
}

// A handler that throws uses up its line: the id counts as received, the return value includes it,
// and the batch goes on with the next line.
TEST_F (MailboxTest, ARejectedHostTextAbandonsOnlyThatMessage)
{
    writeBytes ("hostOutbox.txt", "H1:TEMPO_REFRESH|garbage\r\nH2:REFRESH|b\r\n");
    editor.throwOnNextMessage = true;
    // The console is one shared instance that may already hold lines from other tests, so the
    // growth is measured instead of the total.
    const auto linesBefore = comm::debug::Console::getInstance().getLines().size();

    EXPECT_EQ (comm->processHostOutbox(), 2);
    // The editor double records a message before it throws, so the refused one is in the list as
    // well and H2 sits at index 1.
    ASSERT_EQ (editor.messages.size(), 2u);
    EXPECT_EQ (editor.messages[1], (comm::AppMsg { 9, 2, "b" }));
    EXPECT_EQ (comm->getLastReceived(), 2);

    // The developer console says what was dropped and why.
    const auto lines = comm::debug::Console::getInstance().getLines();
    ASSERT_EQ (lines.size(), linesBefore + 1);
    EXPECT_EQ (lines[linesBefore], "Host message 1 (TEMPO_REFRESH) dropped: its text was refused: unreadable host text");
}

// The id is spent although nobody saw the message, so an editor that appears later will not
// receive it.
TEST_F (MailboxTest, WithoutAnEditorHostMessagesAreAcceptedAndDropped)
{
    comm->setEditorLocator ({});
    writeBytes ("hostOutbox.txt", "H1:REFRESH|a\r\n");

    EXPECT_EQ (comm->processHostOutbox(), 1);
    EXPECT_EQ (comm->getLastReceived(), 1);
}

// Keys match by prefix, so currentMessageIdX still sets the guest id, and a repeated key takes its
// last value: H2 followed by H1 gives 1. Numbers too large for an int stop at 2147483647 instead
// of wrapping.
TEST_F (MailboxTest, GuestCommStateLinesAreReadLikeTheCLibrary)
{
    const struct
    {
        const char* text;
        int currentMessageId;
        int lastReceived;
    } cases[] = {
        { "", 0, 0 },
        { "currentMessageId=G7\r\nlastReceived=H3", 7, 3 },
        { "lastReceived=H3\ncurrentMessageId=G7\n", 7, 3 },
        { "currentMessageId=7", 0, 0 },          // the letter is skipped whatever it is
        { "currentMessageId=G 12x", 12, 0 },     // white space, then digits up to the first other character
        { "currentMessageIdG7\r\n=G9", 0, 0 },   // no "=": read from the second character; "=" first: skipped
        { "currentMessageIdX=G4\r\nlastReceivedY=H5", 4, 5 },
        { "currentMessageId=G99999999999", 2147483647, 0 },
        { "currentMessageId=G", 0, 0 },
        { "garbage\r\nlastReceived=H2\r\nlastReceived=H1", 0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (visible (c.text));
        comm = makeComm();
        writeBytes ("guestCommState.txt", c.text);
        // The explicit read is needed because the row's text was written after the object was
        // made.
        comm->readGuestCommState();
        EXPECT_EQ (comm->getCurrentMessageId(), c.currentMessageId);
        EXPECT_EQ (comm->getLastReceived(), c.lastReceived);
    }
}

// Unlike the guest's own state file, a repeated key here takes its first value, so G4 followed by
// G9 gives 4. The key is case-sensitive.
TEST_F (MailboxTest, HostProgressIsTheFirstLastReceivedLine)
{
    const struct
    {
        const char* text; // nullptr: no file
        // -1 means that no such line exists, while 0 means the line exists without a number. Being
        // below every valid id, -1 makes compaction treat no guest message as handled.
        int expected;
    } cases[] = {
        { nullptr, -1 },
        { "", -1 },
        { "lastReceived=G4", 4 },
        { "other=1\r\nlastReceived=G4\r\nlastReceived=G9", 4 },
        { "=G3\r\nlastReceived=G5", 5 },
        { "lastReceived", 0 },
        { "lastreceived=G4", -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text == nullptr ? "missing" : visible (c.text));
        // Removes the previous row's file, so that a null text really stands for a missing one.
        file ("hostCommState.txt").deleteFile();
        if (c.text != nullptr)
            writeBytes ("hostCommState.txt", c.text);
        EXPECT_EQ (comm->readHostLastReceived(), c.expected);
    }
}

// Compaction looks for the first message line with an id above the host's and cuts what stands
// before it. With G4 handled, "!note" goes because it precedes G5, while "!x" after G5 stays. From
// the cut on, ids are not compared again, so G1 after G3 is kept even though the host is at G2.
// Blank lines are dropped, and a last line without a break gets one.
TEST_F (MailboxTest, CompactionKeepsEverythingFromTheFirstMessageTheHostHasNotHandled)
{
    const struct
    {
        const char* name;
        const char* hostCommState; // nullptr: no file
        const char* guestOutbox;
        const char* expected;
    } cases[] = {
        { "host handled up to G4", "lastReceived=G4", "G3:A|\r\nG4:B|\r\n!note\r\nG5:C|\r\n!x\r\nG6:D|\r\n", "G5:C|\r\n!x\r\nG6:D|\r\n" },
        { "no host state: every line from the first message line", nullptr, "!head\r\nG1:A|\r\n\r\n!x\r\nG2:B|", "G1:A|\r\n!x\r\nG2:B|\r\n" },
        { "host handled everything", "lastReceived=G9", "G8:A|\r\nG9:B|\r\n", "" },
        { "later old ids stay", "lastReceived=G2", "G3:A|\r\nG1:Z|\r\n", "G3:A|\r\nG1:Z|\r\n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        file ("hostCommState.txt").deleteFile();
        if (c.hostCommState != nullptr)
            writeBytes ("hostCommState.txt", c.hostCommState);
        writeBytes ("guestOutbox.txt", c.guestOutbox);

        comm->compactGuestOutbox();
        EXPECT_EQ (visible (readBytes ("guestOutbox.txt")), visible (c.expected));
    }
}

TEST_F (MailboxTest, ProcessingAndSendingCompactTheGuestOutbox)
{
    writeBytes ("hostCommState.txt", "lastReceived=G4");
    writeBytes ("guestCommState.txt", "currentMessageId=G6\r\nlastReceived=H0");
    writeBytes ("guestOutbox.txt", "G3:A|\r\nG4:B|\r\nG5:C|\r\nG6:D|\r\n");

    // There is no host line to process, yet the call still removes G3 and G4.
    EXPECT_EQ (comm->processHostOutbox(), 0);
    EXPECT_EQ (visible (readBytes ("guestOutbox.txt")), visible ("G5:C|\r\nG6:D|\r\n"));

    writeBytes ("hostCommState.txt", "lastReceived=G6");
    comm->sendGuestText ("STOP|");
    // G5 and G6 go in the same call that appends the new line. Its number continues from the state
    // file, so an emptied outbox does not restart the count.
    EXPECT_EQ (visible (readBytes ("guestOutbox.txt")), visible ("G7:STOP|\r\n"));
}

TEST_F (MailboxTest, LineBreaksInAGuestTextNeverStartASecondLine)
{
    // CR and LF are replaced one for one by spaces, so the CRLF in the name becomes two spaces.
    // Left alone, it would end the line early, and the host would read the rest as a line of its
    // own.
    comm->sendGuestText ("TSL.GM_SetTrackProps|staffIndex:1|name:Vl\r\nn 1|shortName:V\r1\n");

    EXPECT_EQ (visible (readBytes ("guestOutbox.txt")), visible ("G1:TSL.GM_SetTrackProps|staffIndex:1|name:Vl  n 1|shortName:V 1 \r\n"));
}

// The last id is kept in memory as well as on disk. Falling back to the unreadable file would
// number the next text G1, which a host that has already handled G8 would take for an old line.
TEST_F (MailboxTest, AFailedStateWriteNeverMakesAnIdComeBack)
{
    writeBytes ("guestCommState.txt", "currentMessageId=G7\r\nlastReceived=H3");
    comm->sendGuestText ("A|");

    // A folder in place of the state file: it can be neither read nor replaced.
    ASSERT_TRUE (file ("guestCommState.txt").deleteFile());
    // The child file makes the folder non-empty, so it cannot simply be replaced by a file.
    ASSERT_TRUE (file ("guestCommState.txt").getChildFile ("in the way").create());
    comm->sendGuestText ("B|");
    comm->sendGuestText ("C|");

    ASSERT_TRUE (file ("guestCommState.txt").deleteRecursively());
    // The file is now missing altogether, so both G11 and the H3 checked below have to come from
    // memory.
    comm->sendGuestText ("D|");

    EXPECT_EQ (visible (readBytes ("guestOutbox.txt")), visible ("G8:A|\r\nG9:B|\r\nG10:C|\r\nG11:D|\r\n"));
    EXPECT_EQ (visible (readBytes ("guestCommState.txt")), visible ("currentMessageId=G11\r\nlastReceived=H3"));
}

// The same rule in the other direction: H1 could not be stored as received, so the second call can
// only refuse it from memory.
TEST_F (MailboxTest, AFailedStateWriteNeverMakesAHostLineComeBack)
{
    writeBytes ("hostOutbox.txt", "H1:REFRESH|a\r\n");
    ASSERT_TRUE (file ("guestCommState.txt").getChildFile ("in the way").create());

    EXPECT_EQ (comm->processHostOutbox(), 1);
    EXPECT_EQ (comm->processHostOutbox(), 0);
    EXPECT_EQ (editor.messages.size(), 1u);
}

TEST_F (MailboxTest, GuestMessagesLearnTheirIdAndAreLogged)
{
    struct NoteVel final : comm::guestMessages::GuestMessage
    {
        // Mutable because the getters are const; it records how often and in which order the
        // sender calls them.
        mutable juce::StringArray calls;
        int getType() const override { return 6; }
        juce::String getName() const override
        {
            calls.add ("name");
            return "NOTE_VEL";
        }
        juce::String getPayload() const override
        {
            calls.add ("payload");
            return "1,0,2;";
        }
    };

    juce::StringArray log;
    comm->setGuestCommLog ([&log] (const juce::String& line) { log.add (line); });
    writeBytes ("guestCommState.txt", "currentMessageId=G4\r\nlastReceived=H0");

    NoteVel message;
    comm->sendGuestMessage (message);

    // Sending writes the new id, 4 + 1, back into the message object.
    EXPECT_EQ (message.getMessageId(), 5);
    // The payload is fetched before the name although the name comes first in the written line,
    // and each is fetched once.
    EXPECT_EQ (message.calls, juce::StringArray ({ "payload", "name" }));
    EXPECT_EQ (visible (readBytes ("guestOutbox.txt")), visible ("G5:NOTE_VEL|1,0,2;\r\n"));
    EXPECT_EQ (log, juce::StringArray ({ "[Trigger plugin]" }));
    EXPECT_EQ (triggers, 1);

    comm->startAutoConsume();
    comm->sendGuestMessage (message);
    comm->sendGuestText ("PLAY|");
    // The message was sent a second time and took 6. The plain text after it took the next number
    // and left the message's own id alone.
    EXPECT_EQ (message.getMessageId(), 6);
    EXPECT_EQ (log.size(), 1) << "automatic mode neither logs nor wakes the host";
    EXPECT_EQ (triggers, 1);
}

// Text passed in with LF is stored with CRLF, and reading does not convert it back.
TEST_F (MailboxTest, GuestOutboxIsReadAndWrittenWhole)
{
    comm->writeGuestOutbox ("G1:A|\nG2:B|\n");
    EXPECT_EQ (visible (readBytes ("guestOutbox.txt")), visible ("G1:A|\r\nG2:B|\r\n"));
    EXPECT_EQ (comm->readGuestOutbox(), "G1:A|\r\nG2:B|\r\n");
}

// Mode 2 starts at exactly 20240300. The version from the file wins over the one in the
// application state, which may be held as text or as a number and is used when the file is missing
// or empty.
TEST_F (MailboxTest, ConnectionModeFollowsTheHostVersion)
{
    const struct
    {
        const char* name;
        const char* hostVersionFile; // nullptr: no file
        juce::var storedEarlier;     // void: none
        // Tells whether the file held anything, not whether the version is usable. A file that
        // starts with an empty line reads as version 0, returns true, and displaces the stored
        // 20240300, which gives mode 1.
        bool readResult;
        int mode;
    } cases[] = {
        { "first Sibelius Connect version", "20240300\r\n", {}, true, 2 },
        { "one below", "20240299", {}, true, 1 },
        { "missing file, fresh state", nullptr, {}, false, 1 },
        { "empty file, fresh state", "", {}, false, 1 },
        { "missing file, stored by an earlier run", nullptr, juce::var ("20250101"), false, 2 },
        { "empty file, stored by an earlier run", "", juce::var (20240299), false, 1 },
        { "an empty first line reads as 0", "\r\n20240300", juce::var (20240300), true, 1 },
        { "digits up to the first other character", "  20240301abc", {}, true, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The state is shared by the rows; without this, a version read in one row would pass for
        // one stored by an earlier run in the next.
        appState.removeAllProperties (nullptr);
        if (! c.storedEarlier.isVoid())
            appState.setProperty ("hostVersion", c.storedEarlier, nullptr);
        file ("hostVersion.txt").deleteFile();
        if (c.hostVersionFile != nullptr)
            writeBytes ("hostVersion.txt", c.hostVersionFile);

        EXPECT_EQ (comm->readHostVersion(), c.readResult);
        EXPECT_EQ (comm->getConnectionMode(), c.mode);
    }

    // With an empty state there is no stored version to fall back on, so the mode is 1 until a
    // file has been read, and reading still succeeds.
    comm::Comm withoutState ({}, products);
    EXPECT_EQ (withoutState.getConnectionMode(), 1);
    EXPECT_TRUE (withoutState.readHostVersion()) << "the file of the last case is still there";
}

// The limit is inclusive: an age of 5000 ms continues and 5001 ms ends it. The host outbox is
// processed in the ending tick too.
TEST_F (MailboxTest, AutomaticConsumptionEndsWhenThePlayStateIsOlderThanFiveSeconds)
{
    const struct
    {
        juce::int64 ageMs;
        bool stillAutomatic;
    } cases[] = { { 0, true }, { 5000, true }, { 5001, false }, { 60000, false } };

    writeBytes ("playState.txt", "T;1,0;4/4;0");
    ASSERT_TRUE (file ("playState.txt").setLastModificationTime (juce::Time (1700000000000)));
    // The time is read back because a file system may store it more coarsely than it was set, and
    // the ages around 5000 ms have to be exact.
    const auto modified = file ("playState.txt").getLastModificationTime().toMilliseconds();

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("age " + juce::String (c.ageMs));
        editor.syncCalls.clear();
        editor.playing = true;
        comm = makeComm();
        comm->startAutoConsume();
        writeBytes ("hostOutbox.txt", "H1:REFRESH|a\r\n");
        now = modified + c.ageMs;

        comm->automConsumeTick();

        EXPECT_EQ (comm->getLastReceived(), 1) << "the tick processes the host outbox";
        EXPECT_EQ (comm->isAutoConsuming(), c.stillAutomatic);
        EXPECT_EQ (comm->getConsumeMode(), c.stillAutomatic ? 2 : 1);
        // A tick passes on the editor's current playing flag; ending automatic mode adds one more
        // call, with true.
        EXPECT_EQ (editor.syncCalls, (c.stillAutomatic ? std::vector<bool> { true } : std::vector<bool> { true, true }));
        // Forgets that H1 was received, so the next row's new object accepts the same line again.
        file ("guestCommState.txt").deleteFile();
    }
}

TEST_F (MailboxTest, AMissingPlayStateEndsAutomaticConsumption)
{
    now = juce::Time::currentTimeMillis();
    comm->startAutoConsume();
    editor.playing = false;

    comm->automConsumeTick();

    EXPECT_FALSE (comm->isAutoConsuming());
    // The first call carries the editor's false. The second is true although nothing is playing,
    // so it is a fixed value and not the flag repeated.
    EXPECT_EQ (editor.syncCalls, (std::vector<bool> { false, true }));
}

TEST_F (MailboxTest, TheHostStartsAndStopsAutomaticConsumption)
{
    writeBytes ("hostOutbox.txt", "H1:START_AUTOM_CONSUME|\r\n");
    comm->processHostOutbox();
    EXPECT_EQ (comm->getConsumeMode(), 2);
    EXPECT_TRUE (comm->isAutoConsuming());

    comm->sendGuestText ("NOTE|");
    EXPECT_EQ (triggers, 0);

    // H1 is listed again but already received, so only the stop in H2 takes effect.
    writeBytes ("hostOutbox.txt", "H1:START_AUTOM_CONSUME|\r\nH2:STOP_AUTOM_CONSUME|\r\n");
    comm->processHostOutbox();
    EXPECT_EQ (comm->getConsumeMode(), 1);
    EXPECT_FALSE (comm->isAutoConsuming());
    // One call over the whole exchange: it belongs to the stop, as starting makes none.
    EXPECT_EQ (editor.syncCalls, std::vector<bool> { true });
}

TEST_F (MailboxTest, WaitingForAReplyStopsAtTheFirstAcceptedLineOrAfter26Ticks)
{
    comm->startAutoConsumeNextMessage();
    // Ticks 1 to 25 find nothing and keep waiting; the 26th gives up.
    for (auto tick = 1; tick <= 25; ++tick)
    {
        comm->autoConsumeNextMessageTick();
        ASSERT_TRUE (comm->isWaitingForHostMessage()) << "tick " << tick;
    }
    comm->autoConsumeNextMessageTick();
    EXPECT_FALSE (comm->isWaitingForHostMessage()) << "tick 26";

    // The count starts again after a stop, and the first accepted line ends the wait.
    comm->startAutoConsumeNextMessage();
    // Three ticks without a reply show that the wait was running before the line arrived.
    for (auto tick = 1; tick <= 3; ++tick)
        comm->autoConsumeNextMessageTick();
    ASSERT_TRUE (comm->isWaitingForHostMessage());
    writeBytes ("hostOutbox.txt", "H1:RE_ADD_HIT_POINT|17\r\n");
    comm->autoConsumeNextMessageTick();
    EXPECT_FALSE (comm->isWaitingForHostMessage());
    EXPECT_EQ (editor.messages, (std::vector<comm::AppMsg> { { 13, 1, "17" } }));

    // A second start while waiting keeps the count.
    comm->startAutoConsumeNextMessage();
    // The H1 line is still in the file but has been received, so these ticks accept nothing and
    // count as empty.
    for (auto tick = 1; tick <= 20; ++tick)
        comm->autoConsumeNextMessageTick();
    comm->startAutoConsumeNextMessage();
    // 20 ticks before the second start and 5 after it make 25, so the next one ends the wait. A
    // restarted count would last until tick 46.
    for (auto tick = 21; tick <= 25; ++tick)
        comm->autoConsumeNextMessageTick();
    ASSERT_TRUE (comm->isWaitingForHostMessage());
    comm->autoConsumeNextMessageTick();
    EXPECT_FALSE (comm->isWaitingForHostMessage());
}

TEST_F (MailboxTest, TheReplyWaitRunsOnTheMessageLoop)
{
    comm->startAutoConsumeNextMessage();
    writeBytes ("hostOutbox.txt", "H1:RE_EXPAND_REGION|r\r\n");

    // Gives the real timer at most 100 turns of 20 ms, about two seconds, and leaves as soon as
    // the wait is over.
    for (auto i = 0; i < 100 && comm->isWaitingForHostMessage(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_FALSE (comm->isWaitingForHostMessage());
    // Rules out a wait that ended by running out of ticks, which would also clear the waiting
    // flag.
    EXPECT_EQ (editor.messages, (std::vector<comm::AppMsg> { { 7, 1, "r" } }));
}

TEST_F (MailboxTest, HostAppNameFollowsTheExecutablePath)
{
    const struct
    {
        const char* folder;
        const char* expected;
    } cases[] = {
        { "Sibelius 7.5/bin", "Sibelius 7.5" },
        { "Sibelius 7/bin", "Sibelius" },
        { "sibelius 7.5/bin", "Sibelius" },
        { "bin", "Sibelius" },
    };

    // The paths and the host name are global, so both are put back at the end; otherwise later
    // tests would see the last row's folder.
    const auto previous = platform::getPaths();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.folder);
        platform::setPaths (platform::Paths (tree.getRoot().getChildFile (c.folder)));
        // Constructing the object is what sets the name, so nothing more is called on it.
        comm::Comm link (appState, products);
        EXPECT_EQ (program::hostAppName, c.expected);
    }
    platform::setPaths (previous);
    program::hostAppName = "Sibelius";
}

TEST_F (MailboxTest, PluginKeyCodes)
{
    // -1 stands for no key set yet, which differs from the 0 that an empty name gives.
    EXPECT_EQ (comm->getPluginKeyCode(), -1) << "before the first call";

    const struct
    {
        const char* name;
        // Function keys count up from F1 at 112, so F5 is 112 + 4 = 116 and F20 is 112 + 19 = 131.
        int code;
    } cases[] = {
        { "F5", 116 }, { ".", 190 }, { "-", 189 }, { "spacebar", 32 }, { "play", 250 }, { "", 0 },
        { "A", 65 }, { "9", 57 }, { "F1", 112 }, { "F20", 131 }, { "+", 187 }, { ",", 188 }, { "tab", 9 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_TRUE (comm->setPluginKey (c.name));
        EXPECT_EQ (comm->getPluginKeyCode(), c.code);
    }

    comm->setPluginKey ("ctrl + q");
    EXPECT_EQ (comm->getPluginKeyCode(), juce::KeyPress::createFromDescription ("q").getKeyCode()) << "modifiers are dropped";
}

TEST (HostMessageIds, NamesMapToApplicationMessageIds)
{
    // Comparing whole maps also catches a name that was added or removed, not just a changed
    // number.
    const std::map<juce::String, int> expected {
        { "USER_TRIGGER", 1 }, { "START_COMM", 2 }, { "START_AUTOM_CONSUME", 3 }, { "STOP_AUTOM_CONSUME", 4 },
        { "OPEN", 5 }, { "RE_EXPAND_REGION", 7 }, { "RE_TEST_PLUGIN_KEY", 8 }, { "REFRESH", 9 },
        { "RE_RESTORE_HOST_NODE", 10 }, { "RE_PLAY_LINE_POS", 11 }, { "TEMPO_REFRESH", 12 }, { "RE_ADD_HIT_POINT", 13 },
    };

    EXPECT_EQ (comm::hostMessageIdMap(), expected);
    // Lookup is case-sensitive, and a name that is not found gives 0 instead of an error.
    EXPECT_EQ (comm::getAppMsgId ("refresh"), 0);
    EXPECT_EQ (comm::getAppMsgId (""), 0);
    EXPECT_EQ (comm::hostMessageIdMap().size(), 12u);
}

TEST_F (MailboxTest, SibeliusConnectRequestsGoToTheInvoker)
{
    struct Call
    {
        juce::String plugin, method;
        juce::var args;
        bool hasReply;
    };
    struct Recorder final : comm::IPluginInvoker
    {
        // A reference, because the comm object takes ownership of the recorder while the test
        // still has to read the calls.
        std::vector<Call>& calls;
        explicit Recorder (std::vector<Call>& c) : calls (c) {}
        void invokePlugin (const juce::String& p, const juce::String& m, const juce::var& a, Reply r) override
        {
            calls.push_back ({ p, m, a, r != nullptr });
        }
    };

    // Dropped for good, not queued: the list below holds two calls, not three.
    comm->invokePlugin ("TSL_Pedalmap", "apply", {}, {}); // nothing wired yet: dropped

    std::vector<Call> calls;
    comm->setPluginInvoker (std::make_unique<Recorder> (calls));
    comm->sendConnectRequest ([] (const juce::var&) {});
    comm->invokePlugin ("TSL_Pedalmap", "apply", juce::var (3), {});

    ASSERT_EQ (calls.size(), 2u);
    EXPECT_EQ (calls[0].plugin, "TSE");
    EXPECT_EQ (calls[0].method, "connectRequest");
    EXPECT_TRUE (calls[0].args.isVoid());
    EXPECT_TRUE (calls[0].hasReply);
    EXPECT_EQ (calls[1].plugin, "TSL_Pedalmap");
    EXPECT_EQ ((int) calls[1].args, 3);
    // An empty reply reaches the invoker as a null function, so an invoker has to test it before
    // calling.
    EXPECT_FALSE (calls[1].hasReply);
}
