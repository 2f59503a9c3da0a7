// The host simulator's own behaviour, without the program: what the end-to-end tests and
// the demo rely on.

#include "comm/HostScoreLoader.h"
#include "comm/StructuredTextReader.h"
#include "hostsim/MailboxPeer.h"
#include "hostsim/SampleScore.h"
#include "hostsim/StridelinePassage.h"
#include "model/Identifiers.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrackStyles.h"
#include "model/Transport.h"
#include "support/ProgramUnderTest.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
// Drives hostsim::MailboxPeer through the files it shares with the program, all in one temporary
// folder per test. A test writes the guest files, builds a peer on the folder, calls runHostPlugin
// and compares the host files and the peer's counters with exact text. Message ids carry the
// order: guest lines are numbered G1, G2 and so on, answers H1, H2, and a line whose id was
// already handled is skipped, so later writes need higher ids. During playback the peer also reads
// the guest outbox by itself, and those tests poll for the result. The sample score is checked
// separately, by loading it into the editor's model.
class MailboxPeerTest : public ::testing::Test
{
protected:
    ~MailboxPeerTest() override { folder.deleteRecursively(); }

    // The null line ending makes JUCE write the text as given, so the \r\n in the tests reaches
    // the file unchanged. A failed ASSERT_TRUE returns from this helper only; the calling test is
    // marked failed but runs on.
    void write (const juce::String& name, const juce::String& text) const
    {
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText (text, false, false, nullptr));
    }

    // A missing file reads as an empty string, which the hit point test uses to recognise a
    // refused request.
    juce::String read (const juce::String& name) const { return folder.getChildFile (name).loadFileAsString(); }

    std::filesystem::path path() const { return folder.getFullPathName().toStdString(); }

    juce::File folder { juce::File::createTempFile ("tsl-mailbox") };
    // createTempFile only picks an unused name, so this initialiser makes the directory. It must
    // stay below folder, because members are initialised in the order of their declaration.
    bool created = folder.createDirectory().wasOk();
};
} // namespace

TEST_F (MailboxPeerTest, HostIdsContinueAboveEverySeenId)
{
    struct Case
    {
        const char* guestCommState;
        const char* hostOutbox;
        int firstId;
    };

    // The first new id is one above the highest number in either file: H7 received against H5 in
    // the outbox gives 8. In the last case x9 counts although its prefix is not H, so the result
    // is 10 and not 5.
    for (const auto& c : { Case { "", "", 1 },
                           Case { "currentMessageId=G2\r\nlastReceived=H7", "H5:REFRESH|a\r\n", 8 },
                           Case { "currentMessageId=G0\r\nlastReceived=H3", "H4:A.b|p\r\nx9:REFRESH|\r\n", 10 } })
    {
        SCOPED_TRACE (c.hostOutbox);
        write ("guestCommState.txt", c.guestCommState);
        write ("hostOutbox.txt", c.hostOutbox);

        // A new peer for each case, built after the files are written, so that no id carries over
        // from the case before.
        hostsim::MailboxPeer peer (path());
        // The \r and the \n each become a space, hence the two spaces expected below; a message
        // has to stay on one line.
        EXPECT_EQ (peer.appendHostLine ("STW.USER_TRIGGER", "two\r\nlines"), c.firstId);
        // A batch returns the id of its last line: the single line took firstId, so the two here
        // take firstId + 1 and firstId + 2.
        EXPECT_EQ (peer.appendHostLines ({ { "REFRESH", "" }, { "OPEN", "x|y" } }), c.firstId + 2);
        EXPECT_EQ (read ("hostOutbox.txt"),
                   juce::String (c.hostOutbox) + "H" + juce::String (c.firstId) + ":STW.USER_TRIGGER|two  lines\r\n" + "H"
                       + juce::String (c.firstId + 1) + ":REFRESH|\r\nH" + juce::String (c.firstId + 2) + ":OPEN|x|y\r\n");
    }
}

