/*
 * Pins down the exact text that guest messages put in the mailbox for edits of curves, regions and
 * notes. Most tests build a small score with ScoreFixture, feed nodes, positions or notes to a
 * message and compare getPayload() with a literal string. The last two go through Comm with the
 * mailbox fixture and look at the outbox, the trigger count and the console. Messages gather state
 * between calls, so the tests also cover the order of gathering, reset() and reuse.
 */
#include "MailboxFixture.h"

#include "comm/DebugConsole.h"
#include "comm/GuestMessages.h"
#include "model/AutomationCurve.h"
#include "model/Identifiers.h"
#include "model/Track.h"
#include "model/midi/MidiNames.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using namespace comm::guestMessages;

namespace
{
// A score with tracks 0, 3 and 5 and an active region from bar 5 to bar 9.
struct ScoreFixture
{
    ScoreFixture()
    {
        for (const auto id : { 0, 3, 5 })
            score.getOrCreateTrack (id);
        // Reads as bar 5, tick 0 up to bar 9, tick 960; the region tests compare against these two
        // bars.
        score.setActiveRegion (model::Region::fromString ("5,0|9,960"));
    }

    // A Track wraps a ValueTree, which is a shared handle, so edits through the returned object
    // reach the score.
    model::Track track (int id) const { return model::Track (score.findTrack (id)); }

    // Nodes given as { bar, ticks, value, node type }.
    juce::ValueTree curve (int trackId, int controlId, const std::vector<std::array<int, 4>>& nodes)
    {
        auto c = track (trackId).getOrCreateCurve (controlId);
        for (const auto& n : nodes)
            auCurve::createNode (c, n[0], n[1], n[2], n[3]);
        return c;
    }

    // Tick 240, pitch 60 and duration 480 are fixed. Bar, pot number and index tell the notes
    // apart, as these are what the payloads of score notes name.
    model::Note scoreNote (int trackId, int barId, int potNum, int index)
    {
        auto note = track (trackId).addNote (barId, 240, 60, 480, model::Note::scoreNote);
        note.setPotNum (potNum);
        note.setIndex (index);
        return note;
    }

    // Loaded from the host at bar 4, tick 256, pitch 62, duration 512.
    model::Note phantomNote (int trackId)
    {
        return track (trackId).addNote (4, 256, 62, 512, model::Note::phantomNote);
    }

    model::Score score { juce::ValueTree (ids::SCORE) };
};

model::Poser at (int bar, int ticks)
{
    return { bar, ticks };
}

// Stands in for the editor's views: a test fills the vector directly. Items are returned as a
// copy, so a message sees a change of selection just when it collects again.
class TrackViews final : public ITrackViewList
{
public:
    std::vector<std::vector<NoteItem>> views;

    int getNumTrackViews() const override { return (int) views.size(); }
    std::vector<NoteItem> getNoteItems (int index) const override { return views[(size_t) index]; }
};
} // namespace

//==============================================================================
TEST (GuestMessages, TypesAndNames)
{
    ScoreFixture f;
    model::Transport transport;
    TrackViews views;

    // Runs parallel to the expected table below; entry i here is compared with entry i there, so
    // both must keep the same order.
    const std::unique_ptr<GuestMessage> messages[] = {
        std::make_unique<GM_ExpandRegion> (f.score, transport, juce::ValueTree()),
        std::make_unique<GM_EditCurve> (f.track (3).getTree(), juce::int8 (7)),
        std::make_unique<GM_EraseCurve> (f.track (3).getTree()),
        std::make_unique<GM_CommandNoteInsert> (juce::ValueTree (ids::NOTE)),
        std::make_unique<GM_NoteSound>(),
        std::make_unique<GM_NoteVel>(),
        std::make_unique<GM_NoteErase> (views),
    };
    // Type 6 is shared by three messages, so the type number alone does not identify a message and
    // the name is checked too.
    const std::pair<int, const char*> expected[] = {
        { 3, "EXPAND_REGION" },
        { 4, "EDIT_CURVE" },
        { 5, "ERASE_CURVE" },
        { 6, "COMMAND_NOTE_INSERT" },
        { 6, "NOTE_SOUND" },
        { 6, "NOTE_VEL" },
        { 7, "NOTE_ERASE" },
    };

    for (size_t i = 0; i < std::size (messages); ++i)
    {
        SCOPED_TRACE (expected[i].second);
        EXPECT_EQ (messages[i]->getType(), expected[i].first);
        EXPECT_EQ (messages[i]->getName(), expected[i].second);
        EXPECT_EQ (messages[i]->getState(), 0);
        EXPECT_EQ (messages[i]->getMessageId(), 0);
        EXPECT_EQ (messages[i]->getReplyHandler() != nullptr, i == 0) << "only the region request awaits a reply";
    }
}

