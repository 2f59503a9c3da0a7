/*
 * Checks the vertical side of the piano roll: how far it scrolls, how the zoom changes that, where
 * notes are centred, and which pixels the key strip and the bottom edge get. The expected values
 * rest on 128 rows of 18 units, 2304 in all, with pitch 127 at the top. Scroll positions count
 * unzoomed content units while port heights count screen pixels, so a view covers its height
 * divided by the zoom. The zoom lives in the shared tracker state, and the tests change it there
 * rather than on a port.
 */
#include "tracker/roll/RollTestSupport.h"

#include <gtest/gtest.h>

namespace tsl::test
{
namespace
{

using tracker::roll::PianoRollKeyboard;

class RollPortTest : public RollTest
{
protected:
    RollPortTest()
    {
        // The bars come first, because addTrack makes track bars only for bars the score already
        // has.
        addBars (4);
        track = addTrack (1, 0xffff0000);
    }

    void addNotes (std::initializer_list<int> pitches)
    {
        for (const auto pitch : pitches)
            track.addNote (1, 0, pitch, 256, model::Note::scoreNote);
    }

    static void pumpMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

    // Holds an invalid tree until the constructor body assigns the real track, which can't exist
    // before the bars do.
    model::Track track { juce::ValueTree() };
};

TEST_F (RollPortTest, SetScrollYKeepsTheRowsInView)
{
    struct Case
    {
        float zoom;
        int height;
        float requested;
        float expected;
    };

    // The largest position is 2304 minus the visible units: at zoom 2 a height of 200 shows 100
    // units, giving 2204, and at zoom 0.5 it shows 400, giving 1904. A port of 3000 is taller than
    // all the rows, so it stays at 0.
    const Case cases[] = {
        { 1.0f, 200, 5000.0f, 2104.0f },
        { 1.0f, 200, -3.0f, 0.0f },
        { 1.0f, 200, 700.0f, 700.0f },
        { 2.0f, 200, 5000.0f, 2204.0f },
        { 0.5f, 200, 5000.0f, 1904.0f },
        { 1.0f, 3000, 100.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("zoom " + juce::String (c.zoom) + ", height " + juce::String (c.height) + ", y "
                      + juce::String (c.requested));
        trackerState.setProperty (ids::verticalZoom, c.zoom, nullptr);
        auto port = makePort (track, 400, c.height);
        port->setScrollY (c.requested);

        EXPECT_FLOAT_EQ (port->getScrollY(), c.expected);
        const auto shown = port->getScrollBar().getCurrentRange();
        EXPECT_DOUBLE_EQ (shown.getStart(), c.expected);
        EXPECT_DOUBLE_EQ (shown.getLength(), juce::jmin (2304.0, c.height / (double) c.zoom));
    }
}

TEST_F (RollPortTest, EveryRollFollowsTheSharedVerticalZoomKeepingTheMiddle)
{
    auto first = makePort (track, 400, 300);
    auto second = makePort (addTrack (2, 0xff00ff00), 400, 300);
    first->setScrollY (1000.0f);
    second->setScrollY (1000.0f);

    // Changed after both ports exist, so they have to react to the state. At zoom 1 the middle is
    // 1000 + 150 = 1150; at zoom 2 half the view is 75 units, so the top moves to 1075 and 1150
    // stays in the middle.
    trackerState.setProperty (ids::verticalZoom, 2.0, nullptr);

    for (auto* port : { first.get(), second.get() })
    {
        EXPECT_FLOAT_EQ (port->getZoom(), 2.0f);
        EXPECT_FLOAT_EQ (port->getScrollY(), 1075.0f);
        EXPECT_FLOAT_EQ (port->screenToContentY (150.0f), 1150.0f);
        EXPECT_DOUBLE_EQ (port->getScrollBar().getSingleStepSize(), 300.0 / 2.0 * 0.25);
    }
}

TEST_F (RollPortTest, AMissingOrZeroVerticalZoomIsOne)
{
    // The fixture's constructor has set the zoom to 1.0, so it must be removed to test a state
    // without one.
    trackerState.removeProperty (ids::verticalZoom, nullptr);
    EXPECT_FLOAT_EQ (makePort (track, 400, 300)->getZoom(), 1.0f);

    trackerState.setProperty (ids::verticalZoom, 0.0, nullptr);
    EXPECT_FLOAT_EQ (makePort (track, 400, 300)->getZoom(), 1.0f);

    trackerState.setProperty (ids::verticalZoom, 0.75, nullptr);
    auto port = makePort (track, 400, 300);
    EXPECT_FLOAT_EQ (port->getZoom(), 0.75f);
    EXPECT_FLOAT_EQ (port->getZoomedRowHeight(), 13.5f);
    EXPECT_FLOAT_EQ (port->pitchToY (127), -port->getScrollY() * 0.75f);
}

TEST_F (RollPortTest, CentreOnNotesPutsTheMeanPitchInTheMiddle)
{
    struct Case
    {
        std::vector<int> pitches;
        int mean;
    };

    // An empty track counts as 60. Halves go to the even pitch: 60.5 gives 60, but 61.5 gives 62.
    const Case cases[] = { { {}, 60 }, { { 60, 63 }, 62 }, { { 60, 61 }, 60 }, { { 61, 62 }, 62 }, { { 0, 0, 1 }, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mean pitch " + juce::String (c.mean));
        track.clearNotes();

        for (const auto pitch : c.pitches)
            addNotes ({ pitch });

        auto port = makePort (track, 400, 200);
        ASSERT_EQ (port->getGrid().getMeanPitch(), c.mean);

        port->centreOnNotes();
        pumpMessages();

        // The middle of the row sits at the middle of the port, as far as the rows allow.
        const auto middleOfRow = (float) (127 - c.mean) * 18.0f + 9.0f;
        // For mean 60 the row's middle is 67 * 18 + 9 = 1215, so the top is 1115. For mean 0 it is
        // 2295, and the wanted 2195 is cut to 2104.
        EXPECT_FLOAT_EQ (port->getScrollY(), juce::jlimit (0.0f, 2304.0f - 200.0f, middleOfRow - 100.0f));
    }
}

TEST_F (RollPortTest, ScrollBarMovesTheRoll)
{
    auto port = makePort (track, 400, 300);
    port->getScrollBar().setCurrentRangeStart (500.0, juce::sendNotificationSync);

    EXPECT_FLOAT_EQ (port->getScrollY(), 500.0f);
    EXPECT_FLOAT_EQ (port->getGrid().getScrollY(), 500.0f);
    EXPECT_FLOAT_EQ (port->pitchToY (100), (27.0f * 18.0f - 500.0f));
}

TEST_F (RollPortTest, KeyboardLabelsOnlyTheCKeys)
{
    juce::StringArray labels;

    for (int pitch = 0; pitch < 128; ++pitch)
        if (const auto label = PianoRollKeyboard::keyLabel (pitch); label.isNotEmpty())
            labels.add (label);

    // Every twelfth pitch from 0 to 120 has a label, eleven in all; the octave number is pitch /
    // 12 - 1, so 60 is C4.
    EXPECT_EQ (labels.joinIntoString (" "), "C-1 C0 C1 C2 C3 C4 C5 C6 C7 C8 C9");
    EXPECT_EQ (PianoRollKeyboard::keyLabel (60), "C4");
}

TEST_F (RollPortTest, KeyboardPaintsWhiteAndBlackKeys)
{
    auto port = makePort (track, 400, 300);
    port->setScrollY ((127 - 72) * 18.0f);
    auto& keyboard = port->getKeyboard();
    keyboard.setSize (30, 300);
    auto image = makeCanvas (30, 300);
    {
        juce::Graphics g (image);
        keyboard.paint (g);
    }

    // C#5 (73) is one row above the top edge; C#4 (61) stands on row 11 of the view.
    const auto blackRowMiddle = (int) port->pitchToY (61) + 12;
    EXPECT_EQ (pixelText (image, 5, blackRowMiddle), "ff000000") << "left half of a black key";
    EXPECT_EQ (pixelText (image, 20, blackRowMiddle), "ffeeeeee") << "right half is the white key under it";
}

TEST_F (RollPortTest, BottomEdgeLine)
{
    // Lower than 80 px, so the grid has no black bands of its own.
    auto port = makePort (track, 400, 60);
    const auto image = port->createComponentSnapshot (port->getLocalBounds());

    EXPECT_EQ (pixelText (image, 50, 59), "ff000000");
    EXPECT_EQ (pixelText (image, 390, 59), "ff000000") << "under the scroll bar too";
    // The row above must differ, which keeps the line one pixel thick.
    EXPECT_NE (pixelText (image, 50, 58), "ff000000");
}

} // namespace
} // namespace tsl::test
