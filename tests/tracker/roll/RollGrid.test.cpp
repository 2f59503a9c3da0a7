/*
 * Checks how a piano-roll grid places, paints and tracks the notes of one track. Each test adds
 * notes to the track, builds a port around it, then reads either the note objects' bounds or
 * pixels of a rendered image. Pixel expectations follow from one scale: 1024 ticks take 160 px
 * across and a pitch takes an 18 px row at zoom 1. Bounds are relative to the view, so they depend
 * on the vertical scroll of the port and on the horizontal scroll of the shared timePort. Most
 * expected colours are computed with the same JUCE colour calls rather than stored, while plain
 * background pixels are compared as exact text.
 */
#include "tracker/roll/RollTestSupport.h"

#include <gtest/gtest.h>

namespace tsl::test
{
namespace
{

using tracker::roll::RollGrid;
using tracker::roll::RollNote;

// Channels may differ by one from rounding in the blend.
void expectColourNear (juce::Colour actual, juce::Colour expected, const juce::String& what)
{
    const auto near = [] (int a, int b)
    { return std::abs (a - b) <= 1; };
    // All four channels go into a single expectation, so a failure prints both whole colours
    // instead of one number per channel.
    EXPECT_TRUE (near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
                 && near (actual.getBlue(), expected.getBlue()) && near (actual.getAlpha(), expected.getAlpha()))
        << what << ": " << actual.toDisplayString (true) << " instead of " << expected.toDisplayString (true);
}

// Every test starts with four bars and one opaque red track. Tests add their notes before making a
// port when they want the grid to build its objects from the track, and afterwards when they want
// to see it react to a change.
class RollGridTest : public RollTest
{
protected:
    RollGridTest()
    {
        // The bars come first so that the track is created in a score that already has bars 1 to
        // 4.
        addBars (4);
        track = addTrack (1, 0xffff0000);
    }

    // A port of 400 x height (its grid 380 wide) scrolled so that pitch 60 has its row at y 108.
    std::unique_ptr<tracker::roll::RollPort> makeScrolledPort (int height = 300)
    {
        auto port = makePort (track, 400, height);
        // 1098 is 61 rows of 18 px, so the row of pitch 66 starts exactly at y 0 and rows fall on
        // whole pixels.
        port->setScrollY (1098.0f);
        return port;
    }

    // Rows count down from pitch 127 at the top: pitch 60 is 67 rows down, 67 * 18 = 1206, less
    // the scroll of 1098 gives 108. It holds only for ports from makeScrolledPort at zoom 1.
    static float rowTop (int pitch) { return (float) (127 - pitch) * 18.0f - 1098.0f; }

