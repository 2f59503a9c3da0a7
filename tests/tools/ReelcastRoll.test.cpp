/*
 * Checks how a score becomes a piano roll: positions, colours, labels, lit keys and finally
 * pixels. Apart from the link arithmetic, the tests load JSON into a score, put a ScoreView on it
 * and an RclRollPort on the view; the port holds the keyboard at the left and the canvas beside
 * it. The port derives its geometry from its size, so a size is set before positions or pixels are
 * checked. Later changes are made to the score alone, and view, port and highlighter must pick
 * them up from there.
 */
#include "support/GuiTestSupport.h"
#include "tools/ReelcastTestSupport.h"

#include "tools/reelcast/RclNoteHighlighter.h"
#include "tools/reelcast/RclRollPort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
namespace rclIds = rcl::ids;
namespace rc = tsl::test::reelcast;
using tsl::test::pixelText;

class ReelcastRoll : public tsl::test::GuiTest
{
protected:
    // Paints the component with its children into an image of its own size, so pixel coordinates
    // equal component coordinates. A size of 0 is raised to 1 because an image needs at least one
    // pixel each way.
    juce::Image paint (juce::Component& component)
    {
        auto image = tsl::test::makeCanvas (juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()));
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
        return image;
    }
};

// Walks from the first staff to its first bar and on to the note at the index. A ValueTree is a
// handle to shared data, so the result is the live node: a change to it or its parent reaches the
// score's listeners. A missing step yields an invalid tree, not a crash.
juce::ValueTree firstStaffNote (rcl::Score& score, int index)
{
    return score.getTree().getChildWithName (rclIds::STAFF_LIST).getChild (0).getChildWithName (rclIds::STAFF_BAR_LIST).getChild (0).getChildWithName (rclIds::NOTE_LIST).getChild (index);
}
} // namespace

TEST_F (ReelcastRoll, LaysOutKeyboardCanvasAndRowsFromThePortSize)
{
    // The keyboard takes 15 percent of the width, rounded and capped at 200: 570 gives 85.5 and so
    // 86, while 2000 would give 300 and stops at 200. The height is split into 28 rows, so 560 /
    // 28 = 20. A height of 0 gives rows of 0.
    const struct
    {
        int width, height;
        int keyboardWidth;
        float rowHeight;
    } cases[] = {
        { 1000, 560, 150, 20.0f },
        { 2000, 560, 200, 20.0f },
        { 640, 360, 96, 12.857143f },
        { 570, 564, 86, 20.142857f },
        { 10, 0, 2, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        rcl::ScoreView view (rc::loadScore (rc::score (rc::fourBars(), {})));
        RclRollPort port (view);
        port.setSize (c.width, c.height);
        EXPECT_EQ (port.getKeyboard().getBounds(), juce::Rectangle<int> (0, 0, c.keyboardWidth, c.height));
        EXPECT_EQ (port.getCanvas().getBounds(), juce::Rectangle<int> (c.keyboardWidth, 0, c.width - c.keyboardWidth, c.height));
        EXPECT_FLOAT_EQ (port.getRowHeight(), c.rowHeight);
    }
}

TEST_F (ReelcastRoll, WithoutNotesTheRowOfPitch65StartsAtTheMiddle)
{
    // The odd heights show that the middle is a whole pixel: 561 gives 280, not 280.5, and 101
    // gives 50.
    for (const auto height : { 360, 560, 564, 561, 101 })
    {
        SCOPED_TRACE (height);
        rcl::ScoreView view (rc::loadScore (rc::score (rc::fourBars(), {})));
        RclRollPort port (view);
        port.setSize (640, height);
        EXPECT_NEAR (port.getPitchY (65), static_cast<float> (height / 2), 1.0e-3f);
        EXPECT_NEAR (port.getPitchY (64) - port.getPitchY (65), port.getRowHeight(), 1.0e-3f) << "higher pitches above";
    }
}

TEST_F (ReelcastRoll, NotesAreCentredOnTheirMeanPitch)
{
    // C5 and E5: mean 74, so the row of pitch 75 starts at the middle.
    rcl::ScoreView view (rc::loadScore (rc::score (rc::fourBars(), { rc::staff (1, { rc::staffBar (1, { rc::note ("C5"), rc::note ("E5", 256) }) }) })));
    RclRollPort port (view);
    port.setSize (640, 360);
    // C5 is 72 and E5 is 76. The row just above the mean has its top edge at half the height, 360
    // / 2 = 180. The empty roll, with pitch 65 there, is thus laid out as if the mean were 64.
    EXPECT_NEAR (port.getPitchY (75), 180.0f, 1.0e-3f);
}

TEST_F (ReelcastRoll, ThePlaybackPositionScrollsThePlayLine)
{
    auto score = rc::loadScore (rc::score (rc::fourBars(), {}));
    rcl::ScoreView view (score);
    RclRollPort port (view);
    port.setSize (570, 564);

    // A position is the start of its bar plus the offset, with bars of 1024 ticks: bar 2 at 128 is
    // 1024 + 128 = 1152. Bar 9 does not exist, so its offset counts from the end of the fourth
    // bar: 4096 + 5 = 4101.
    const struct
    {
        int bar, pos;
        double ticks;
    } cases[] = { { 2, 128, 1152.0 }, { 1, 0, 0.0 }, { 4, 1000, 4072.0 }, { 9, 5, 4101.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bar) + ":" + juce::String (c.pos));
        rc::setPosition (score, c.bar, c.pos);
        EXPECT_DOUBLE_EQ (view.getScrollTicks(), c.ticks);
        EXPECT_FLOAT_EQ (port.getCanvas().ticksToX (c.ticks), 300.0f) << "the position sits under the play line";
    }
}