TEST_F (MailboxPeerTest, PluginRunHandlesEachNewGuestLineOnceAndRecordsIt)
{
    // G1 counts as handled in an earlier session, so the run must begin with G2.
    write ("hostCommState.txt", "lastReceived=G1\r\n");
    // The note, the blank line and "broken" carry no G id and are passed over without stopping the
    // run. In G3 only the first colon separates id and text, so "a:b" survives.
    write ("guestOutbox.txt", "G1:PLAYED_BEFORE|\r\n!note\r\nG2:STAFF_MUTE|0,M\r\n\r\nG3:NOTE_VEL|a:b\r\nbroken\r\n");

    hostsim::MailboxPeer peer (path());
    EXPECT_EQ (peer.getLastHandledId(), 1);

    const auto handled = peer.runHostPlugin ("test");
    ASSERT_EQ (handled.size(), 2u);
    EXPECT_EQ (handled[0].id, 2);
    EXPECT_EQ (handled[0].text, "STAFF_MUTE|0,M");
    EXPECT_EQ (handled[1].id, 3);
    EXPECT_EQ (handled[1].text, "NOTE_VEL|a:b");
    EXPECT_EQ (read ("hostCommState.txt"), "lastReceived=G3\r\n");

    // A run that finds nothing new returns an empty list but still counts as a run, while
    // getHandledLines keeps the lines of all runs so far.
    EXPECT_TRUE (peer.runHostPlugin ("again").empty());
    EXPECT_EQ (peer.getNumRuns(), 2);
    EXPECT_EQ (peer.getHandledLines().size(), 2u);
}

TEST_F (MailboxPeerTest, StridelinesFetchIsAnsweredWithThePassageAndItsApplyOnlyRecorded)
{
    write ("guestOutbox.txt", "G1:SDL.Fetch|\r\nG2:SDL.Apply|1#1:0,256,36||\r\n");

    hostsim::MailboxPeer peer (path());
    const auto handled = peer.runHostPlugin ("test");
    ASSERT_EQ (handled.size(), 2u);
    EXPECT_EQ (handled[1].text, "SDL.Apply|1#1:0,256,36||");
    // Two requests were handled but the outbox holds one line, the answer to the fetch.
    EXPECT_EQ (read ("hostOutbox.txt"), juce::String ("H1:SDL.RE_FETCH|") + hostsim::stridelinePassageText + "\r\n");

    // The passage as Strideline reads it: three bars, a C7 and an F7 on staff 1.
    const auto passage = juce::JSON::parse (hostsim::stridelinePassageText);
    ASSERT_NE (passage["bars"].getArray(), nullptr);
    EXPECT_EQ (passage["bars"].getArray()->size(), 3);
    EXPECT_EQ (passage["staves"][0]["bars"][1]["chordSymbols"][0]["name"].toString(), "F7");
}

TEST_F (MailboxPeerTest, HitPointRequestsChangeTheListAndAreAnsweredWithIt)
{
    struct Case
    {
        const char* request;
        const char* answer; // host lines after it; empty: refused
    };
    // The cases share one peer, so each starts from the list the previous one left. An entry reads
    // id, bar, position, milliseconds, label, and entries stand in score order: the new point in
    // bar 2 comes before the one in bar 3. An empty last field in an edit keeps the position. The
    // refused requests have too few or too many fields, an unknown id, a position that is not a
    // number, no id, or the id of a point already deleted.
    const Case cases[] = {
        { "ADD_HIT_POINT|New hit point;2,512", "TEMPO_REFRESH|[{2,2,512,3000,'New hit point'},{1,3,0,4000,'Chorus'}]\r\nRE_ADD_HIT_POINT|2" },
        { "EDIT_HIT_POINT|1;Verse;", "TEMPO_REFRESH|[{2,2,512,3000,'New hit point'},{1,3,0,4000,'Verse'}]" },
        { "EDIT_HIT_POINT|2;Intro;1,0", "TEMPO_REFRESH|[{2,1,0,0,'Intro'},{1,3,0,4000,'Verse'}]" },
        { "DELETE_HIT_POINT|1", "TEMPO_REFRESH|[{2,1,0,0,'Intro'}]" },
        { "EDIT_HIT_POINT|2;Intro", "" },
        { "EDIT_HIT_POINT|2;a;b;1,0", "" },
        { "EDIT_HIT_POINT|9;X;", "" },
        { "EDIT_HIT_POINT|2;X;1,x", "" },
        { "ADD_HIT_POINT|A;B;1,0", "" },
        { "DELETE_HIT_POINT|", "" },
        { "DELETE_HIT_POINT|1", "" },
    };

    hostsim::MailboxPeer peer (path());
    ASSERT_EQ (peer.getHitPoints(), hostsim::sampleHitPoints());
    int id = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.request);
        // Removing the outbox leaves only this request's answer to read, and nothing at all when
        // it is refused.
        folder.getChildFile ("hostOutbox.txt").deleteFile();
        // The id goes up with each case, since the peer would skip a number it has already
        // handled.
        write ("guestOutbox.txt", "G" + juce::String (++id) + ":" + c.request + "\r\n");
        // A refused request is still a handled line, so the size is 1 in every case.
        ASSERT_EQ (peer.runHostPlugin ("test").size(), 1u);

        juce::StringArray lines;
        lines.addLines (read ("hostOutbox.txt"));
        lines.removeEmptyStrings();
        // Cuts the "H<id>:" prefix at the first colon, so that the table can leave the ids out.
        for (auto& line : lines)
            line = line.fromFirstOccurrenceOf (":", false, false);
        EXPECT_EQ (lines.joinIntoString ("\r\n"), c.answer);
    }

    // The editor reads the list it sends.
    model::Score score { juce::ValueTree (ids::SCORE) };
    // The bars get the length that the times above imply: 3000 ms at 2,512 and 4000 ms at 3,0 make
    // 512 units one second and a bar of 1024 two.
    for (int barId = 1; barId <= 4; ++barId)
    {
        score.getOrCreateBar (barId);
        score.setBarLength (barId, 1024);
    }
    StructuredTextReader reader (hostsim::hitPointsText (peer.getHitPoints()));
    HostScoreLoader (reader, score).loadHitPoints();
    ASSERT_EQ (score.getHitPointList().getNumChildren(), 1);
    EXPECT_EQ (model::HitPoint (score.getHitPointList().getChild (0)).getLabel(), "Intro");
}

