/*
 * Checks editing gestures from the mouse event to their two results, the changed model and the
 * line in the guest outbox. A test builds a score, shows the tracker, works out a point from the
 * current note bounds and sends moves, presses and drags to the doc pane, where the active tool
 * passes them to an editor, eraser, lasso or drawing tool. The moves matter as much as the press,
 * since they decide which child tool is active. The later tests do the same for the strips that
 * widen the region.
 */
#include "TrackerOnScreen.h"

#include "model/TrackNotesText.h"
#include "support/Screenshots.h"
#include "tracker/tools/RollTools.h"

namespace tsl::test
{
namespace
{

// The note editing tools driven with real mouse events through the tracker's window, with the
// lines they write into the guest outbox. At the default zoom, 10 px are 64 ticks.
class NoteToolsTest : public TrackerOnScreenTest
{
protected:
    // Call this once the score has its bars and tracks. The pump lets pending work run, so that
    // the bounds read afterwards match what is laid out.
    void show()
    {
        showTracker();
        tracker->refreshAll();
        pump();
    }

    DocPane& docPane() { return tracker->getLanePane(); }
    tracker::tools::RollTool& rollTool() { return tracker->getDocPaneTool().getRollTool(); }
    PointerTool1& pointer() { return rollTool().getPointerTool(); }
    PhantomTool& phantomTool() { return rollTool().getPhantomTool(); }

    // The step lives in the state of the tool passed in, so a test has to set it on the tool it
    // drives: pointer() for moving and resizing, phantomTool() for drawing.
    static void setSnap (tracker::tools::Tool& tool, int ticks)
    {
        getSnapPropsTree (tool.getState()).setProperty (ids::snapTicks, ticks, nullptr);
    }

    // The pot number and index are set because messages name a score note by them: the entry
    // W,0,1,1,0 is track 0, bar 1, pot number 1, index 0. A phantom note is named by its position,
    // pitch and duration instead.
    model::Note addScoreNote (model::Track& track, int barId, int pos, int pitch, int dur, int potNum, int index)
    {
        auto note = track.addNote (barId, pos, pitch, dur, model::Note::scoreNote);
        note.setPotNum (potNum);
        note.setIndex (index);
        return note;
    }

    // Holds for the two-track scores of these tests only: track 0 is the flute's row, and any
    // other id counts as the cello's row 1.
    size_t rowOf (const model::Note& note) const { return note.getTrackId() == 0 ? 0 : 1; }

    // Worked out from the note as it is now, so call it again after a move; a rectangle kept from
    // before shows the old place.
    juce::Rectangle<float> box (const model::Note& note) { return noteBounds (rowOf (note), note, docPane()); }

    // The pointer arrives at the point (two moves: the first makes the note editor active, the
    // second lets it choose its mode), presses, drags by dx pixels and lets go.
    void dragBy (juce::Point<float> at, float dx, bool right = false)
    {
        move (docPane(), at + juce::Point<float> (0.0f, 1.0f));
        move (docPane(), at);
        press (docPane(), at, right);
        // With dx at zero no drag event is sent at all, which makes the gesture a plain click.
        if (dx != 0.0f)
        {
            // The half-way step gives the tool an intermediate position, so the expected result
            // has to come from the whole distance and not from the last event alone.
            drag (docPane(), at + juce::Point<float> (dx / 2.0f, 0.0f), right);
            drag (docPane(), at + juce::Point<float> (dx, 0.0f), right);
        }
        release (docPane(), at + juce::Point<float> (dx, 0.0f));
    }