TEST_F (ReelcastRoll, NotesAreColouredAndLabelledByTheirDegreeInTheKey)
{
    // The degree is the number of semitones above the key's tonic, whatever the octave: C5 in A is
    // 3 above, just like Eb4 in C, so both are "Mib". An unknown key counts as C. A note name that
    // cannot be read, or whose octave is too big for an int, ends up as "Do" in C.
    const struct
    {
        const char* key;
        const char* name;
        const char* colour;
        const char* label;
    } cases[] = {
        { "C", "C0", "ffff0000", "Do" },
        { "C", "C4", "ffff0000", "Do" },
        { "C", "E4", "ffe4ed00", "Mi" },
        { "C", "Eb4", "ffffcc00", "Mib" },
        { "G", "F#5", "ffd60093", "Ti" },
        { "G", "G2", "ffff0000", "Do" },
        { "F", "Bb3", "ff81d700", "Fa" },
        { "D", "C#6", "ffd60093", "Ti" },
        { "Eb", "D4", "ffd60093", "Ti" },
        { "A", "C5", "ffffcc00", "Mib" },
        { "Zz", "D4", "ffdb7b00", "Re" },
        { "C", "?", "ffff0000", "Do" },
        { "C", "C99999999999", "ffff0000", "Do" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.key) + " + " + c.name);
        auto score = rc::loadScore (rc::score ({ rc::bar (1, 1024, 0, c.key) }, { rc::staff (1, { rc::staffBar (1, { rc::note (c.name) }) }) }));
        rcl::ScoreView view (score);
        RclRollPort port (view);
        // The colour is stored in the score as hex text with alpha first, while the label belongs
        // to the canvas's rectangle. Both have to come from the same degree.
        EXPECT_EQ (firstStaffNote (score, 0)[rclIds::color].toString(), c.colour);
        ASSERT_EQ (port.getCanvas().getNoteRects().size(), 1u);
        EXPECT_EQ (port.getCanvas().getNoteRects()[0]->getLabel(), c.label);
    }
}

TEST_F (ReelcastRoll, ANoteWhoseBarIsMissingHasNoColourAndNoLabel)
{
    // The staff has a bar 7 but the score lists only bar 1, so there is no key to measure the note
    // against. The note still gets a rectangle, only without a degree.
    auto score = rc::loadScore (rc::score ({ rc::bar (1, 1024, 0) }, { rc::staff (1, { rc::staffBar (7, { rc::note ("E4") }) }) }));
    rcl::ScoreView view (score);
    RclRollPort port (view);
    port.setSize (640, 360);

    EXPECT_FALSE (firstStaffNote (score, 0).hasProperty (rclIds::color));
    EXPECT_EQ (port.getCanvas().getNoteRects()[0]->getLabel(), "");
    EXPECT_FALSE (port.getCanvas().getNoteRects()[0]->getSolfegePitch().has_value());
    // The image is not looked at: painting just has to cope with a note that has neither colour
    // nor degree.
    paint (port);
}