TEST_F (MailboxPeerTest, PlaybackKeepsThePlayStateAndTellsTheProgram)
{
    hostsim::MailboxPeer peer (path());
    write ("guestOutbox.txt", "G1:PLAY|\r\n");
    peer.runHostPlugin ("test");
    ASSERT_TRUE (peer.isPlaying());
    EXPECT_TRUE (read ("hostOutbox.txt").contains ("H1:START_AUTOM_CONSUME|\r\n"));

    // The time field grows while it plays.
    EXPECT_TRUE (read ("playState.txt").startsWith ("T;1,"));
    // The milliseconds are the last field of the play state. Waiting for 200 shows that the file
    // is rewritten during playback and not just once at its start.
    EXPECT_TRUE (tsl::test::eventually ([&] { return read ("playState.txt").fromLastOccurrenceOf (";", false, false).getIntValue() >= 200; }, 3s))
        << read ("playState.txt");

    // The stop is read by this run or, when it comes first, by the playing plug-in itself.
    write ("guestOutbox.txt", "G1:PLAY|\r\nG2:STOP|\r\n");
    peer.runHostPlugin ("test");
    EXPECT_TRUE (tsl::test::eventually ([&] { return ! peer.isPlaying(); }, 2s));
    EXPECT_TRUE (tsl::test::eventually ([&] { return read ("hostOutbox.txt").endsWith ("H2:STOP_AUTOM_CONSUME|\r\n"); }, 2s));
    EXPECT_TRUE (read ("playState.txt").startsWith ("F;")) << read ("playState.txt");
}

TEST_F (MailboxPeerTest, APlayLineRequestMovesThePlayLineItWrites)
{
    hostsim::MailboxPeer peer (path());
    struct Case
    {
        const char* request;
        const char* playState;
    };
    // With two seconds to a bar of 1024, position 1,512 is 1000 ms and 3,0 is 4000 ms. The two
    // malformed requests leave the line where the second case put it.
    for (const auto& c : { Case { "SET_PLAY_LINE_POS|1,512", "F;1,512;4/4;1000\r\n" }, Case { "SET_PLAY_LINE_POS|3,0", "F;3,0;4/4;4000\r\n" },
                           Case { "SET_PLAY_LINE_POS|x", "F;3,0;4/4;4000\r\n" }, Case { "SET_PLAY_LINE_POS|", "F;3,0;4/4;4000\r\n" } })
    {
        SCOPED_TRACE (c.request);
        // Numbering from the peer's last handled id makes each request new to it.
        write ("guestOutbox.txt", juce::String ("G") + juce::String (peer.getLastHandledId() + 1) + ":" + c.request + "\r\n");
        ASSERT_EQ (peer.runHostPlugin ("test").size(), 1u);
        EXPECT_EQ (read ("playState.txt"), c.playState);
    }
}

