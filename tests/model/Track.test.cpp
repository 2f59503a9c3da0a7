/*
 * Tests model::Track, a thin handle over a TRACK node whose data lives in the juce::ValueTree
 * itself. Notes, curves, track bars, wing nodes and chord frames sit in child lists that come into
 * being on first use. The tests change a track through its methods and then check the node, or set
 * the node and read through the track. They also fix what happens with unknown values, repeated
 * requests and a track that has no node at all.
 */
#include "support/PropertyChangeCounter.h"

#include "model/Identifiers.h"
#include "model/Track.h"
#include "model/TrackBar.h"

#include <gtest/gtest.h>

namespace
{
// Gives the bar ids in child order as one text, such as "2 5 9", so a single comparison checks
// both content and order.
juce::String barIdsOf (const juce::ValueTree& list)
{
    juce::StringArray barIds;
    for (const auto& child : list)
        barIds.add (child[ids::barId].toString());
    return barIds.joinIntoString (" ");
}

// Returning by value is fine: the returned Track refers to the same node that received the id.
model::Track makeTrack (int id)
{
    model::Track track { juce::ValueTree (ids::TRACK) };
    track.setId (id);
    return track;
}
} // namespace

TEST (Track, ANodeWithoutColourGetsTheDefaultColour)
{
    // Building the Track writes the default into the node, and bare sees it because both refer to
    // that node.
    juce::ValueTree bare (ids::TRACK);
    const model::Track track (bare);
    EXPECT_EQ (bare[ids::color].toString(), "ffffff00");
    EXPECT_EQ (track.getColor(), 0xffffff00u);

    juce::ValueTree coloured (ids::TRACK);
    coloured.setProperty (ids::color, "ff0000ff", nullptr);
    // Attached before the Track is built, so a colour change made by the constructor would be
    // counted.
    tsl::test::PropertyChangeCounter counter (coloured);
    const model::Track kept (coloured);
    EXPECT_EQ (coloured[ids::color].toString(), "ff0000ff");
    EXPECT_EQ (counter.getPropertyChanges(), 0);

    // Without a node there is nowhere to store the default, so the colour reads as 0 and not as
    // ffffff00.
    const model::Track none { juce::ValueTree() };
    EXPECT_EQ (none.getColor(), 0u);
}

TEST (Track, CopiesShareTheNode)
{
    auto track = makeTrack (4);
    model::Track copy = track;
    copy.setName ("Oboe");
    EXPECT_EQ (track.getName(), "Oboe");
    EXPECT_EQ (copy.getTree(), track.getTree());

    const model::ITrack& asInterface = copy;
    EXPECT_EQ (asInterface.getId(), 4);
}

TEST (Track, MuteTextsReadAndWrite)
{
    // The match is exact and case-sensitive: "Muted" counts as unknown, and unknown or empty texts
    // read as notMuted.
    const std::pair<const char*, model::Track::MuteState> stored[] = {
        { "muted", model::Track::muted },
        { "halfMuted", model::Track::halfMuted },
        { "notMuted", model::Track::notMuted },
        { "", model::Track::notMuted },
        { "Muted", model::Track::notMuted },
        { "garbage", model::Track::notMuted },
    };

    for (const auto& [text, state] : stored)
    {
        SCOPED_TRACE (text);
        auto track = makeTrack (1);
        // Copying a ValueTree copies the handle, so the property set here lands in the track's own
        // node.
        juce::ValueTree node = track.getTree();
        node.setProperty (ids::mute, text, nullptr);
        EXPECT_EQ (track.getMute(), state);
    }

    auto track = makeTrack (1);
    // No mute property exists yet; its absence reads like an unknown text.
    EXPECT_EQ (track.getMute(), model::Track::notMuted);

    // The value 5 is no MuteState and is stored as an empty text. It must stay last, since the
    // check after the loop reads back what it left.
    const std::pair<model::Track::MuteState, const char*> written[] = {
        { model::Track::muted, "muted" },
        { model::Track::halfMuted, "halfMuted" },
        { model::Track::notMuted, "notMuted" },
        { static_cast<model::Track::MuteState> (5), "" },
    };

    for (const auto& [state, text] : written)
    {
        SCOPED_TRACE (text);
        track.setMute (state);
        EXPECT_EQ (track.getTree()[ids::mute].toString(), text);
    }

    EXPECT_EQ (track.getMute(), model::Track::notMuted);
}

