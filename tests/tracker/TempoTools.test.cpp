// The tempo tray on the X display, driven with mouse events given to its peer: JUCE routes
// them as it routes the system's (component under the mouse, enter and exit, the tool as a
// mouse listener of the lane).

#include "TempoTestSupport.h"
#include "model/TrackerState.h"
#include "support/Screenshots.h"
#include "tracker/tempo/TempoTray.h"
#include "tracker/timePort/TimePort.h"

namespace tsl::test
{
namespace
{

// A quarter of a pixel per tick: bar b starts at lane x (b - 1) * 256.

class TempoToolsTest : public TempoTrayTest
{
protected:
    TempoLane& lane() { return tray->getLane(); }
    TempoTool& tool() { return tray->getTool(); }

    // A mouse event at a point of the lane.
    void mouse (float x, float y, juce::ModifierKeys buttons)
    {
        // Without a peer the assertion only returns from this helper, and the test body carries
        // on.
        auto* peer = tray->getPeer();
        ASSERT_NE (peer, nullptr);
        // Each event is 300 ms later than the one before, so times always rise and two clicks in a
        // row have their presses 900 ms apart.
        eventTime += 300;
        // The peer expects positions in the tray, so the lane point is converted: the lane starts
        // at x 100, and lane point 264, 55 becomes 364, 55.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, tray->getLocalPoint (&lane(), juce::Point<float> (x, y)),
                                buttons, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, eventTime);
    }