TEST_F (MailboxPeerTest, WhilePlayingThePluginReadsTheGuestOutboxWithoutBeingWoken)
{
    hostsim::MailboxPeer peer (path());
    write ("guestOutbox.txt", "G1:PLAY|\r\n");
    peer.runHostPlugin ("test");
    ASSERT_TRUE (peer.isPlaying());
    // Taken after the run that started playback, so that any later run would show as a difference.
    const auto runs = peer.getNumRuns();

    // No runHostPlugin follows this write; only the playing peer can pick up G2 and G3.
    write ("guestOutbox.txt", "G1:PLAY|\r\nG2:UNDO|\r\nG3:STOP|\r\n");
    ASSERT_TRUE (tsl::test::eventually ([&] { return ! peer.isPlaying(); }, 2s)) << "the STOP was not read while playing";
    // Checked without waiting: by the time the playing flag is down, the STOP must already be
    // recorded as handled.
    EXPECT_EQ (peer.getLastHandledId(), 3);
    EXPECT_EQ (peer.getNumRuns(), runs) << "reading while playing is not a run of its own";
    // The program is told right after the flag goes down.
    EXPECT_TRUE (tsl::test::eventually ([&] { return read ("hostOutbox.txt").endsWith ("H2:STOP_AUTOM_CONSUME|\r\n"); }, 2s))
        << read ("hostOutbox.txt");
    EXPECT_TRUE (read ("playState.txt").startsWith ("F;")) << read ("playState.txt");

    // Playing again after the loop stopped itself.
    write ("guestOutbox.txt", "G4:PLAY|\r\n");
    peer.runHostPlugin ("test");
    EXPECT_TRUE (peer.isPlaying());
    peer.stopPlayback();
    // Unlike a STOP from the outbox, stopPlayback must have ended playback by the time it returns,
    // so nothing is polled here.
    EXPECT_FALSE (peer.isPlaying());
}

TEST (SampleScore, LoadsIntoTheEditorsScoreModel)
{
    StructuredTextReader reader { juce::String (hostsim::sampleScoreText) };
    model::Score score { juce::ValueTree (ids::SCORE) };
    model::Transport transport;
    juce::ValueTree styles (ids::TRACKSTYLES);
    trackStyles::resetToDefaults (styles);

    HostScoreLoader loader (reader, score);
    // A failed load ends the test here with the loader's own message, before the model is
    // inspected.
    ASSERT_TRUE (loader.load (0, transport, styles)) << loader.getLastError();

    // The keystroke finds the score's window by this name.
    EXPECT_EQ (score.fileName, juce::String (hostsim::sampleScoreName));
    EXPECT_EQ (score.getBarList().getNumChildren(), 4);
    EXPECT_EQ (score.getHitPointList().getNumChildren(), 1);
    ASSERT_EQ (score.getTrackList().getNumChildren(), 2);

    const model::Track flute (score.findTrack (0));
    const model::Track cello (score.findTrack (1));
    EXPECT_EQ (flute.getName(), "Flute");
    EXPECT_EQ (flute.getNoteList().getNumChildren(), 9);
    EXPECT_EQ (flute.getCurveList().getNumChildren(), 1);
    EXPECT_EQ (cello.getName(), "Cello");
    EXPECT_EQ (cello.getNoteList().getNumChildren(), 6);
}

TEST_F (MailboxPeerTest, KeyshiftsPluginReportsTheKeyOfEverySignatureItSets)
{
    // Without a program to start, only the lines are written.
    hostsim::MailboxPeer peer (path());
    // This makes D major the passage's key, which the interval requests below start from, and
    // writes H1.
    peer.runKeyshift ("D", true);

    // Only the InsertSignature requests, G2, G4 and G5, are answered, as H2 to H4. G5 shows that
    // the key type is remembered: it names B in interval mode after G4 set B flat minor, so B is
    // reported as minor.
    write ("guestOutbox.txt",
           "G1:KSH.Apply|subAction:TransposeMusic|trWrittenSig:0|autoPlay:0|mode:I|itvType:5|itvDegree:2\r\n"
           "G2:KSH.Apply|subAction:InsertSignature|trWrittenSig:0|autoPlay:0|mode:I|itvType:5|itvDegree:2|destKeyName:F#\r\n"
           "G3:KSH.Apply|subAction:Play|trWrittenSig:0|autoPlay:0|mode:K|destKeyName:A|destKeyType:Major\r\n"
           "G4:KSH.Apply|subAction:InsertSignature|trWrittenSig:0|autoPlay:0|mode:K|destKeyName:Bb|destKeyType:Minor\r\n"
           "G5:KSH.Apply|subAction:InsertSignature|trWrittenSig:0|autoPlay:0|mode:I|itvType:6|itvDegree:0|destKeyName:B\r\n");
    ASSERT_EQ (peer.runHostPlugin ("test").size(), 5u);

    // The key type stays the passage's in interval mode and follows the request in key mode.
    EXPECT_EQ (read ("hostOutbox.txt"), "H1:KSH.USER_TRIGGER|{\"srcKeyName\":\"D\",\"srcKeyIsMajor\":1,}\r\n"
                                        "H2:KSH.UPDATE_SOURCE_KEY|{\"srcKeyName\":\"F#\",\"srcKeyIsMajor\":1,}\r\n"
                                        "H3:KSH.UPDATE_SOURCE_KEY|{\"srcKeyName\":\"Bb\",\"srcKeyIsMajor\":0,}\r\n"
                                        "H4:KSH.UPDATE_SOURCE_KEY|{\"srcKeyName\":\"B\",\"srcKeyIsMajor\":0,}\r\n");
}