    static juce::StringArray sentLines() { return readGuestOutboxTexts(); }
    // The outbox gathers lines until its file is deleted, so a test with several gestures clears
    // it between them to compare just the lines of the next one.
    static void clearOutbox() { comm::getGuestOutboxFile().deleteFile(); }
};

//==============================================================================
TEST_F (NoteToolsTest, DraggingAScoreNoteChangesOnlyHowItPlays)
{
    makeScore();
    auto note = addScoreNote (flute, 1, 0, 72, 256, 1, 0);
    show();
    const auto before = box (note);

    dragBy (before.getCentre(), 10.0f);

    // 10 px are 64 ticks. They go into the sound delta, the last field but one, while the last
    // field keeps the sounding length of 256.
    EXPECT_EQ (sentLines(), juce::StringArray ("NOTE_SOUND|W,0,1,1,0,,64,256"));
    EXPECT_EQ (note.getPos(), 0) << "the written note stays";
    EXPECT_TRUE (note.getUseSoundDelta());
    EXPECT_EQ (note.getSoundDelta(), 64);
    EXPECT_EQ (note.getSoundDur(), 256);

    const auto* object = grid (0).findNoteObject (note.getTree());
    EXPECT_FALSE (object->isEdited());
    EXPECT_TRUE (object->isShiftedScoreNote()) << "drawn with its written-position bar";
    // The note is drawn where it sounds, so its box moves by the full 10 px although its written
    // position is still 0.
    EXPECT_FLOAT_EQ (box (note).getX(), before.getX() + 10.0f);

    const auto image = tracker->createComponentSnapshot (tracker->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (saveScreenshotPng (image, "tracker-note-moved.png"));
}

TEST_F (NoteToolsTest, DraggingAPhantomNoteMovesItAndItsIdentityFollowsAfterTheMessage)
{
    makeScore();
    auto note = cello.addNote (2, 256, 67, 384, model::Note::phantomNote);
    // The identity is made of bar, position and duration, so it has to change when the note moves.
    ASSERT_EQ (note.getTree()[ids::phantomIdf].toString(), "2,256,384");
    show();
    setSnap (pointer(), 256);

    // 25 px are 160 ticks: 256 + 160 = 416 lies past the midpoint 384 between two steps of 256, so
    // the note snaps to 512.
    dragBy (box (note).getCentre(), 25.0f);

    // The entry first names the note by its old place, position 256 with pitch 67 and duration
    // 384, and then gives the new bar, position and duration. Were the identity renewed before the
    // message was written, the line would hold 512 twice and the old place would be lost.
    EXPECT_EQ (sentLines(), juce::StringArray ("NOTE_SOUND|C,1,2,256,67,384,2,512,384"));
    EXPECT_EQ (note.getBarId(), 2);
    EXPECT_EQ (note.getPos(), 512);
    EXPECT_EQ (note.getDur(), 384);
    EXPECT_EQ (note.getTree()[ids::phantomIdf].toString(), "2,512,384");
}

TEST_F (NoteToolsTest, MovesAndEdgesSnapKeepAtLeastATickAndOneStepAtTheEnd)
{
    enum class Grip
    {
        middle,
        start,
        end
    };
    // One gesture on a fresh phantom note. Snapping applies to the moved edge and not to the
    // distance: the end at 256 dragged by 102 ticks reaches 358 and returns to 256. With snap 0 or
    // Ctrl the raw value stays, so 384 + 102 gives 486. A start edge dragged left keeps the end at
    // 640, so 640 - 282 = 358 is the new duration.
    struct Case
    {
        const char* what;
        int pos, dur, snap;
        bool ctrl;
        Grip grip;
        float dx;
        int expectedPos, expectedDur;
    };
    // 16 px are 102 ticks, 48 px 307, 60 px 384, 100 px 640.
    const Case cases[] = {
        { "start 384 + 102 rounds to 512", 384, 256, 256, false, Grip::middle, 16.0f, 512, 256 },
        { "end + 102: 358 rounds to 256", 0, 256, 256, false, Grip::end, 16.0f, 0, 256 },
        { "end - 307: one step", 0, 256, 256, false, Grip::end, -48.0f, 0, 256 },
        { "end - 640, past the start: still one step", 0, 256, 256, false, Grip::end, -100.0f, 0, 256 },
        { "Ctrl: no snapping", 384, 256, 256, true, Grip::middle, 16.0f, 486, 256 },
        { "Ctrl at the end: 1 tick at least", 0, 256, 256, true, Grip::end, -60.0f, 0, 1 },
        { "start edge past the end: 1 tick", 384, 256, 0, false, Grip::start, 60.0f, 768, 1 },
        { "start edge left: the end stays", 384, 256, 0, false, Grip::start, -16.0f, 282, 358 },
        { "a note 3 px wide is resized at its end", 512, 16, 0, false, Grip::middle, 16.0f, 512, 118 },
        { "no snapping, end far left: 1 tick", 0, 256, 0, false, Grip::end, -60.0f, 0, 1 },
    };

    makeScore();
    show();
    int pitch = 84;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        clearOutbox();
        setSnap (pointer(), c.snap);
        // Notes of earlier rows stay in the flute, so each row takes the next lower pitch, from 83
        // down to 74. That keeps the notes from overlapping and the press from landing on an older
        // one.
        auto note = flute.addNote (1, c.pos, --pitch, c.dur, model::Note::phantomNote);
        // Scrolls the new pitch into view. This and the pump come before box(), because scrolling
        // changes where the note lies in the doc pane.
        tracker->getTrackCon (0).getPane().getRollPort().centreOnNotes();
        pump();

        // Edge grips sit 3 px inside the note. The 16-tick note is just 2.5 px wide, so its centre
        // already counts as its end and the drag resizes it: 16 + 102 = 118.
        const auto b = box (note);
        const auto at = c.grip == Grip::start ? juce::Point<float> (b.getX() + 3.0f, b.getCentreY())
                        : c.grip == Grip::end ? juce::Point<float> (b.getRight() - 3.0f, b.getCentreY())
                                              : b.getCentre();
        // The modifier state is global in JUCE, so it is set before the whole gesture and cleared
        // right after it; a Ctrl left behind would turn off snapping in the following rows.
        juce::ModifierKeys::currentModifiers = c.ctrl ? juce::ModifierKeys (juce::ModifierKeys::ctrlModifier) : juce::ModifierKeys();
        dragBy (at, c.dx);
        juce::ModifierKeys::currentModifiers = {};

        EXPECT_EQ (note.getPos(), c.expectedPos);
        EXPECT_EQ (note.getDur(), c.expectedDur);
        EXPECT_EQ (sentLines(), juce::StringArray (juce::String ("NOTE_SOUND|C,0,1,") + juce::String (c.pos) + "," + juce::String (pitch) + ","
                                                   + juce::String (c.dur) + ",1," + juce::String (c.expectedPos) + ","
                                                   + juce::String (c.expectedDur)));
    }
}

TEST_F (NoteToolsTest, PressingKeepsASelectionOrSelectsOnlyTheNoteAndAClickSendsTheNotesUnchanged)
{
    makeScore();
    auto first = addScoreNote (flute, 1, 0, 72, 256, 1, 0);
    auto second = flute.addNote (2, 0, 70, 256, model::Note::phantomNote);
    auto other = cello.addNote (1, 512, 50, 512, model::Note::phantomNote);
    show();
    first.setSelected (true);
    second.setSelected (true);

    // A click on a selected note keeps the selection and sends every selected note.
    dragBy (box (first).getCentre(), 0.0f);
    // One message carries the whole selection, its entries parted by semicolons. Nothing moved, so
    // the score note reports delta 0 and duration 256 and the phantom note repeats its old place
    // as the new one. The click still switches on the score note's own sounding values, as the
    // next two checks show.
    EXPECT_EQ (sentLines(), juce::StringArray ("NOTE_SOUND|W,0,1,1,0,,0,256;C,0,2,0,70,256,2,0,256"));
    EXPECT_TRUE (first.getUseSoundDelta());
    EXPECT_TRUE (first.getUseSoundDur());
    EXPECT_TRUE (second.getSelected());

    // The whole selection moves together.
    clearOutbox();
    // The drag starts on the second note, yet the first follows by the same 64 ticks, each in its
    // own way: the score note through its sound delta, the phantom note through its position.
    dragBy (box (second).getCentre(), 10.0f);
    EXPECT_EQ (sentLines(), juce::StringArray ("NOTE_SOUND|W,0,1,1,0,,64,256;C,0,2,0,70,256,2,64,256"));

    // A press on a note outside the selection selects that note alone.
    clearOutbox();
    dragBy (box (other).getCentre(), 10.0f);
    EXPECT_FALSE (first.getSelected());
    EXPECT_FALSE (second.getSelected());
    EXPECT_TRUE (other.getSelected());
    EXPECT_EQ (sentLines(), juce::StringArray ("NOTE_SOUND|C,1,1,512,50,512,1,576,512"));
}

TEST_F (NoteToolsTest, APressWithoutALiveTargetStillSendsAnEmptyNoteSound)
{
    makeScore();
    auto note = flute.addNote (1, 256, 72, 256, model::Note::phantomNote);
    show();
    // Taken while the note exists, since the press has to land where it was after it is gone.
    const auto at = box (note).getCentre();
    move (docPane(), at);
    ASSERT_TRUE (pointer().isActiveChild (pointer().getEditNoteTool()));

    // Removes the note behind the editor's back. No mouse move follows, so the editor stays the
    // active child while its target no longer holds a note.
    flute.removeNote (note.getTree());
    ASSERT_EQ (pointer().getEditNoteTool().getTarget().note.get(), nullptr);
    // Sent directly and not through dragBy, whose opening moves would let the pointer choose
    // another tool for the now empty spot.
    press (docPane(), at);
    release (docPane(), at);

    EXPECT_EQ (sentLines(), juce::StringArray ("NOTE_SOUND|"));
}

TEST_F (NoteToolsTest, TheEditorsCursorFollowsTheEdgesOfTheNote)
{
    makeScore();
    auto note = flute.addNote (1, 256, 72, 256, model::Note::phantomNote);
    show();
    auto& editor = pointer().getEditNoteTool();
    const auto b = box (note);

    struct Case
    {
        float x;
        int mode;
    };
    // The note is 256 ticks or 40 px wide, so 2 px from either edge lies in a resize zone and the
    // centre, 20 px away from both, lies in the move zone.
    for (const auto& k : { Case { b.getX() + 2.0f, EditNoteTool1::dragStart }, Case { b.getCentreX(), EditNoteTool1::move },
                           Case { b.getRight() - 2.0f, EditNoteTool1::dragEnd } })
    {
        SCOPED_TRACE (k.mode);
        // Two moves are needed: the first, 1 px higher, makes the editor active, and the second
        // lets it choose the mode for this x.
        move (docPane(), { k.x, b.getCentreY() - 1.0f });
        move (docPane(), { k.x, b.getCentreY() });
        EXPECT_EQ (editor.getMode(), k.mode);
        const auto& cursor = grid (0).getMouseCursor();
        // Compares two truths at once: the normal cursor must be there in move mode and must be
        // absent at both edges.
        EXPECT_EQ (cursor == juce::MouseCursor (juce::MouseCursor::NormalCursor), k.mode == EditNoteTool1::move);
    }

    // A point clear of the note, where the lasso takes over; the editor has to give back the
    // cursor it set on the grid.
    move (docPane(), { 700.0f, 5.0f });
    EXPECT_TRUE (pointer().isActiveChild (pointer().getLassoTool()));
    EXPECT_EQ (grid (0).getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor)) << "no resize arrow left behind";
}

TEST_F (NoteToolsTest, APhantomNoteWithAnUnreadableIdentityIsSentWithThePlaceTheModelHolds)
{
    makeScore();
    show();

    // A readable identity is three numbers, bar, position and duration. These strings break that
    // form in different ways, for example with two fields only or with a letter in the place of
    // the position.
    for (const auto* idf : { "abc", "1,256", "", "1,x,256" })
    {
        SCOPED_TRACE (idf);
        clearOutbox();
        flute.clearNotes();
        auto note = flute.addNote (1, 256, 72, 256, model::Note::phantomNote);
        // Copying a juce::ValueTree copies a handle to the same data, so this changes the note's
        // own identity and not a duplicate.
        juce::ValueTree (note.getTree()).setProperty (ids::phantomIdf, idf, nullptr);
        pump();

        dragBy (box (note).getCentre(), 10.0f);
        // Position 256 and duration 256 come from the model in place of the damaged identity, and
        // 256 + 64 = 320 is the new position. The move then writes a well-formed identity again.
        EXPECT_EQ (sentLines(), juce::StringArray ("NOTE_SOUND|C,0,1,256,72,256,1,320,256"));
        EXPECT_EQ (note.getTree()[ids::phantomIdf].toString(), "1,320,256");

        clearOutbox();
        // The drag has just repaired the identity, so it must be damaged again for the erasing
        // half to test anything.
        juce::ValueTree (note.getTree()).setProperty (ids::phantomIdf, idf, nullptr);
        dragBy (box (note).getCentre(), 4.0f, true);
        EXPECT_EQ (sentLines(), juce::StringArray ({ "NOTE_SOUND|C,0,1,320,72,256,1,320,256", "NOTE_ERASE|0,1,C,320,72,256" }));
        EXPECT_EQ (flute.getNoteList().getNumChildren(), 0);
    }
}

//==============================================================================
TEST_F (NoteToolsTest, ARightDragErasesAPhantomNoteAndResetsAScoreNote)
{
    makeScore();
    auto phantom = cello.addNote (2, 512, 67, 384, model::Note::phantomNote);
    auto scoreNote = addScoreNote (flute, 1, 0, 72, 256, 1, 0);
    // Sounding values that differ from the written ones (delta 0, duration 256), so that the reset
    // below can be seen.
    scoreNote.setSoundStart (64);
    scoreNote.setSoundDur (300);
    show();

    // The press reaches the note editor first: it ends its gesture, unchanged, when the
    // pointer hands the press to the eraser.
    const auto b = box (phantom);
    dragBy (b.getCentre(), 4.0f, true);
    // The first line repeats the same place as old and new, because the editor ends its gesture
    // without a change. The erase line then names the note by track, bar, kind, position, pitch
    // and duration.
    EXPECT_EQ (sentLines(), juce::StringArray ({ "NOTE_SOUND|C,1,2,512,67,384,2,512,384", "NOTE_ERASE|1,2,C,512,67,384" }));
    EXPECT_EQ (cello.getNoteList().getNumChildren(), 0) << "the phantom note left the NOTELIST";
    EXPECT_EQ (grid (1).getNumNoteObjects(), 0u);

    clearOutbox();
    dragBy (box (scoreNote).getCentre(), 4.0f, true);
    // The first line still reports 64 and 300, so the editor's message is written before the
    // eraser resets the note. The erase entry names it by pot number and index, as it has no
    // phantom place.
    EXPECT_EQ (sentLines(), juce::StringArray ({ "NOTE_SOUND|W,0,1,1,0,,64,300", "NOTE_ERASE|0,1,W,1,0," }));
    EXPECT_EQ (flute.getNoteList().getNumChildren(), 1) << "a score note stays";
    EXPECT_FALSE (scoreNote.getUseSoundDur());
    EXPECT_FALSE (scoreNote.getUseSoundDelta());
    EXPECT_EQ (scoreNote.getSoundDelta(), 0);
    EXPECT_EQ ((int) scoreNote.getTree()[ids::soundDur], 256) << "\"soundDur\" = \"dur\"";
}

TEST_F (NoteToolsTest, ARightDragOverSeveralNotesErasesThemAndTheSelectionWithThem)
{
    makeScore();
    auto a = flute.addNote (1, 0, 72, 256, model::Note::phantomNote);
    auto b = flute.addNote (1, 256, 72, 256, model::Note::phantomNote);
    auto selectedBefore = cello.addNote (3, 0, 50, 256, model::Note::phantomNote);
    auto kept = cello.addNote (4, 0, 50, 256, model::Note::phantomNote);
    show();
    selectedBefore.setSelected (true);

    // Both centres are read before the gesture, since the notes are gone once the drag has passed
    // over them.
    const auto from = box (a).getCentre();
    const auto to = box (b).getCentre();
    // Starting on empty ground keeps the note editor out of it, so no NOTE_SOUND line comes before
    // the erase.
    move (docPane(), { 700.0f, from.y });
    press (docPane(), { 700.0f, from.y }, true);
    drag (docPane(), from, true);
    drag (docPane(), to, true);
    release (docPane(), to);

    // A single message for the whole sweep: the two flute notes that were touched, then the cello
    // note that was never touched but was selected. The unselected cello note at bar 4 survives.
    EXPECT_EQ (sentLines(), juce::StringArray ("NOTE_ERASE|0,1,C,0,72,256;0,1,C,256,72,256;1,3,C,0,50,256"));
    EXPECT_EQ (flute.getNoteList().getNumChildren(), 0);
    ASSERT_EQ (cello.getNoteList().getNumChildren(), 1);
    EXPECT_EQ (cello.getNoteList().getChild (0), kept.getTree());
}

TEST_F (NoteToolsTest, ARightClickThatErasesNothingSendsNothing)
{
    makeScore();
    auto note = flute.addNote (1, 0, 72, 256, model::Note::phantomNote);
    show();
    note.setSelected (true);

    // Both gestures, a click and a 30 px drag, stay on empty ground. The selected note must
    // survive: a selection is erased along with notes that were hit, not by a right press that
    // hits none.
    dragBy ({ 700.0f, 5.0f }, 0.0f, true);
    dragBy ({ 700.0f, 5.0f }, 30.0f, true);

    EXPECT_EQ (sentLines(), juce::StringArray());
    EXPECT_EQ (flute.getNoteList().getNumChildren(), 1);
    EXPECT_TRUE (note.getSelected());
}

//==============================================================================
TEST_F (NoteToolsTest, ThePhantomToolDrawsANoteFromThePressAndSendsItAtTheRelease)
{
    makeScore();
    show();
    rollTool().setActiveChild (phantomTool());
    setSnap (phantomTool(), 256);
    auto& rollPort = tracker->getTrackCon (0).getPane().getRollPort();
    // Serves just to bring pitch 72 into view, as centreOnNotes needs a note to centre on; the
    // loop clears it before the first gesture.
    flute.addNote (4, 0, 72, 256, model::Note::phantomNote);
    rollPort.centreOnNotes();
    pump();
    auto& g = grid (0);
    const auto rowOf72 = rollPort.pitchToY (72) + rollPort.getZoomedRowHeight() / 2.0f;
    // Tick 300 of bar 1.
    const auto at = docPane().getLocalPoint (&g, juce::Point<float> (300.0f * 0.15625f, rowOf72));
    ASSERT_TRUE (g.getLocalBounds().toFloat().contains (g.getLocalPoint (&docPane(), at))) << "the row of pitch 72 is shown";

    struct Case
    {
        const char* what;
        float dx;
    };
    // Both drags give the same note. The press at tick 300 snaps to 256; 40 px to the right are
    // 256 ticks, one step, and a drag to the left cannot make the note shorter than one step.
    for (const auto& k : { Case { "40 px right", 40.0f }, Case { "leftward: one step", -30.0f } })
    {
        SCOPED_TRACE (k.what);
        clearOutbox();
        flute.clearNotes();
        move (docPane(), at);
        ASSERT_TRUE (phantomTool().isActiveChild (phantomTool().getAddPhantomNoteTool()));
        press (docPane(), at);
        ASSERT_EQ (flute.getNoteList().getNumChildren(), 1) << "the note is in the model from the press";
        EXPECT_TRUE (sentLines().isEmpty()) << "the host hears of it at the release";
        drag (docPane(), at + juce::Point<float> (k.dx, 0.0f));
        release (docPane(), at + juce::Point<float> (k.dx, 0.0f));

        // The entry holds track 0, bar 1, position 256 and pitch 72, and ends with the duration
        // 256.
        EXPECT_EQ (sentLines(), juce::StringArray ("COMMAND_NOTE_INSERT|0,1,256,72,0,256"));
        const model::Note drawn (flute.getNoteList().getChild (0));
        EXPECT_TRUE (drawn.isPhantom());
        // A drawn note starts with velocity 100 but no sounding velocity of its own, so the
        // property has to be absent and not merely equal to 100.
        EXPECT_EQ (drawn.getVel(), 100);
        EXPECT_FALSE (drawn.getTree().hasProperty (ids::soundVel));
        EXPECT_EQ (drawn.getTree()[ids::phantomIdf].toString(), "1,256,256");
        EXPECT_FALSE (phantomTool().getAddPhantomNoteTool().isDrawing());
    }
}

TEST_F (NoteToolsTest, ThePhantomToolDrawsNothingOffTheGridAndErasesWithTheRightButton)
{
    makeScore();
    auto note = cello.addNote (1, 512, 50, 512, model::Note::phantomNote);
    show();
    // The velocity lane is one of the places tried below, so it must be shown and laid out before
    // a point in it is converted to the doc pane.
    tracker->showVelocityLanes();
    pump();
    rollTool().setActiveChild (phantomTool());
    auto& pane = tracker->getTrackCon (0).getPane();

    const juce::Component* places[] = { &pane.getRollPort().getKeyboard(), &pane.getVelCon() };
    for (const auto* place : places)
    {
        const auto at = docPane().getLocalPoint (place, juce::Point<float> (8.0f, 8.0f));
        move (docPane(), at);
        press (docPane(), at);
        drag (docPane(), at + juce::Point<float> (20.0f, 0.0f));
        release (docPane(), at + juce::Point<float> (20.0f, 0.0f));
    }
    EXPECT_EQ (flute.getNoteList().getNumChildren(), 0);
    // Looks for the insert command alone, because a gesture in these places may write other lines;
    // the outbox is then cleared so that they do not mix with the erase check.
    EXPECT_EQ (sentLines().joinIntoString ("\n").indexOf ("COMMAND_NOTE_INSERT"), -1) << sentLines().joinIntoString ("\n");
    clearOutbox();

    const auto b = box (note);
    // The steps are written out, not left to dragBy, so that the active child can be checked
    // between press and release: the eraser takes over just for the gesture and the drawing tool
    // returns after it.
    move (docPane(), b.getCentre());
    press (docPane(), b.getCentre(), true);
    EXPECT_TRUE (phantomTool().isActiveChild (phantomTool().getEraserTool()));
    drag (docPane(), b.getCentre() + juce::Point<float> (2.0f, 0.0f), true);
    release (docPane(), b.getCentre());
    EXPECT_TRUE (phantomTool().isActiveChild (phantomTool().getAddPhantomNoteTool()));
    // No NOTE_SOUND line comes first here, unlike with the pointer, since this tool hands the
    // right press on without a note editor.
    EXPECT_EQ (sentLines(), juce::StringArray ("NOTE_ERASE|1,1,C,512,50,512"));
    EXPECT_EQ (cello.getNoteList().getNumChildren(), 0);
}

//==============================================================================
TEST_F (NoteToolsTest, TheSampleScoresFluteAsTrackNotesText)
{
    loadSampleScore();
    const model::Track sampleFlute (score.findTrack (0));
    // The text is the track id, a #, then the bars parted by |. Within a bar the notes are parted
    // by semicolons, each as position, duration and pitch: 256,256,74 starts at 256, lasts 256 and
    // has pitch 74.
    EXPECT_EQ (model::serializeTrackNotesForHost (score, sampleFlute),
               "0#1:0,256,72;256,256,74;512,512,76|2:0,512,77;512,512,76|3:0,256,74;256,256,72;512,512,71|4:0,1024,72");
}

//==============================================================================
// Ten bars of 256 ticks (40 px each) and four tracks, the region over bars 4 to 8: the left
// strip is x 0 to 120, the right one x 320 to 400.
class RegionExpanderTest : public NoteToolsTest
{
protected:
    void makeTenBars (int regionFirst, int regionLast)
    {
        for (int id = 1; id <= 10; ++id)
        {
            score.getOrCreateBar (id);
            model::Bar (score.getBar (id)).setLength (256);
        }

        // A bar's position follows from the lengths before it, so the positions are worked out
        // from the first bar once the lengths are set and before anything is shown.
        model::recomputeBarPositionsFrom (score.getBarList().getChild (0));
        score.setActiveRegionBars (regionFirst, regionLast);
        for (int id = 0; id < 4; ++id)
            addTrack (id, 0xff3a7bd5);
        show();
    }