    // Starts on an invalid tree because the real track can only be made in the constructor body,
    // once the bars exist.
    model::Track track { juce::ValueTree() };
};

// Ticks become pixels at 6.4 ticks each. The plain case is bar 2, so 1024 + 256 = 1280 ticks gives
// x 200, and its 256 ticks give a width of 40.
TEST_F (RollGridTest, NotesSitAtTheirPositionLengthAndPitch)
{
    struct Case
    {
        const char* name;
        int type;
        int barId;
        int pos;
        int dur;
        int soundDelta;
        bool useSoundDelta;
        int soundDur;
        bool useSoundDur;
        int pitch;
        juce::Rectangle<float> expected;
    };

    // A sound delta of 64 ticks adds 10 px, so 200 becomes 210 even with its flag off, whereas a
    // sound duration counts only with its flag on. Positions 16 and 48 land on 2.5 and 7.5 px,
    // which round to the even neighbours 2 and 8. A note of a missing bar loses its position too:
    // 512 would be 80 px, yet x is 0.
    const Case cases[] = {
        { "plain", 1, 2, 256, 256, 0, false, 0, false, 60, { 200, rowTop (60), 40, 18 } },
        { "sound delta added even when not used", 1, 2, 256, 256, 64, false, 0, false, 60, { 210, rowTop (60), 40, 18 } },
        { "sound duration", 1, 2, 256, 256, 0, false, 512, true, 61, { 200, rowTop (61), 80, 18 } },
        { "sound duration not used", 1, 2, 256, 256, 0, false, 512, false, 61, { 200, rowTop (61), 40, 18 } },
        { "phantom ignores sound delta", 2, 2, 256, 256, 64, true, 512, true, 62, { 200, rowTop (62), 40, 18 } },
        { "at least 3 pixels", 1, 1, 0, 1, 0, false, 0, false, 64, { 0, rowTop (64), 3, 18 } },
        { "missing bar at tick 0", 1, 99, 512, 256, 0, false, 0, false, 60, { 0, rowTop (60), 40, 18 } },
        { "half pixel to even (2.5)", 1, 1, 16, 256, 0, false, 0, false, 60, { 2, rowTop (60), 40, 18 } },
        { "half pixel to even (7.5)", 1, 1, 48, 256, 0, false, 0, false, 60, { 8, rowTop (60), 40, 18 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The track outlives the loop pass, so notes of the previous case must go or the check for
        // exactly one object would fail.
        track.clearNotes();
        auto note = track.addNote (c.barId, c.pos, c.pitch, c.dur, c.type);
        note.setSoundDelta (c.soundDelta);
        note.setUseSoundDelta (c.useSoundDelta);
        // A copied juce::ValueTree refers to the same data, so setting the property on this
        // temporary changes the note itself.
        juce::ValueTree (note.getTree()).setProperty (ids::soundDur, c.soundDur, nullptr);
        note.setUseSoundDur (c.useSoundDur);

        auto port = makeScrolledPort();
        auto& grid = port->getGrid();
        // A note of a missing bar is added later, as the host would send it.
        if (grid.getNumNoteObjects() == 0)
            grid.addNote (note.getTree());

        // Stops the case here if there is no object, since the next line indexes the first one.
        ASSERT_EQ (grid.getNumNoteObjects(), 1u);
        EXPECT_EQ (grid.getNoteObjects()[0]->getBounds(), c.expected);
    }
}

// Lightness runs linearly from 0.35 at velocity 127 to 0.90 at velocity 0, as 0.35 + 0.55 * (127 -
// velocity) / 127. Velocity 100 therefore gives the 27 / 127 in the table, and 64 gives 63 / 127.
TEST_F (RollGridTest, NoteFillFollowsTheVelocityInTheBaseColour)
{
    struct Case
    {
        const char* name;
        juce::uint32 trackColour;
        int type;
        bool useSoundVel;
        int soundVel;
        juce::uint32 base;
        float lightness;
    };

    // The phantom case uses a yellow track to show that its green base does not come from the
    // track colour.
    const Case cases[] = {
        { "loudest is darkest", 0xffff0000, 1, true, 127, 0xffff0000, 0.35f },
        { "velocity override off reads 64", 0xffff0000, 1, false, 0, 0xffff0000, 0.35f + 0.55f * 63.0f / 127.0f },
        { "silent is lightest", 0xffff0000, 1, true, 0, 0xffff0000, 0.90f },
        { "other hue", 0xff3366cc, 1, true, 100, 0xff3366cc, 0.35f + 0.55f * 27.0f / 127.0f },
        { "phantom is half-transparent green", 0xffffff00, 2, false, 127, 0xff003300, 0.35f + 0.55f * 63.0f / 127.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        track.clearNotes();
        track.setColor (c.trackColour);
        auto note = track.addNote (1, 512, 60, 512, c.type);
        // Differs from both the override and 64, so a fill that used this value would have the
        // wrong lightness and fail the case with the override off.
        note.setVel (10);
        note.setSoundVel (c.soundVel);
        note.setUseSoundVel (c.useSoundVel);

        auto port = makeScrolledPort();
        const auto image = paintGrid (port->getGrid());

        const auto base = juce::Colour (c.base);
        // Hue and saturation stay those of the base colour; only the lightness changes with
        // velocity.
        auto fill = juce::Colour::fromHSL (base.getHue(), base.getSaturationHSL(), c.lightness, 1.0f);

        if (c.type == 2)
            fill = fill.withAlpha ((juce::uint8) 0x80);

        // Inside the note (x 80..160, row 108..126), clear of its name and highlight.
        const auto expected = juce::Colour (0xffe6e6e6).overlaidWith (fill);
        expectColourNear (image.getPixelAt (140, 117), expected, "fill");
        // y 140 lies in the row of pitch 59, which spans 126 to 144 and is also a white key.
        EXPECT_EQ (pixelText (image, 140, 140), "ffe6e6e6") << "the row below is empty";
    }
}

// Compares every edge pixel exactly, without the tolerance used for fills. The expected image is
// the grid painted without the note, with the outline drawn over it by hand, so row colours and
// grid lines under the edge are included.
TEST_F (RollGridTest, NoteOutlineIsOnePixelLinesWithCornersJustOverHalfCovered)
{
    struct Case
    {
        const char* name;
        int pitch;
        int length;
    };

    // Over a white-key and a black-key row, long and as narrow as a note is drawn.
    const Case cases[] = {
        { "white-key row", 60, 512 },
        { "black-key row", 61, 512 },
        { "narrowest", 60, 1 },
        { "bar line under the end", 60, 1536 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        track.clearNotes();
        auto note = track.addNote (1, 512, c.pitch, c.length, model::Note::scoreNote);
        auto port = makeScrolledPort();
        const auto bounds = port->getGrid().getNoteObjects()[0]->getBounds();
        // The integer rectangle below stands in for the bounds, which is valid only if converting
        // loses no fraction.
        ASSERT_EQ (bounds, bounds.toNearestInt().toFloat()) << "whole pixels";
        const auto image = paintGrid (port->getGrid());

        // What lay under the note, with the outline on top as one-pixel lines between corner
        // pixels a little more than half covered (as the rounded rectangle's stroke covers them).
        note.setDeleteRequested (true);
        // The delete request keeps the note from being painted, so this second image holds just
        // the background. The image with the note has to be taken before the flag is set.
        auto expected = paintGrid (port->getGrid());
        const auto b = bounds.toNearestInt();
        {
            juce::Graphics g (expected);
            g.setColour (juce::Colour (0xcc000000));
            // Each line stops one pixel short of the corners. Otherwise the translucent black
            // would be blended there twice and come out too dark.
            g.fillRect (b.getX() + 1, b.getY(), b.getWidth() - 2, 1);
            g.fillRect (b.getX() + 1, b.getBottom() - 1, b.getWidth() - 2, 1);
            g.fillRect (b.getX(), b.getY() + 1, 1, b.getHeight() - 2);
            g.fillRect (b.getRight() - 1, b.getY() + 1, 1, b.getHeight() - 2);
            // 0xcc is 80% opaque, and 0.553 of that leaves the corners about 44% black.
            g.setColour (juce::Colour (0xcc000000).withMultipliedAlpha (0.553f));

            // getRight and getBottom lie one past the last pixel, so the right and lower corners
            // are moved back by one to fall inside the note.
            for (const auto& corner : { b.getTopLeft(), b.getTopRight().translated (-1, 0),
                                        b.getBottomLeft().translated (0, -1), b.getBottomRight().translated (-1, -1) })
                g.fillRect (corner.x, corner.y, 1, 1);
        }

        int outlinePixels = 0;

        for (int y = b.getY(); y < b.getBottom(); ++y)
        {
            for (int x = b.getX(); x < b.getRight(); ++x)
            {
                // Skips the interior, where the fill is; only the one-pixel ring is compared.
                if (b.reduced (1).contains (x, y))
                    continue;

                ++outlinePixels;
                EXPECT_EQ (pixelText (image, x, y), pixelText (expected, x, y)) << "at " << x << ", " << y;
            }
        }

        // Proves that the loop covered the whole ring. The four corners belong to two sides each,
        // hence the minus 4: an 80 x 18 note has 160 + 36 - 4 = 192 pixels.
        EXPECT_EQ (outlinePixels, 2 * b.getWidth() + 2 * b.getHeight() - 4);
    }
}

// The note is written at tick 0 but sounds 512 ticks later, so its object moves to x 80 while a
// translucent bar stays at the written place. The bar is lower than the row: y 117 is covered and
// y 111 is not.
TEST_F (RollGridTest, ShiftedScoreNoteShowsWhereItIsWritten)
{
    auto note = track.addNote (1, 0, 60, 256, model::Note::scoreNote);
    note.setSoundDelta (512);
    note.setUseSoundDelta (true);
    auto port = makeScrolledPort();
    const auto image = paintGrid (port->getGrid());

    const auto written = juce::Colour (0xffe6e6e6).overlaidWith (juce::Colour (0x66000000));
    expectColourNear (image.getPixelAt (20, 117), written, "written-position bar");
    EXPECT_EQ (pixelText (image, 20, 111), "ffe6e6e6") << "above the bar";
    EXPECT_EQ (port->getGrid().getNoteObjects()[0]->getBounds().getX(), 80.0f);
}

// The flag is set after the port was made, so the paint has to read it from the note at that time.
// What remains at the note's centre is the plain row colour.
TEST_F (RollGridTest, NoteWithDeleteRequestedIsNotDrawn)
{
    auto note = track.addNote (1, 512, 60, 512, model::Note::scoreNote);
    auto port = makeScrolledPort();
    note.setDeleteRequested (true);

    EXPECT_EQ (pixelText (paintGrid (port->getGrid()), 140, 117), "ffe6e6e6");
}

// In a view 80 px high, notes whose rows are wholly outside turn into 4 px markers, 2 px from the
// edge: y 2 at the top and 80 - 4 - 2 = 74 at the bottom. At 79 px they keep their ordinary rows,
// even out of sight.
TEST_F (RollGridTest, NotesOutOfViewBecomeMarkersInTheBands)
{
    // Scrolled to 1080: pitch 67 starts at y 0, pitch 66 at 18, pitch 62 at 90, pitch 70 at -54.
    const std::pair<int, float> cases[] = { { 70, 2.0f }, { 67, 0.0f }, { 66, 18.0f }, { 62, 74.0f } };

    // All notes share bar and position, so the note objects keep the order of adding and index i
    // below matches the case.
    for (const auto& [pitch, expectedY] : cases)
        track.addNote (1, 512, pitch, 512, model::Note::scoreNote);

    auto tall = makePort (track, 400, 80);
    tall->setScrollY (1080.0f);
    auto low = makePort (track, 400, 79);
    low->setScrollY (1080.0f);

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE ("pitch " + juce::String (cases[i].first));
        const auto markerOrRow = tall->getGrid().getNoteObjects()[i]->getBounds();
        EXPECT_FLOAT_EQ (markerOrRow.getY(), cases[i].second);
        // The two marker positions decide which height is expected; the other y values belong to
        // full rows.
        EXPECT_FLOAT_EQ (markerOrRow.getHeight(), cases[i].second == 2.0f || cases[i].second == 74.0f ? 4.0f : 18.0f);

        const auto row = low->getGrid().getNoteObjects()[i]->getBounds();
        EXPECT_FLOAT_EQ (row.getY(), (float) (127 - cases[i].first) * 18.0f - 1080.0f) << "no markers below 80 px";
        EXPECT_FLOAT_EQ (row.getHeight(), 18.0f);
    }

    const auto tallImage = paintGrid (tall->getGrid());
    // x 200 is past the note, which spans 80 to 160, so this reads the band itself and not the
    // marker.
    EXPECT_EQ (pixelText (tallImage, 200, 76), "ff000000") << "bottom band";
    const auto shade = juce::Colour (0xffff0000).withLightness (0.35f + 0.55f * 63.0f / 127.0f);
    expectColourNear (tallImage.getPixelAt (120, 76), shade, "marker of pitch 62");

    const auto lowImage = paintGrid (low->getGrid());
    // Beside the beat lines at x 120 and 200.
    EXPECT_EQ (pixelText (lowImage, 201, 76), "ffaca1b2") << "no band: the row of D#4";
    EXPECT_EQ (pixelText (lowImage, 121, 76), "ffaca1b2") << "no marker";
}

// Objects are sorted by bar first and keep the track's order within a bar, so the note added first
// ends up last. The note of bar 99, which does not exist, gets no object.
TEST_F (RollGridTest, NoteObjectsFollowBarsThenListOrder)
{
    auto inBar2 = track.addNote (2, 0, 60, 256, model::Note::scoreNote);
    auto inBar1 = track.addNote (1, 0, 61, 256, model::Note::scoreNote);
    auto noTrackBar = track.addNote (99, 0, 62, 256, model::Note::scoreNote);
    auto alsoInBar1 = track.addNote (1, 256, 63, 256, model::Note::phantomNote);

    auto port = makeScrolledPort();
    auto& grid = port->getGrid();

    ASSERT_EQ (grid.getNumNoteObjects(), 3u);
    EXPECT_EQ (grid.getNoteObjects()[0]->getNote(), inBar1.getTree());
    EXPECT_EQ (grid.getNoteObjects()[1]->getNote(), alsoInBar1.getTree());
    EXPECT_EQ (grid.getNoteObjects()[2]->getNote(), inBar2.getTree());
    EXPECT_EQ (grid.findNoteObject (noTrackBar.getTree()), nullptr);
    EXPECT_EQ (grid.getNoteObjects()[1]->getBaseColour(), 0xff003300u);
    EXPECT_EQ (grid.getNoteObjects()[0]->getBaseColour(), 0xffff0000u);
    // The grid's component tree must hold one child per note object, with none left for the
    // skipped note.
    EXPECT_EQ (grid.getRoot().getChildren().size(), 3u);
}

TEST_F (RollGridTest, SelectionIsCollectedAndCleared)
{
    for (int i = 0; i < 4; ++i)
        track.addNote (1, i * 128, 60 + i, 128, model::Note::scoreNote);

    auto port = makeScrolledPort();
    auto& grid = port->getGrid();
    const auto& notes = grid.getNoteObjects();
    // Selected in reverse, so that the check below shows the selection following object order and
    // not the order of selecting.
    model::Note (notes[3]->getNote()).setSelected (true);
    model::Note (notes[1]->getNote()).setSelected (true);

    grid.collectSelection();
    ASSERT_EQ (grid.getSelectionCount(), 2u);
    EXPECT_EQ (grid.getSelection()[0], notes[1].get());
    EXPECT_EQ (grid.getSelection()[1], notes[3].get());

    // Empties the grid's list and also resets the flag on every note, so a later collectSelection
    // would find nothing.
    grid.deselectAll();
    EXPECT_EQ (grid.getSelectionCount(), 0u);

    for (const auto& noteObject : notes)
        EXPECT_FALSE (model::Note (noteObject->getNote()).getSelected());
}

// Notes change while the port exists, and the object list, the selection and the root's children
// must all follow without the grid being rebuilt.
TEST_F (RollGridTest, AddedAndRemovedNotesKeepTheNoteObjectsInStep)
{
    auto first = track.addNote (1, 0, 60, 256, model::Note::scoreNote);
    auto port = makeScrolledPort();
    auto& grid = port->getGrid();
    // Paints once before the changes, so they reach a grid that has already been painted.
    paintGrid (grid);

    auto second = track.addNote (1, 512, 62, 256, model::Note::scoreNote);
    auto third = track.addNote (2, 0, 64, 256, model::Note::scoreNote);
    ASSERT_EQ (grid.getNumNoteObjects(), 3u);
    EXPECT_EQ (grid.getNoteObjects()[2]->getNote(), third.getTree());
    EXPECT_EQ (grid.getRoot().getChildren().size(), 3u);

    second.setSelected (true);
    first.setSelected (true);
    grid.collectSelection();
    ASSERT_EQ (grid.getSelectionCount(), 2u);

    // collectSelection is not called again after this, so the removal itself has to drop the
    // object from the selection.
    track.removeNote (second.getTree());
    EXPECT_EQ (grid.getNumNoteObjects(), 2u);
    EXPECT_EQ (grid.findNoteObject (second.getTree()), nullptr);
    ASSERT_EQ (grid.getSelectionCount(), 1u) << "the removed note left the selection";
    EXPECT_EQ (grid.getSelection()[0]->getNote(), first.getTree());
    EXPECT_EQ (grid.getRoot().getChildren().size(), 2u);
    paintGrid (grid);
    EXPECT_EQ (grid.getLastPaintedNoteCount(), 2u);

    // Emptying the whole track takes the note list away with its notes.
    track.clearAll();
    EXPECT_EQ (grid.getNumNoteObjects(), 0u);
    EXPECT_EQ (grid.getSelectionCount(), 0u);
    EXPECT_TRUE (grid.getRoot().getChildren().empty());
}

// Painting must cost what is visible, not what the track holds. The count of painted notes is
// compared with a plain scan over all objects after each kind of change that could leave a lookup
// by position out of date.
TEST_F (RollGridTest, PaintVisitsOnlyTheBarsAndNotesInTheClip)
{
    // The thousand bars replace the fixture's four, and track is reassigned so that the notes go
    // to the new track.
    score.clear();
    addBars (1000);
    track = addTrack (1, 0xffff0000);

    for (int bar = 1; bar <= 1000; ++bar)
        for (int i = 0; i < 8; ++i)
            track.addNote (bar, i * 128, 40 + (bar + i) % 48, 128, model::Note::scoreNote);

    auto port = makeScrolledPort();
    auto& grid = port->getGrid();
    // The scroll is in ticks: 100 bars of 1024 put the start of bar 101 at x 0.
    timePort.setScrollX (100.0f * 1024.0f, false);

    // Only horizontal overlap is counted, as notes above or below the view count as painted too.
    // The limits reach 8 px left and 2 px right of the 380 px grid. With 20 px notes that gives 20
    // starting from x 0 to 380, plus the last of bar 100, which ends at x 0: 21.
    const auto countMeeting = [&grid] (float left, float right)
    {
        size_t count = 0;

        for (const auto& noteObject : grid.getNoteObjects())
        {
            const auto r = noteObject->getBounds();

            if (r.getRight() > left && r.getX() < right)
                ++count;
        }

        return count;
    };

    paintGrid (grid);
    // 380 px of 160-px bars: bars 101 to 103, and bar 100 whose end touches the left edge.
    EXPECT_EQ (grid.getLastPaintedBarCount(), 4u);
    EXPECT_EQ (grid.getLastPaintedNoteCount(), countMeeting (-8.0f, 382.0f));
    EXPECT_LT (grid.getLastPaintedNoteCount(), 30u);

    // A note moved into view is found there at the next paint, and one removed is gone.
    auto far = model::Note (track.getNoteList().getChild (0));
    // Moves the note from bar 1 to the start of bar 102, at x 160, so the count rises by one.
    far.setBarId (102);
    paintGrid (grid);
    EXPECT_EQ (grid.getLastPaintedNoteCount(), countMeeting (-8.0f, 382.0f));

    track.removeNote (far.getTree());
    paintGrid (grid);
    EXPECT_EQ (grid.getLastPaintedNoteCount(), countMeeting (-8.0f, 382.0f));

    // A long note starting far to the left still reaches into view.
    auto longNote = track.addNote (90, 0, 70, 20 * 1024, model::Note::scoreNote);
    paintGrid (grid);
    EXPECT_EQ (grid.getLastPaintedNoteCount(), countMeeting (-8.0f, 382.0f));
    juce::ignoreUnused (longNote);

    // Bars that move take their notes with them.
    score.setBarLength (1, 2048);
    paintGrid (grid);
    EXPECT_EQ (grid.getLastPaintedNoteCount(), countMeeting (-8.0f, 382.0f));
}

// The preview span lives in the note object: it changes bounds and painting at once, but reaches
// the model only through applyPreviewSpan. Capturing starts from the note's own bar and length.
TEST_F (RollGridTest, EditedNoteIsDrawnAtItsPreviewSpan)
{
    auto note = track.addNote (1, 0, 60, 256, model::Note::scoreNote);
    auto port = makeScrolledPort();
    auto& noteObject = *port->getGrid().getNoteObjects()[0];

    noteObject.captureNoteSpan();
    EXPECT_TRUE (noteObject.isEdited());
    EXPECT_EQ (noteObject.getPreviewBarId(), 1);
    EXPECT_EQ (noteObject.getPreviewLength(), 256);

    // A length of 0 is raised to 1, so a preview cannot become empty.
    noteObject.setPreviewSpan (3, 256, 0);
    EXPECT_EQ (noteObject.getPreviewLength(), 1);
    noteObject.setPreviewSpan (3, 256, 512);
    // Bar 3 starts at tick 2048; with 256 more that is 2304 ticks or x 360, and 512 ticks are 80
    // px wide.
    EXPECT_EQ (noteObject.getBounds(), juce::Rectangle<float> (360, rowTop (60), 80, 18));

    // Scrolling by 2048 ticks shifts the span 320 px left, to x 40 to 120, which brings x 70
    // inside it.
    timePort.setScrollX (2048.0f, false);
    const auto image = paintGrid (port->getGrid());
    expectColourNear (image.getPixelAt (70, 117), juce::Colour (0xffff0000).withLightness (0.35f + 0.55f * 63.0f / 127.0f),
                      "preview span drawn");

    noteObject.applyPreviewSpan();
    // The length goes to the sound duration and the position to the sound delta, with its flag
    // switched on. The note's written position is 0, so the delta equals the preview position of
    // 256.
    EXPECT_EQ (note.getSoundDur(), 512);
    EXPECT_TRUE (note.getUseSoundDelta());
    EXPECT_EQ (note.getSoundDelta(), 256);
    EXPECT_EQ (note.getBarId(), 1) << "the preview bar is not written";

    noteObject.clearEdited();
    EXPECT_FALSE (noteObject.isEdited());
}

// Counts wheel events that reach the parent. JUCE's default handler passes them upwards, so a
// count of 0 shows that the grid kept the event.
class WheelCounter : public juce::Component
{
public:
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
    int wheels = 0;
};

// The step is the view height divided by the zoom and by 5: 300 / 0.75 / 5 = 80. For 265 at zoom 2
// it is 26.5, which rounds to the even 26. Without vertical movement the grid scrolls down, and
// with ctrl or shift it stays put yet still keeps the event.
TEST_F (RollGridTest, WheelScrollsByAFifthOfTheView)
{
    struct Case
    {
        const char* name;
        float zoom;
        int height;
        float deltaY;
        juce::ModifierKeys mods;
        float expected;
    };

    const Case cases[] = {
        { "up", 1.0f, 300, 0.5f, {}, 1000.0f - 60.0f },
        { "down", 1.0f, 300, -0.5f, {}, 1000.0f + 60.0f },
        { "horizontal only scrolls down", 1.0f, 300, 0.0f, {}, 1000.0f + 60.0f },
        { "zoom 0.75", 0.75f, 300, -0.5f, {}, 1000.0f + 80.0f },
        { "half step rounds to even", 2.0f, 265, -0.5f, {}, 1000.0f + 26.0f },
        { "ctrl leaves it", 1.0f, 300, 0.5f, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier), 1000.0f },
        { "shift leaves it", 1.0f, 300, 0.5f, juce::ModifierKeys (juce::ModifierKeys::shiftModifier), 1000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Set in every case and before the port is made, because the state is shared and would
        // otherwise carry over the previous zoom.
        trackerState.setProperty (ids::verticalZoom, c.zoom, nullptr);
        WheelCounter parent;
        auto port = makePort (track, 400, c.height);
        parent.addAndMakeVisible (*port);
        port->setScrollY (1000.0f);
        auto& grid = port->getGrid();

        grid.mouseWheelMove (wheelEventFor (grid, c.mods), wheelDelta (c.deltaY));

        EXPECT_FLOAT_EQ (port->getScrollY(), c.expected);
        EXPECT_EQ (parent.wheels, 0) << "the wheel stays with the grid";
    }
}

} // namespace
} // namespace tsl::test