TEST (Track, TrackBarsStayInBarOrder)
{
    auto track = makeTrack (3);

    // Created out of order on purpose: each new bar has to be inserted by its id, not appended.
    for (int barId : { 5, 2, 9 })
        track.getOrCreateTrackBar (barId, 1024, barId * 1000);

    const auto list = track.getTrackBarList();
    ASSERT_TRUE (list.isValid());
    EXPECT_EQ (barIdsOf (list), "2 5 9");
    EXPECT_EQ (list.getParent(), track.getTree());

    // Bar 5 was created first but sits at index 1, behind bar 2. Its track id 3 was not passed in;
    // it comes from the track.
    const model::TrackBar bar5 (list.getChild (1));
    EXPECT_EQ (bar5.getTrackId(), 3);
    EXPECT_EQ (bar5.getBarId(), 5);
    EXPECT_EQ (bar5.getLength(), 1024);
    EXPECT_EQ (bar5.getGlobalPos(), 5000);

    // An existing track bar comes back unchanged.
    const auto again = track.getOrCreateTrackBar (5, 768, 1);
    EXPECT_EQ (again, bar5.getTree());
    // The length 768 and position 1 of the second call are ignored, because the arguments only
    // serve to fill a new track bar.
    EXPECT_EQ (bar5.getLength(), 1024);
    EXPECT_EQ (bar5.getGlobalPos(), 5000);
    EXPECT_EQ (list.getNumChildren(), 3);
}