TEST_F (ReelcastRoll, LinksShowTheSemitonesBetweenConsecutiveNotes)
{
    // The result is the distance without its sign, modulo 12. C4 to E5 is 16 semitones and gives
    // 4, C4 to D6 is 26 and gives 2, and a full octave gives 0, the same as a repeated note.
    const struct
    {
        const char* from;
        const char* to;
        int semitones;
    } cases[] = {
        { "C4", "Eb4", 3 },
        { "Eb4", "C4", 3 },
        { "C4", "C4", 0 },
        { "C4", "C5", 0 },
        { "C5", "C4", 0 },
        { "C4", "G4", 7 },
        { "C4", "E5", 4 },
        { "B3", "C4", 1 },
        { "C4", "A3", 3 },
        { "C4", "D6", 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " -> " + c.to);
        EXPECT_EQ (RclRollCanvas::getLinkSemitones (music::Pitch::fromName (c.from), music::Pitch::fromName (c.to)), c.semitones);
    }
}

TEST_F (ReelcastRoll, AMinorThirdGetsALinkDiscAndAnOctaveNone)
{
    // One note a second: the notes are 256 pixels long at zoom 0.5 over 512-tick notes.
    const auto build = [] (const char* second)
    {
        return rc::loadScore (rc::score (rc::fourBars(), { rc::staff (1, { rc::staffBar (1, { rc::note ("C4", 0, 512), rc::note (second, 512, 512) }) }) }));
    };

    for (const auto& [second, disc] : { std::pair { "Eb4", true }, std::pair { "C5", false }, std::pair { "C4", false } })
    {
        SCOPED_TRACE (second);
        auto score = build (second);
        rcl::ScoreView view (score);
        view.setHorizontalZoom (0.5);
        RclRollPort port (view);
        port.setSize (640, 360);
        // Both notes and the link between them inside the canvas.
        rc::setPosition (score, 1, 400);

        const auto& notes = port.getCanvas().getNoteRects();
        const auto from = notes[0]->getBounds();
        const auto to = notes[1]->getBounds();
        const auto r = port.getRowHeight();

        const auto image = paint (port.getCanvas());
        const auto pixelAt = [&image] (juce::Point<float> p)
        { return pixelText (image, static_cast<int> (std::floor (p.x)), static_cast<int> (std::floor (p.y))); };
        // The link runs from an eighth of a row inside the first note's right end to an eighth
        // inside the second's left end. The quarter point tests the line where the disc in the
        // middle does not cover it.
        const juce::Point<float> a (from.getRight() - r / 8.0f, from.getCentreY());
        const juce::Point<float> b (to.getX() + r / 8.0f, to.getCentreY());
        const auto quarter = a + (b - a) * 0.25f;
        const auto middle = (a + b) / 2.0f;

        if (disc)
        {
            EXPECT_EQ (pixelAt (quarter), "ff999999") << "the link's light line";
            // Three tenths of a row is about 4 pixels here, so the sample lies off the disc's
            // centre but still within the ring.
            EXPECT_EQ (pixelAt (middle - juce::Point<float> (r * 0.3f, 0.0f)), "ffffffff") << "the disc inside its ring";
        }
        else
        {
            EXPECT_NE (pixelAt (quarter), "ff999999");
        }
    }
}

TEST_F (ReelcastRoll, OnlyTheFirstStaffIsDrawnAndLyricsBelowTheNoteBeforeMoveRight)
{
    // The second staff has notes of its own, so a canvas that drew both staves would report five
    // notes, not three.
    auto score = rc::loadScore (rc::score (
        rc::fourBars(),
        { rc::staff (1, { rc::staffBar (1, { rc::note ("E4", 0), rc::note ("C4", 256), rc::note ("G4", 512) },
                                        { rc::lyric ("la", 0), rc::lyric ("lo", 256), rc::lyric ("li", 512), rc::lyric ("lu", 900) }) }),
          rc::staff (2, { rc::staffBar (1, { rc::note ("C3"), rc::note ("D3", 256) }) }) }));
    rcl::ScoreView view (score);
    RclRollPort port (view);
    port.setSize (640, 360);

    const auto& canvas = port.getCanvas();
    ASSERT_EQ (canvas.getNoteRects().size(), 3u);
    ASSERT_EQ (canvas.getLyricRects().size(), 4u);
    EXPECT_EQ (canvas.getObjects().size(), 7u);

    // A lyric takes the pitch of the last note at or before it, so the one at 900 still belongs to
    // the G4 at 512. Only C4 (60) is lower than the note before it, E4 (64), and its text moves
    // right by 10. The rectangles themselves are not shifted: they keep a width of 200 and start
    // two rows above the note's row.
    const struct
    {
        int pitch;
        float shift;
    } expected[] = { { 64, 0.0f }, { 60, 10.0f }, { 67, 0.0f }, { 67, 0.0f } };
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (static_cast<int> (i));
        const auto& lyricRect = *canvas.getLyricRects()[i];
        EXPECT_EQ (lyricRect.getPitch(), expected[i].pitch);
        EXPECT_FLOAT_EQ (lyricRect.getTextShift(), expected[i].shift);
        EXPECT_FLOAT_EQ (lyricRect.getBounds().getWidth(), 200.0f);
        EXPECT_FLOAT_EQ (lyricRect.getY(), port.getPitchY (expected[i].pitch) - 2.0f * port.getRowHeight());
    }
}