    ExpanderTool& expander() { return tracker->getDocPaneTool().getExpanderTool(); }

    // Whether every track pane and the tempo lane show the arrow on the given side.
    bool arrowsShown (HorizontalDirection side)
    {
        auto all = tracker->getTempoTray().getTempoLaneExpander().shown
                   && tracker->getTempoTray().getTempoLaneExpander().direction == side;
        for (size_t i = 0; i < tracker->getNumTrackCons(); ++i)
            all = all && tracker->getTrackCon (i).getPane().shown && tracker->getTrackCon (i).getPane().direction == side;
        return all;
    }

    // Not the opposite of arrowsShown: one pane left showing an arrow is enough to make this true,
    // so a false result proves that they are hidden everywhere.
    bool anyArrowShown()
    {
        auto any = tracker->getTempoTray().getTempoLaneExpander().shown;
        for (size_t i = 0; i < tracker->getNumTrackCons(); ++i)
            any = any || tracker->getTrackCon (i).getPane().shown;
        return any;
    }
};

TEST_F (RegionExpanderTest, AClickInAStripAsksForOneMoreBarOnThatSide)
{
    makeTenBars (4, 8);
    ASSERT_FLOAT_EQ (tracker->getTimePort().getRegionStartX(), 120.0f);
    ASSERT_FLOAT_EQ (tracker->getTimePort().getRegionEndX(), 320.0f);

    struct Case
    {
        const char* what;
        float x;
        HorizontalDirection side;
        const char* line;
    };
    for (const auto& k : { Case { "right strip", 360.0f, HorizontalDirection::right, "EXPAND_REGION|1,2,3|9|4-9" },
                           Case { "left strip", 60.0f, HorizontalDirection::left, "EXPAND_REGION|1,2,3|3|3-8" } })
    {
        SCOPED_TRACE (k.what);
        clearOutbox();
        move (docPane(), { k.x, 30.0f });
        EXPECT_TRUE (expander().isActive());
        EXPECT_TRUE (arrowsShown (k.side)) << "on every track pane and the tempo lane at once";
        press (docPane(), { k.x, 30.0f });
        release (docPane(), { k.x, 30.0f });
        // Pressed again without a move in between: the strip stays active and, as the region has
        // not changed, asks for the same bar again.
        press (docPane(), { k.x, 30.0f });
        release (docPane(), { k.x, 30.0f });
        EXPECT_EQ (sentLines(), juce::StringArray ({ k.line, k.line })) << "every press sends one message";
        EXPECT_EQ (score.getActiveRegion().start.barId, 4) << "the score changes with the host's answer only";

        // x 200 lies inside the region, between 120 and 320, so the expander lets go and takes its
        // arrows away.
        move (docPane(), { 200.0f, 30.0f });
        EXPECT_FALSE (expander().isActive());
        EXPECT_FALSE (anyArrowShown());
    }
}

TEST_F (RegionExpanderTest, ARegionFromTheFirstBarHasNoLeftStripArrowOrLine)
{
    makeTenBars (1, 8);
    move (docPane(), { 0.0f, 30.0f });
    move (docPane(), { 5.0f, 30.0f });
    press (docPane(), { 5.0f, 30.0f });
    release (docPane(), { 5.0f, 30.0f });

    EXPECT_FALSE (expander().isActive());
    EXPECT_FALSE (anyArrowShown());
    EXPECT_EQ (sentLines(), juce::StringArray());

    // The region starts at the first bar, so the left strip has no width and there is no layout to
    // return.
    EXPECT_FALSE (RegionExpander::layOut (HorizontalDirection::left, 100, tracker->getTimePort()).has_value());
    // Makes the expander active by hand, which the mouse cannot do here, so that the press reaches
    // its own check for a missing bar.
    expander().setDirection (HorizontalDirection::left);
    tracker->getDocPaneTool().setActiveChild (expander());
    press (docPane(), { 5.0f, 30.0f });
    release (docPane(), { 5.0f, 30.0f });
    EXPECT_EQ (sentLines(), juce::StringArray()) << "no bar before the first: no request";
}

TEST_F (RegionExpanderTest, TheArrowStandsTwentyPixelsFromTheRegionOrCentredInANarrowStrip)
{
    // Right: 200 px of score after the region (bars 9 and 10 at 640 ticks each).
    for (int id = 1; id <= 10; ++id)
    {
        score.getOrCreateBar (id);
        model::Bar (score.getBar (id)).setLength (id >= 9 ? 640 : 256);
    }
    model::recomputeBarPositionsFrom (score.getBarList().getChild (0));
    score.setActiveRegionBars (2, 8);
    for (int id = 0; id < 2; ++id)
        addTrack (id, 0xff3a7bd5);
    // Left: a first bar of 192 ticks is 30 px.
    model::Bar (score.getBar (1)).setLength (192);
    // The second pass is needed because shortening bar 1 moves the bars after it. Its 192 ticks
    // give 192 * 0.15625 = 30 px.
    model::recomputeBarPositionsFrom (score.getBarList().getChild (0));
    show();

    auto& port = tracker->getTimePort();
    const auto height = 120;
    const auto top = (height - 80) / 2;

    const auto right = RegionExpander::layOut (HorizontalDirection::right, height, port);
    ASSERT_TRUE (right.has_value());
    const auto a = (int) port.getRegionEndX();
    EXPECT_EQ (right->strip, juce::Rectangle<int> (a, 0, 200, height));
    EXPECT_EQ (right->baseTop, juce::Point<int> (a + 20, top));
    // The arrow is 20 px wide and 80 px high here: its base stands 20 px from the region, its tip
    // 20 px further out and half-way down. With a height of 120, top is (120 - 80) / 2 = 20.
    EXPECT_EQ (right->tip, juce::Point<int> (a + 40, top + 40));
    EXPECT_EQ (right->baseBottom, juce::Point<int> (a + 20, top + 80));

    const auto left = RegionExpander::layOut (HorizontalDirection::left, height, port);
    ASSERT_TRUE (left.has_value());
    const auto s = (int) port.getScoreStartX();
    EXPECT_EQ (left->strip, juce::Rectangle<int> (s, 0, 30, height));
    // The 30 px strip is too narrow for the usual arrow, so a narrower one is centred: (30 - 9) /
    // 2 = 10.5 puts the tip at 10 and the base at 10 + 9 = 19, mirrored to point left.
    EXPECT_EQ (left->baseTop, juce::Point<int> (s + 19, top)) << "9 px wide, 10.5 rounds to 10";
    EXPECT_EQ (left->tip, juce::Point<int> (s + 10, top + 40));
    EXPECT_EQ (left->baseBottom, juce::Point<int> (s + 19, top + 80));

    // Drawn on every pane: the strip's tint and the arrow's solid blue.
    move (docPane(), { (float) a + 150.0f, 30.0f });
    ASSERT_TRUE (arrowsShown (HorizontalDirection::right));
    pump();
    for (size_t row = 0; row < 2; ++row)
    {
        SCOPED_TRACE (row);
        auto& pane = tracker->getTrackCon (row).getPane();
        auto shown = pane.createComponentSnapshot (pane.getLocalBounds(), true, 1.0f);
        // Takes the same pane without the arrow as a reference, then restores the flag, which the
        // screenshot at the end of the test still needs.
        pane.shown = false;
        auto plain = pane.createComponentSnapshot (pane.getLocalBounds(), true, 1.0f);
        pane.shown = true;
        // Uses the pane's real height, which need not be the 120 passed to layOut above.
        const auto arrowTop = (pane.getHeight() - 80) / 2;

        // The strip's colour is laid over what is beneath it, so the expected pixel is blended
        // from the plain picture. At a + 150 it lies well clear of the arrow, which ends at a +
        // 40; the tolerance of 1 allows for rounding.
        const auto tinted = plain.getPixelAt (a + 150, 10).overlaidWith (juce::Colour (RegionExpander::stripColour));
        const auto strip = shown.getPixelAt (a + 150, 10);
        EXPECT_NEAR (strip.getRed(), tinted.getRed(), 1) << "the strip";
        EXPECT_NEAR (strip.getGreen(), tinted.getGreen(), 1);
        EXPECT_NEAR (strip.getBlue(), tinted.getBlue(), 1);
        // 5 px past the base at a + 20 and level with the tip, so the point lies inside the
        // triangle and away from its softened edges.
        EXPECT_EQ (pixelText (shown, a + 25, arrowTop + 40), "ff0071bc") << "inside the arrow";
        EXPECT_EQ (shown.getPixelAt (a - 5, 10), plain.getPixelAt (a - 5, 10)) << "the region untouched";
    }

    const auto image = tracker->createComponentSnapshot (tracker->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (saveScreenshotPng (image, "tracker-expander-arrows.png"));
}

} // namespace
} // namespace tsl::test