//==============================================================================
TEST (GuestMessages, EditCurvePayloads)
{
    ScoreFixture f;
    f.curve (3, 7, { { 2, 0, 10, model::Node::jump }, { 3, 0, 20, model::Node::ramp }, { 3, 480, 30, model::Node::jump }, { 4, 0, 40, model::Node::ramp }, { 5, 0, 50, model::Node::jump } });
    f.curve (3, midi::pitchBendControlId, { { 1, 0, 64, model::Node::jump } });

    // The payload is control, track, node before the range, first and last node in it, node after
    // it, then the nodes by bar. For bars 3 to 4 the neighbours are 2,0,10,0 and 5,0,50, the
    // latter without its type. Bars are parted by # and nodes within a bar by |, so bar 3 gives
    // 3:0,20,1|480,30,0. A missing neighbour leaves its field empty, and a range without nodes
    // leaves just 7;3; behind.
    const struct
    {
        const char* name;
        int controlId;
        std::vector<model::Poser> included;
        const char* payload;
    } cases[] = {
        { "nodes of two bars with neighbours", 7, { at (4, 0), at (3, 0) }, "7;3;2,0,10,0;3,0,20,1;4,0,40,1;5,0,50;3:0,20,1|480,30,0#4:0,40,1" },
        { "the curve's first node", 7, { at (2, 0) }, "7;3;;2,0,10,0;2,0,10,0;3,0,20;2:0,10,0" },
        { "the curve's last node", 7, { at (5, 0) }, "7;3;4,0,40,1;5,0,50,0;5,0,50,0;;5:0,50,0" },
        { "no node in range", 7, { at (6, 0), at (7, 0) }, "7;3;" },
        { "nothing included", 7, {}, "7;3;" },
        { "pitch bend", midi::pitchBendControlId, { at (1, 0) }, "B;3;;1,0,64,0;1,0,64,0;;1:0,64,0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        GM_EditCurve message (f.track (3).getTree(), (juce::int8) c.controlId);
        // The first case includes bar 4 before bar 3, so the range must not depend on the order of
        // the calls.
        for (const auto& poser : c.included)
            message.includePoser (poser);
        EXPECT_EQ (message.getPayload(), c.payload);
    }
}

TEST (GuestMessages, EditCurveRangeWidensAndResets)
{
    ScoreFixture f;
    GM_EditCurve message (f.track (3).getTree(), 7);
    EXPECT_TRUE (message.getFrom().isNull());
    EXPECT_TRUE (message.getTo().isNull());

    // Widens step by step: 4,0 sets both ends, 3,480 moves the start, null is ignored, 5,0 moves
    // the end, and 4,100 lies inside and changes nothing.
    for (const auto& p : { at (4, 0), at (3, 480), model::Poser::null(), at (5, 0), at (4, 100) })
        message.includePoser (p);
    EXPECT_EQ (message.getFrom(), at (3, 480));
    EXPECT_EQ (message.getTo(), at (5, 0));

    message.reset();
    EXPECT_TRUE (message.getFrom().isNull());
    EXPECT_TRUE (message.getTo().isNull());
}

//==============================================================================
TEST (GuestMessages, EraseCurvePayloads)
{
    struct Case
    {
        const char* name;
        std::vector<std::array<int, 4>> nodes;
        std::vector<model::Poser> steps;
        const char* payload;
    };

    // After control and track come two nodes, each followed by a flag. With flag 1 it is a
    // surviving neighbour; with 0 there was none on that side and the erased node itself is given.
    // In the last case the node at 2,0 goes and has nothing before it, so the text is 2,0,10:0 and
    // then 3,0,20:1.
    const Case cases[] = {
        { "two nodes between neighbours", { { 2, 0, 10, 1 }, { 3, 0, 20, 1 }, { 3, 480, 30, 1 }, { 4, 0, 40, 1 } }, { at (3, 0), at (3, 480) }, "7;3;2,0,10:1:4,0,40:1" },
        { "the curve's only node", { { 4, 0, 64, 1 } }, { at (4, 0) }, "7;3;4,0,64:0:4,0,64:0" },
        { "nothing erased", { { 2, 0, 10, 1 }, { 4, 0, 40, 1 } }, { at (6, 0) }, "7;3;" },
        { "first node, later neighbour", { { 2, 0, 10, 1 }, { 3, 0, 20, 1 } }, { at (1, 0), at (2, 100) }, "7;3;2,0,10:0:3,0,20:1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScoreFixture f;
        auto curve = f.curve (3, 7, c.nodes);

        GM_EraseCurve message (f.track (3).getTree());
        message.setControlId (7);

        // The eraser widens the range, then removes the nodes it covers, step by step.
        for (const auto& step : c.steps)
        {
            // Must come before the removal: the message takes its snapshots of the first and last
            // erased node here, while the nodes are still in the curve.
            message.includePoser (step);
            for (const auto& node : auCurve::getNodesWithin (curve, message.getFrom(), message.getTo()))
                auCurve::removeNode (curve, node);
        }

        EXPECT_EQ (message.getPayload(), c.payload);
    }
}

TEST (GuestMessages, EraseCurveResetForgetsRangeAndSnapshots)
{
    ScoreFixture f;
    f.curve (3, midi::pitchBendControlId, { { 4, 0, 64, 1 } });

    GM_EraseCurve message (f.track (3).getTree());
    EXPECT_EQ (message.getControlId(), 0);
    message.setControlId (midi::pitchBendControlId);
    message.includePoser (at (4, 0));
    // Nothing has been removed yet, so the snapshots stem from includePoser() itself. One node in
    // range is both first and last.
    EXPECT_EQ (message.getFirstErased(), model::NodeSnapshot (4, 0, 64));
    EXPECT_EQ (message.getLastErased(), model::NodeSnapshot (4, 0, 64));

    message.reset();
    EXPECT_TRUE (message.getFrom().isNull());
    EXPECT_TRUE (message.getTo().isNull());
    EXPECT_TRUE (message.getFirstErased().isNull());
    EXPECT_TRUE (message.getLastErased().isNull());
    // The control id and the track outlive reset(); just the range and the snapshots go.
    EXPECT_EQ (message.getPayload(), "B;3;");
}

//==============================================================================
TEST (GuestMessages, ExpandRegionPayloads)
{
    ScoreFixture f;
    model::Transport transport;
    GM_ExpandRegion message (f.score, transport, juce::ValueTree());

    EXPECT_EQ (message.getBarId(), 0);
    EXPECT_EQ (message.trackIdList(), "3,5") << "track 0 is left out";

    // The payload is tracks, requested bar and resulting range. Bar 10 moves the end (5-10), bar 4
    // the start (4-9), and bar 7 lies inside (5-9). One message serves all three, and 4-9 rather
    // than 4-10 shows that every call starts from the active region again.
    const std::pair<int, const char*> cases[] = { { 10, "3,5|10|5-10" }, { 4, "3,5|4|4-9" }, { 7, "3,5|7|5-9" } };
    for (const auto& [barId, payload] : cases)
    {
        SCOPED_TRACE (barId);
        message.setBarId (barId);
        EXPECT_EQ (message.getPayload(), payload);
    }
}

TEST (GuestMessages, ExpandRegionReplyIsLoadedAsARegionUpdateEvenFromACopy)
{
    ScoreFixture f;
    model::Transport transport;
    // Declared outside the block so that it outlives both messages. The original dies at reset()
    // and the copy at the closing brace, so the handler must not depend on either; the score and
    // transport must still exist when it runs.
    std::function<void (const juce::String&)> handler;
    {
        auto message = std::make_unique<GM_ExpandRegion> (f.score, transport, juce::ValueTree());
        const auto copy = *message;
        message.reset();
        handler = copy.getReplyHandler();
    }

    // Without this, a bar that was there from the start would make the final check meaningless.
    ASSERT_FALSE (f.score.getBar (1).isValid());
    handler ("{\"default\",\"s\",1,0,B[{1,1,,768}],{1,1},T{0,[]},[],S[]}");
    EXPECT_TRUE (f.score.getBar (1).isValid());
}

//==============================================================================
TEST (GuestMessages, NotePayloads)
{
    ScoreFixture f;

    auto plain = f.scoreNote (3, 2, 1, 0);
    plain.setSoundVel (90);

    // Has all three overrides switched on, so its delta, duration and velocity appear where the
    // plain note shows F.
    auto shifted = f.scoreNote (3, 2, 1, 1);
    shifted.setUseSoundDelta (true);
    shifted.setSoundDelta (-30);
    shifted.setUseSoundDur (true);
    shifted.setSoundDur (200);
    shifted.setUseSoundVel (true);
    shifted.setSoundVel (101);

    auto phantom = f.phantomNote (5);
    phantom.setVel (77);
    // Moved since it was loaded: the host still knows it by where it was.
    phantom.setBarId (5);
    phantom.setPos (0);
    phantom.setDur (256);

    {
        SCOPED_TRACE ("COMMAND_NOTE_INSERT");
        EXPECT_EQ (GM_CommandNoteInsert (plain.getTree()).getPayload(), "3,2,240,60,90,480");
    }
    {
        SCOPED_TRACE ("NOTE_SOUND");
        GM_NoteSound message;
        // addNote() returns the whole payload so far, not just the part for the new note.
        EXPECT_EQ (message.addNote (plain), "W,3,2,1,0,,F,F");
        message.addNote (shifted);
        // Score notes start with W and are named by pot number and index. The phantom starts with
        // C and gives its place twice: 4,256,62,512 as loaded, then 5,0,256 for the new bar, tick
        // and duration.
        EXPECT_EQ (message.addNote (phantom), "W,3,2,1,0,,F,F;W,3,2,1,1,,-30,200;C,5,4,256,62,512,5,0,256");
        EXPECT_EQ (message.getPayload(), "W,3,2,1,0,,F,F;W,3,2,1,1,,-30,200;C,5,4,256,62,512,5,0,256");
    }
    {
        SCOPED_TRACE ("NOTE_VEL");
        GM_NoteVel message;
        // Repeats two notes on purpose; the payload keeps the order in which they were first
        // added.
        for (const auto& note : { plain, shifted, plain, phantom, shifted })
            message.addNote (note);
        EXPECT_EQ (message.getNotes().size(), 3u) << "each note once";
        EXPECT_EQ (message.getPayload(), "3,2,W,1,0,,F,90;3,2,W,1,1,,T,101;5,5,C,256,62,512,F,77");

        message.clear();
        EXPECT_EQ (message.getPayload(), "");
    }
    {
        SCOPED_TRACE ("NOTE_ERASE");
        TrackViews views;
        // Selected notes sit in the first and last view, with an unselected note and an empty view
        // between them that must leave no trace or stray separator.
        views.views = { { { plain.getTree(), true }, { shifted.getTree(), false } }, {}, { { phantom.getTree(), true } } };
        GM_NoteErase message (views);
        EXPECT_EQ (message.getPayload(), "");
        // Constructing the message gathers nothing; the views are read here.
        message.collectNotes();
        EXPECT_EQ (message.getPayload(), "3,2,W,1,0,;5,5,C,256,62,512");
    }
}

//==============================================================================
class GuestMessageSending : public tsl::test::MailboxTest
{
};

TEST_F (GuestMessageSending, NoteEraseWithNothingSelectedIsNotSent)
{
    ScoreFixture f;
    auto note = f.scoreNote (3, 2, 1, 0);
    TrackViews views;
    views.views = { { { note.getTree(), false } } };

    GM_NoteErase message (views);
    EXPECT_FALSE (message.collectAndSend (*comm));
    EXPECT_FALSE (file ("guestOutbox.txt").exists());
    EXPECT_EQ (triggers, 0);
    // An unsent message takes no number, which is why the first real send below is still G1.
    EXPECT_EQ (message.getMessageId(), 0);

    // Changes the view and not the message, so the second attempt has to collect afresh.
    views.views[0][0].selected = true;
    EXPECT_TRUE (message.collectAndSend (*comm));
    EXPECT_EQ (readBytes ("guestOutbox.txt"), "G1:NOTE_ERASE|3,2,W,1,0,\r\n");
    EXPECT_EQ (triggers, 1);
    EXPECT_EQ (message.getMessageId(), 1);
}

TEST_F (GuestMessageSending, TriggerLinesStayInTheConsoleForTheRun)
{
    auto& log = comm::debug::Console::getInstance().getGuestCommLog();
    EXPECT_EQ (&comm::debug::Console::getInstance().getGuestCommLog(), &log) << "one console per run";
    // The console is shared by the whole process and earlier tests may have written to it, so
    // lines are counted from here.
    const auto before = log.getLines().size();

    // Capturing by reference is fine because the log belongs to the console singleton and not to
    // this test.
    comm->setGuestCommLog ([&log] (const juce::String& line)
                           { log.addLine (line); });
    GM_NoteSound message;
    comm->sendGuestMessage (message);
    comm->sendGuestMessage (message);
    comm->sendGuestText ("PLAY|");

    const auto lines = log.getLines();
    // Three sends are expected to add two trigger lines. The check is fatal because the next lines
    // index those two entries.
    ASSERT_EQ (lines.size(), before + 2);
    EXPECT_EQ (lines[before], "[Trigger plugin]");
    EXPECT_EQ (lines[before + 1], "[Trigger plugin]");
}