TEST_F (ReelcastRoll, ThePlayLineIsDrawnOverNotesAndLinksOnEveryRow)
{
    // Notes under the play line, with a link across it.
    auto score = rc::loadScore (rc::score (rc::fourBars(), { rc::staff (1, { rc::staffBar (1, { rc::note ("C4", 0, 200), rc::note ("Eb4", 300, 512), rc::note ("G4", 400, 600) }) }) }));
    rcl::ScoreView view (score);
    RclRollPort port (view);
    port.setSize (570, 564);
    // Tick 250 falls between the end of C4 at 200 and the start of Eb4 at 300, so the link between
    // them has to cross the play line.
    rc::setPosition (score, 1, 250);

    const auto image = paint (port);
    // The image shows the whole port, keyboard included, so canvas positions need the canvas's
    // left edge added.
    const auto canvasX = port.getCanvas().getX();
    for (auto y = 0; y < 564; ++y)
        for (auto x = 300; x <= 302; ++x)
            ASSERT_EQ (pixelText (image, canvasX + x, y), "ff21ed15") << x << "," << y;
    EXPECT_NE (pixelText (image, canvasX + 303, 10), "ff21ed15");
    EXPECT_NE (pixelText (image, canvasX + 299, 10), "ff21ed15");
}

TEST_F (ReelcastRoll, SoundingNotesLightTheirKeysInTheFirstStaffsColour)
{
    // E4 in both staves (yellow "Mi" in C, green "Do" in E), G4 only in the second.
    auto score = rc::loadScore (rc::score ({ rc::bar (1, 1024, 0, "C"), rc::bar (2, 1024, 2000, "C") },
                                           { rc::staff (1, { rc::staffBar (1, { rc::note ("E4", 0, 512) }) }),
                                             rc::staff (2, { rc::staffBar (1, { rc::note ("E4", 0, 512), rc::note ("G4", 0, 512) }) }) }));
    // The second staff is not drawn, so its notes get their colours from here.
    auto secondStaffNotes = score.getTree().getChildWithName (rclIds::STAFF_LIST).getChild (1).getChildWithName (rclIds::STAFF_BAR_LIST).getChild (0).getChildWithName (rclIds::NOTE_LIST);
    // These colours differ from the one the first staff's E4 gets, so the lit key tells which
    // staff won.
    secondStaffNotes.getChild (0).setProperty (rclIds::color, "ff00ff00", nullptr);
    secondStaffNotes.getChild (1).setProperty (rclIds::color, "ff0000ff", nullptr);

    rcl::ScoreView view (score);
    RclRollPort port (view);
    port.setSize (640, 360);
    // Knows only the score, and so does the keyboard's side: the sounding notes travel through the
    // score. It has to exist before the position changes, since that change is what lights the
    // keys.
    rcl::ScorePlaybackNoteHighlighter highlighter (score);

    rc::setPosition (score, 1, 100);
    auto& keyboard = port.getKeyboard();
    // Tick 100 is inside all three notes, which run from 0 to 512. E4 sounds in both staves and
    // keeps the first staff's colour; G4 sounds in the second alone and takes its colour from
    // there.
    const std::map<int, juce::uint32> lit { { 64, 0xffe4ed00 }, { 67, 0xff0000ff } };
    EXPECT_EQ (keyboard.getLitKeys(), lit);

    const auto image = paint (port);
    // Seven white keys share the twelve rows of an octave, so a white key is 12/7 rows high and
    // its middle lies 6/7 of a row below its top. With rows of 12.857 pixels that is about 11
    // pixels down.
    const auto keyMiddle = [&] (int pitch)
    { return juce::roundToInt (keyboard.getWhiteKeyTop (pitch) + port.getRowHeight() * 6.0f / 7.0f); };
    // Right of the black keys, inside the white keys' stroke.
    EXPECT_EQ (pixelText (image, 85, keyMiddle (64)), "ffe4ed00");
    EXPECT_EQ (pixelText (image, 85, keyMiddle (67)), "ff0000ff");
    EXPECT_EQ (pixelText (image, 85, keyMiddle (65)), "ffeeeeee");

    // Nothing sounds in bar 2, so moving there must put out both keys without a separate reset.
    rc::setPosition (score, 2, 0);
    EXPECT_TRUE (keyboard.getLitKeys().empty());
}