    static juce::ModifierKeys button (bool right)
    {
        return juce::ModifierKeys (right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
    }

    // The same event as a release: JUCE tells a move, a press, a drag and a release apart by
    // comparing the buttons with those of the event before.
    void move (float x, float y) { mouse (x, y, {}); }
    void press (float x, float y, bool right = false)
    {
        // Arrives without a button first, so that the component and sub-tool under the pointer are
        // settled before the button goes down.
        move (x, y);
        mouse (x, y, button (right));
    }
    void drag (float x, float y, bool right = false) { mouse (x, y, button (right)); }
    void release (float x, float y) { mouse (x, y, {}); }
    void click (float x, float y)
    {
        press (x, y);
        release (x, y);
    }

    juce::Colour lanePixel (int x, int y)
    {
        // The snapshot paints the lane anew, so the pixel shows the current state without waiting
        // for a repaint.
        return lane().createComponentSnapshot (lane().getLocalBounds()).getPixelAt (x, y);
    }
};

TEST_F (TempoToolsTest, TheTrayPutsTheLaneRightOfTheHelmetWithTheToolAttached)
{
    EXPECT_EQ (lane().getBounds(), juce::Rectangle<int> (100, 0, laneWidth, trayHeight));
    EXPECT_EQ (lane().listener, &tool());
    EXPECT_EQ (lane().hintsPainter, &tool());
    const auto subTools = tool().getSubTools();
    ASSERT_EQ (subTools.size(), 3u);
    EXPECT_EQ (subTools[0], &tool().getEraser());
    EXPECT_EQ (subTools[1], &tool().getHostNodeTool());
    EXPECT_NE (dynamic_cast<ExpandRegionTool*> (subTools[2]), nullptr);
    EXPECT_EQ (tool().getActiveSubTool(), nullptr);

    tempoCurve::setStartLevel (curve, 120.0f);
    addMark (2, 256, 150.0f, "2,768", "Allegro moderato");
    addPoint (model::CurvePoint::node, 3, 0, 90.0f);
    addPoint (model::CurvePoint::node, 3, 512, 100.0f, model::CurvePoint::ramp);
    pump (50);
    // The picture is for looking at; the test only checks that it could be saved.
    EXPECT_TRUE (saveScreenshotPng (tray->createComponentSnapshot (tray->getLocalBounds()), "tempo-tray-lane.png"));
}

TEST_F (TempoToolsTest, AStripBesideTheRegionAsksTheHostForOneMoreBarOnItsSide)
{
    // Bars 2 and 3 of four: at 0.25 pixels a tick the strips are x 0-256 and 768-1024.
    score().setActiveRegionBars (2, 3);
    pump (50);
    std::vector<HorizontalDirection> shown;
    auto hidden = 0;
    lane().onShow = [&shown] (HorizontalDirection side)
    { shown.push_back (side); };
    lane().onHide = [&hidden]
    { ++hidden; };

    struct Case
    {
        const char* what;
        float x;
        HorizontalDirection side;
        const char* line;
    };
    for (const auto& c : { Case { "right strip", 900.0f, HorizontalDirection::right, "EXPAND_REGION||4|2-4" },
                           Case { "left strip", 100.0f, HorizontalDirection::left, "EXPAND_REGION||1|1-3" } })
    {
        SCOPED_TRACE (c.what);
        // The outbox is emptied for each case, so the comparison below proves that the click sent
        // exactly one message.
        comm::getGuestOutboxFile().deleteFile();
        shown.clear();
        // Starts inside the region, between x 256 and 768, so that the next move really enters the
        // strip.
        move (500.0f, 100.0f);
        move (c.x, 100.0f);
        ASSERT_EQ (shown, std::vector<HorizontalDirection> ({ c.side })) << "the arrows show on the strip's side";
        EXPECT_NE (dynamic_cast<ExpandRegionTool*> (tool().getActiveSubTool()), nullptr);

        click (c.x, 100.0f);
        EXPECT_EQ (guestMessages(), juce::StringArray ({ c.line })) << "one message, and no tempo drawn";
        EXPECT_EQ (score().getActiveRegion().start.barId, 2) << "the region changes with the host's answer only";

        // Read after the click, so that only the hide caused by leaving the strip is counted.
        const auto hiddenBefore = hidden;
        move (500.0f, 100.0f);
        EXPECT_EQ (hidden, hiddenBefore + 1);
        EXPECT_EQ (tool().getActiveSubTool(), nullptr);
    }
}

TEST_F (TempoToolsTest, TheDrawnTempoFollowsThePointerHeightAndTheSizeKnob)
{
    // With chomp and snapping off a click leaves a single point at the exact tick: x 264 is tick
    // 1056, which is bar 2, position 32.
    model::setTempoChompMode (tempo, false);
    model::setTempoSnapFromText (model::getTempoSnapping (tempo), "off");

    struct Case
    {
        const char* range;
        const char* toggle;
        float drawn;
    };
    // Pointer height 55 is 72.5 percent up the lane. In a range of 0 to 200 that is 145 bpm; in 0
    // to 100 it is 72.5, which is drawn as 73 with "T" and kept as 72.5 with "M" and "B".
    for (const auto& c : { Case { "0,200", "T", 145.0f }, Case { "0,100", "T", 73.0f }, Case { "0,100", "M", 72.5f },
                           Case { "0,100", "B", 72.5f } })
    {
        SCOPED_TRACE (juce::String (c.range) + " " + c.toggle);
        tempoCurve::clear (curve);
        tempo.setProperty (ids::bpmViewRange, c.range, nullptr);
        tempo.setProperty (ids::togglePosition, c.toggle, nullptr);

        click (264.0f, 55.0f);
        EXPECT_EQ (corePoints(), juce::StringArray ("N 2,32 " + juce::String (c.drawn) + " J"));
        // The outbox is not emptied between the cases, so only its last message belongs to this
        // click. It opens with the play line position, 1,512, and writes tempos with two decimals,
        // 72.50 where the curve text has 72.5.
        EXPECT_EQ (guestMessages()[guestMessages().size() - 1],
                   "EDIT_TEMPO_CURVE|1,512;;;2,32," + tempoEdits::formatTwoDecimals (c.drawn) + ",J;2,32,"
                       + tempoEdits::formatTwoDecimals (c.drawn) + ",J;;2:32," + tempoEdits::formatTwoDecimals (c.drawn) + ",J");
    }
    EXPECT_EQ (delayed.size(), 4u) << "each sent drawing resyncs half a second later";
}

TEST_F (TempoToolsTest, AClickDrawsWithChompAndARightDragErasesWhatItSweeps)
{
    addPoint (model::CurvePoint::node, 1, 0, 120.0f);

    // Tick 1120: bar 2, position 96.
    click (280.0f, 55.0f);
    // Position 96 falls in the step from 64 to 128. The new tempo starts at 64, and a second point
    // at 128 returns to the 120 bpm that held before, so the rest of the curve keeps its level.
    EXPECT_EQ (guestMessages(), juce::StringArray ("EDIT_TEMPO_CURVE|1,512;;1,0,120.00;2,64,145.00,J;2,128,120.00,J;;2:64,145.00,J|128,120.00,J"));

    // Tick 1160 is inside the range swept below. At y 10 the pixel is above the line both at 145
    // bpm (y 55) and at 120 bpm (y 80), so only the shading can change it, not the erased points.
    const auto untouched = lanePixel (290, 10);
    press (256.0f, 100.0f, true);
    EXPECT_EQ (tool().getActiveSubTool(), &tool().getEraser());
    EXPECT_EQ (corePoints(), juce::StringArray ({ "N 1,0 120 J", "N 2,64 145 J", "N 2,128 120 J" })) << "nothing at bar 2, position 0";
    // Lane x 304 is tick 1216, position 192 of bar 2, so the sweep from position 0 takes in the
    // points at 64 and 128.
    drag (304.0f, 100.0f, true);
    EXPECT_EQ (corePoints(), juce::StringArray ("N 1,0 120 J")) << "everything from position 0 to 192 of bar 2";
    EXPECT_NE (lanePixel (290, 10), untouched) << "the swept range is shaded while erasing";
    release (304.0f, 100.0f);

    EXPECT_EQ (guestMessages()[1], "ERASE_TEMPO_CURVE|1,512;1,0,120,;E;2,128,120,J;I");
    EXPECT_EQ (tool().getActiveSubTool(), nullptr) << "the pencil is back";
    EXPECT_EQ (lanePixel (290, 10), untouched);
    // One delayed call comes from the drawing and one from the erasing.
    EXPECT_EQ (delayed.size(), 2u);
}

TEST_F (TempoToolsTest, ARightPressWithoutAScorePositionErasesNothing)
{
    // The axis held left of the score's start (the scroll bar never goes there): bar 1 starts
    // at lane x 128, and left of it the time port finds no position.
    port.scrollX = -512.0f;
    addPoint (model::CurvePoint::node, 1, 0, 120.0f);
    addPoint (model::CurvePoint::node, 1, 512, 100.0f);

    // Lane x 50 is tick 50 / 0.25 - 512 = -312, before the start of the score.
    press (50.0f, 100.0f, true);
    EXPECT_EQ (tool().getActiveSubTool(), &tool().getEraser()) << "the eraser takes the gesture";
    EXPECT_FALSE (tool().getEraser().getAction().isRunning());
    // The drag passes both points, at x 128 and 256, and ends in bar 2. They stay because an erase
    // that did not start with the press does not start during the drag either.
    drag (400.0f, 100.0f, true);
    release (400.0f, 100.0f);

    EXPECT_EQ (corePoints().size(), 2);
    EXPECT_TRUE (guestMessages().isEmpty());
    EXPECT_EQ (tool().getActiveSubTool(), nullptr);
    EXPECT_TRUE (delayed.empty());
}

TEST_F (TempoToolsTest, TheCursorFollowsChompModeAtOnce)
{
    EXPECT_EQ (tool().getCursor(), 10);
    const auto notched = lane().getMouseCursor();
    // No mouse event follows the change, so a new cursor on the lane can only come from the change
    // of the property itself.
    model::setTempoChompMode (tempo, false);
    EXPECT_EQ (tool().getCursor(), 4);
    EXPECT_NE (lane().getMouseCursor(), notched) << "set again as soon as the mode changes";
    EXPECT_NE (lane().getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST_F (TempoToolsTest, AClickOnAMutedMarksLabelRestoresIt)
{
    auto mark = addMark (2, 256, 150.0f, "2,768");
    mark.setMuted (model::CurvePoint::muted);
    // The label spans lane x 320 to 448 at y 50 to 70.
    move (500.0f, 150.0f);
    // The move before this one rested off the label, so this one enters it and hands the lane to
    // the host node tool.
    move (330.0f, 60.0f);
    EXPECT_EQ (tool().getActiveSubTool(), &tool().getHostNodeTool());
    EXPECT_EQ (lane().getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    click (330.0f, 60.0f);
    EXPECT_FALSE (mark.getMuted()) << "the label is drawn unfaded at once";
    // The message carries the play line position, then the mark's bar and position. Unlike drawing
    // and erasing, restoring a mark queues no delayed call.
    EXPECT_EQ (guestMessages(), juce::StringArray ("RESTORE_MARK|1,512;2|256")) << "the click draws nothing";
    EXPECT_EQ (corePoints(), juce::StringArray ("M 2,256 150 J"));
    EXPECT_TRUE (delayed.empty());

    move (330.0f, 150.0f);
    EXPECT_EQ (tool().getActiveSubTool(), nullptr) << "leaving the label brings the pencil back";
    EXPECT_NE (lane().getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

} // namespace
} // namespace tsl::test