TEST (Track, AddNoteWritesItsKind)
{
    struct Case
    {
        int type;
        int storedType;
        bool hasPhantomIdf;
    };

    // Types 1 and 2 are stored as given, and other values such as 3 become 0. Only type 2 gets a
    // phantomIdf.
    const Case cases[] = { { 1, 1, false }, { 2, 2, true }, { 3, 0, false }, { 0, 0, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("type " + juce::String (c.type));
        auto track = makeTrack (1);
        const auto note = track.addNote (4, 256, 60, 512, c.type);

        EXPECT_EQ (note.getTree().getType(), ids::NOTE);
        EXPECT_EQ (note.getTree().getParent(), track.getNoteList());
        EXPECT_EQ (note.getBarId(), 4);
        EXPECT_EQ (note.getPos(), 256);
        EXPECT_EQ (note.getPitch(), 60);
        EXPECT_EQ (note.getDur(), 512);
        EXPECT_EQ (static_cast<int> (note.getTree()[ids::type]), c.storedType);
        EXPECT_EQ (note.getTree().hasProperty (ids::phantomIdf), c.hasPhantomIdf);

        if (c.hasPhantomIdf)
        {
            // Made of bar 4, position 256 and duration 512; the pitch 60 is not part of it.
            EXPECT_EQ (note.getTree()[ids::phantomIdf].toString(), "4,256,512");
        }
    }
}

TEST (Track, NoteListOperations)
{
    auto track = makeTrack (1);
    EXPECT_FALSE (track.getNoteList().isValid());

    // Both calls must cope with a list that does not exist yet.
    track.clearNotes();
    track.removeNote (juce::ValueTree (ids::NOTE));
    EXPECT_FALSE (track.getNoteList().isValid()) << "nothing is created by clearing or removing";

    const auto first = track.addNote (1, 0, 60, 256, 1);
    juce::ValueTree appended (ids::NOTE);
    track.appendNote (appended);
    EXPECT_EQ (track.getNoteList().getNumChildren(), 2);
    EXPECT_EQ (track.getNoteList().getChild (1), appended);

    auto other = makeTrack (2);
    const auto foreign = other.addNote (1, 0, 62, 256, 1);
    // A note is removed only from the track's own list, so passing another track's note changes
    // neither track.
    track.removeNote (foreign.getTree());
    EXPECT_EQ (track.getNoteList().getNumChildren(), 2);
    EXPECT_EQ (other.getNoteList().getNumChildren(), 1);

    track.removeNote (first.getTree());
    EXPECT_EQ (track.getNoteList().getNumChildren(), 1);

    track.clearNotes();
    EXPECT_EQ (track.getNoteList().getNumChildren(), 0);
    // Clearing empties the list but keeps its node, unlike clearAll, which drops the lists
    // themselves.
    EXPECT_TRUE (track.getNoteList().isValid());
}

TEST (Track, AppendingANoteOfAnotherListMovesIt)
{
    auto from = makeTrack (1);
    auto to = makeTrack (2);
    const auto note = from.addNote (1, 0, 60, 256, 1);

    // A ValueTree node has one parent at a time, so the note has to leave its old list when it
    // joins the new one.
    to.appendNote (note.getTree());
    EXPECT_EQ (from.getNoteList().getNumChildren(), 0);
    EXPECT_EQ (to.getNoteList().getNumChildren(), 1);
}

TEST (Track, CurvesByControllerNumber)
{
    auto track = makeTrack (1);
    EXPECT_FALSE (track.getCurveList().isValid());

    auto volume = track.getOrCreateCurve (7);
    // Negative numbers are valid keys and are stored unchanged.
    auto bend = track.getOrCreateCurve (-2);
    EXPECT_EQ (track.getOrCreateCurve (7), volume);
    EXPECT_EQ (track.getCurveList().getNumChildren(), 2);
    EXPECT_EQ (static_cast<int> (bend[ids::controlNum]), -2);

    // The loop copies handles, not curves, so the nodes are added to the track's real curves.
    for (auto curve : { volume, bend })
        for (int i = 0; i < 3; ++i)
            curve.appendChild (juce::ValueTree (ids::NODE), nullptr);

    // Only the nodes inside each curve go. The curves keep their place and controller number, so
    // handles such as volume remain usable.
    track.clearCurves();
    EXPECT_EQ (track.getCurveList().getNumChildren(), 2);
    EXPECT_EQ (volume.getNumChildren(), 0);
    EXPECT_EQ (bend.getNumChildren(), 0);
    EXPECT_EQ (static_cast<int> (volume[ids::controlNum]), 7);
}

TEST (Track, WingNodesByControllerNumber)
{
    auto track = makeTrack (1);
    EXPECT_FALSE (track.findRightWingNode (7).has_value());
    EXPECT_FALSE (track.getRightWingNodeList().isValid());
    // Removing before any wing node list exists has to pass quietly.
    track.removeLeftWingNode (7);

    juce::ValueTree left (ids::NODE);
    // The controller number is written into the very node passed in, so the caller's handle shows
    // it too.
    track.addLeftWingNode (7, left);
    EXPECT_EQ (static_cast<int> (left[ids::controlNum]), 7);

    const auto found = track.findLeftWingNode (7);
    ASSERT_TRUE (found.has_value());
    EXPECT_EQ (found->getTree(), left);
    // A lookup needs both the right number and the right side: neither controller 8 on the left
    // nor 7 on the right finds this node.
    EXPECT_FALSE (track.findLeftWingNode (8).has_value());
    EXPECT_FALSE (track.findRightWingNode (7).has_value());

    // Adding does not look for an existing wing node of the controller.
    track.addRightWingNode (7, juce::ValueTree (ids::NODE));
    track.addRightWingNode (7, juce::ValueTree (ids::NODE));
    EXPECT_EQ (track.getRightWingNodeList().getNumChildren(), 2);

    // One call takes away a single match, so one of the two nodes for controller 7 remains.
    track.removeRightWingNode (7);
    EXPECT_EQ (track.getRightWingNodeList().getNumChildren(), 1);

    track.removeLeftWingNode (7);
    EXPECT_FALSE (track.findLeftWingNode (7).has_value());
}

TEST (Track, ChordFramesAndClearAll)
{
    auto track = makeTrack (1);
    track.appendChordFrame (juce::ValueTree (ids::CHORDFRAME));
    track.appendChordFrame (juce::ValueTree (ids::CHORDFRAME));
    EXPECT_EQ (track.getOrCreateChordFrameList().getNumChildren(), 2);

    track.getOrCreateTrackBar (1, 1024, 0);
    track.addNote (1, 0, 60, 256, 1);
    // The chord frame, track bar and note lists all go, while the id survives because it is a
    // property and not a child.
    track.clearAll();
    EXPECT_EQ (track.getTree().getNumChildren(), 0);
    EXPECT_EQ (track.getId(), 1) << "properties stay";
}

TEST (Track, ListsAreCreatedOnFirstUseAndAppendedLast)
{
    // The order of child lists is not fixed by kind; it follows the order of first use, so code
    // must look them up by type and not by index.
    auto track = makeTrack (1);
    track.getOrCreateCurve (1);
    track.getOrCreateNoteList();
    track.getOrCreateTrackBar (1, 1024, 0);
    track.getOrCreateLeftWingNodeList();

    const auto node = track.getTree();
    ASSERT_EQ (node.getNumChildren(), 4);
    EXPECT_EQ (node.getChild (0).getType(), ids::CURVELIST);
    EXPECT_EQ (node.getChild (1).getType(), ids::NOTELIST);
    EXPECT_EQ (node.getChild (2).getType(), ids::TRACKBARLIST);
    EXPECT_EQ (node.getChild (3).getType(), ids::LEFTWINGNODELIST);
}

TEST (Track, ATrackWithoutANodeDoesNothing)
{
    // A default ValueTree refers to no node. Each call below must then do nothing, and the
    // getOrCreate methods return an invalid tree.
    model::Track track { juce::ValueTree() };

    EXPECT_FALSE (track.getOrCreateNoteList().isValid());
    // addNote still returns a note object, but it belongs to no list.
    EXPECT_FALSE (track.addNote (1, 0, 60, 256, 1).getTree().getParent().isValid());
    track.appendNote (juce::ValueTree (ids::NOTE));
    track.removeNote (juce::ValueTree (ids::NOTE));
    track.clearNotes();
    track.appendChordFrame (juce::ValueTree (ids::CHORDFRAME));
    EXPECT_FALSE (track.getOrCreateCurve (7).isValid());
    track.clearCurves();
    track.addLeftWingNode (7, juce::ValueTree (ids::NODE));
    EXPECT_FALSE (track.findLeftWingNode (7).has_value());
    track.removeRightWingNode (7);
    EXPECT_FALSE (track.getOrCreateTrackBar (1, 1024, 0).isValid());
    track.clearAll();
    track.setMute (model::Track::muted);
    // The muted state set just before had nowhere to be stored, so reading falls back to notMuted.
    EXPECT_EQ (track.getMute(), model::Track::notMuted);
}