TEST_F (ReelcastRoll, BadSizesAndEmptyScoresDrawNothingAndAssertNothing)
{
    // From no score at all, through one without bars and one with zero lengths, to an unreadable
    // key with negative note times. Each is combined with each size below.
    const juce::var scores[] = {
        juce::var(),
        rc::score ({}, {}),
        rc::score ({ rc::bar (1, 0, 0) }, { rc::staff (1, { rc::staffBar (1, { rc::note ("C4", 0, 0) }) }) }),
        rc::score (rc::fourBars ("not a key"), { rc::staff (1, { rc::staffBar (1, { rc::note ("C4", -50, -10) }) }) }),
    };
    const juce::Rectangle<int> sizes[] = { { 0, 0, 0, 0 }, { 0, 0, 640, 0 }, { 0, 0, 0, 360 }, { 0, 0, -5, -5 }, { 0, 0, 1, 1 }, { 0, 0, 640, 360 } };

    for (const auto& json : scores)
    {
        for (const auto& size : sizes)
        {
            SCOPED_TRACE (juce::JSON::toString (json, true) + " " + size.toString());
            auto score = rc::loadScore (json);
            rcl::ScoreView view (score);
            // A zoom of 0 squeezes every length to nothing, which would break code that divides by
            // it.
            view.setHorizontalZoom (0.0);
            RclRollPort port (view);
            port.setBounds (size);
            rc::setPosition (score, 1, 0);
            // The canvas has a fixed size because the port's own may be empty. There is no
            // comparison: constructing, moving and painting only have to get through.
            auto image = tsl::test::makeCanvas (64, 64);
            juce::Graphics g (image);
            port.paintEntireComponent (g, true);
        }
    }
}

TEST_F (ReelcastRoll, AScoreChangeRebuildsAndRecentres)
{
    auto score = rc::loadScore (rc::score (rc::fourBars(), { rc::staff (1, { rc::staffBar (1, { rc::note ("C4") }) }) }));
    rcl::ScoreView view (score);
    RclRollPort port (view);
    port.setSize (640, 360);
    // One C4 has the mean 60, so the row of 61 starts at the middle.
    EXPECT_NEAR (port.getPitchY (61), 180.0f, 1.0e-3f);

    auto notes = firstStaffNote (score, 0).getParent();
    // A tree node can have only one parent, so the C6 is copied out of its helper score before it
    // is added here.
    notes.appendChild (rcl::Score (rc::loadScore (rc::score ({}, { rc::staff (1, { rc::staffBar (1, { rc::note ("C6") }) }) }))).getTree().getChildWithName (rclIds::STAFF_LIST).getChild (0).getChildWithName (rclIds::STAFF_BAR_LIST).getChild (0).getChildWithName (rclIds::NOTE_LIST).getChild (0).createCopy(), nullptr);
    // The listeners run within appendChild, so the new rectangle is there at once and no message
    // loop has to be pumped.
    EXPECT_EQ (port.getCanvas().getNoteRects().size(), 2u);
    EXPECT_NEAR (port.getPitchY (73), 180.0f, 1.0e-3f) << "mean of 60 and 84";

    // Removing has to rebuild as well: a stale rectangle for the C4 would leave the count at 2.
    notes.removeChild (0, nullptr);
    EXPECT_EQ (port.getCanvas().getNoteRects().size(), 1u);
}
