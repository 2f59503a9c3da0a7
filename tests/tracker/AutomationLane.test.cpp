/*
 * These tests cover the automation lane from the mouse to the host message: presses and drags
 * change the curve's nodes at once, and the release sends one message for the whole gesture.
 * Painting is checked by rendering the lane to an image and reading pixels at places worked out
 * from ticks and values. The node panel tests build on a drawn node and follow its tag from hover
 * to press, edit and commit. The last tests cover the container that holds one lane per preset.
 * All of them rely on a scroll of 0 and a fixed zoom, so that x is tick * 0.15625.
 */
#include "EditorTestSupport.h"

#include "gui/FakeDesktopAccess.h"
#include "model/AutomationCurve.h"
#include "model/Node.h"
#include "model/Region.h"
#include "model/Track.h"
#include "model/WingNode.h"
#include "products/prefs/AuTabPresets.h"
#include "support/Screenshots.h"
#include "tracker/au/AuCon.h"
#include "tracker/au/AuLane.h"
#include "tracker/au/NodePanel.h"
#include "tracker/timePort/TimePort.h"

#include <gtest/gtest.h>

namespace tsl::test
{
namespace
{

using tracker::au::AuLane;
using tracker::au::nodePanel::NodePanel;

// 0.15625 pixels per tick: each bar of the sample score is 160 pixels wide.
constexpr int laneWidth = 640;
// With margins of 6 at top and bottom, the values 127 to 0 run from y 6 to y 44.
constexpr int laneHeight = 50;
constexpr juce::uint32 volCurve = 0xff5ba036;
constexpr juce::uint32 volTab = 0xff75b94e;

// Multiples of 32 ticks fall on whole pixels: 32 gives 5, 96 gives 15, 1024 gives 160. Other ticks
// are rounded, so the lane may read back a slightly different tick.
int xOfTick (int ticks)
{
    return juce::roundToInt ((float) ticks * tracker::timePort::ITimePort::defaultPixelsPerTick);
}

// Builds the event in the component's own coordinates. The down point is passed separately, so a
// drag can keep the place where its press began.
juce::MouseEvent mouseAt (juce::Component& component, int x, int y, juce::ModifierKeys mods, juce::Point<float> down)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { (float) x, (float) y }, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, down, now, 1, false);
}

// Compares red, green and blue but not alpha. The tolerance absorbs rounding in blending.
bool isNear (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

bool isCurve (const juce::Image& image, int x, int y)
{
    return isNear (image.getPixelAt (x, y), juce::Colour (volCurve));
}

// White under the curve's fill.
const juce::Colour fillOnWhite = juce::Colours::white.overlaidWith (juce::Colour (volCurve).withAlpha ((juce::uint8) 0x33));

// Runs the message loop, so that posted messages, editor notifications and deferred deletions get
// their turn.
void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// A lane of the flute (track 0 of the sample score), 640 x 50, inside a parent placed at
// (200, 300) so that its screen position is known; the host link writes a real mailbox.
class AutomationLaneTest : public EditorTest
{
protected:
    AutomationLaneTest()
    {
        loadSampleScore();
        // All four bars are active, so the region clips nothing unless a test narrows it.
        score.setActiveRegionBars (1, 4);
        // With no last position set, drawn nodes stay where they were pressed; one test sets a
        // position to see them held back.
        score.setLastPoser ({});
        port.setBounds (0, 0, laneWidth, 200);
        // Zoom and scroll are fixed before the lane is made, because xOfTick and the pixel
        // positions in the tests depend on them.
        port.setZoomX (tracker::timePort::ITimePort::defaultPixelsPerTick);
        port.setScrollX (0.0f, false);
        parent.setBounds (200, 300, laneWidth, 100);
        makeLane (7);
    }

    ~AutomationLaneTest() override
    {
        // The lane goes first, and the loop then runs what is still queued while the port, the
        // parent and the score exist.
        lane.reset();
        pump (10);
    }

    juce::ValueTree flute() const { return score.findTrack (0); }

    // Gives a fresh lane on an emptied curve, so a test can call it once per case. References to
    // the old lane, its tag or its panel end here.
    void makeLane (int controlId, juce::uint32 curveColour = volCurve)
    {
        lane.reset();
        // Curves live in the track and outlast the lane, so old nodes would otherwise show up in
        // the next case.
        model::Track (flute()).getOrCreateCurve (controlId).removeAllChildren (nullptr);
        lane = std::make_unique<AuLane> (port, flute(), controlId);
        lane->setTabColour (juce::Colour (volTab));
        lane->setCurveColour (juce::Colour (curveColour));
        // The parent does not own the lane; the unique_ptr does.
        parent.addAndMakeVisible (*lane);
        lane->setBounds (0, 0, laneWidth, laneHeight);
    }

    // Writes into the model directly, past the mouse handling, so it sends no message to the host.
    model::Node addNode (int barId, int pos, int val, int type)
    {
        return auCurve::createNode (lane->getCurve(), barId, pos, val, type);
    }

    // "barId,pos,val,type" of every node, in order.
    juce::StringArray nodes() const
    {
        // The last number is the model's node type, 1 for a jump and 2 for a ramp. The host
        // messages use 0 and 1 for the same two.
        juce::StringArray list;
        for (const auto& nodeTree : lane->getCurve())
        {
            const model::Node node (nodeTree);
            list.add (juce::String (node.getBarId()) + "," + juce::String (node.getPos()) + "," + juce::String (node.getVal())
                      + "," + juce::String (node.getNodeType()));
        }
        return list;
    }

    // Remembers the buttons and the point for the drags and the release that follow, so a press
    // has to come first.
    void press (int x, int y, juce::ModifierKeys::Flags flags = juce::ModifierKeys::leftButtonModifier)
    {
        mods = juce::ModifierKeys (flags);
        downAt = { (float) x, (float) y };
        lane->mouseDown (mouseAt (*lane, x, y, mods, downAt));
    }

    void drag (int x, int y) { lane->mouseDrag (mouseAt (*lane, x, y, mods, downAt)); }
    // Passes no modifiers, so whether the gesture drew or erased must be known from the press.
    void release (int x, int y) { lane->mouseUp (mouseAt (*lane, x, y, {}, downAt)); }
    void move (int x, int y) { lane->mouseMove (mouseAt (*lane, x, y, {}, {})); }

    // Paints the lane over a known background. White makes blended colours easy to work out, and a
    // transparent one leaves alpha only where the lane painted.
    juce::Image render (juce::Colour background = juce::Colours::white)
    {
        auto image = makeCanvas (laneWidth, laneHeight);
        juce::Graphics g (image);
        g.fillAll (background);
        lane->paintEntireComponent (g, true);
        return image;
    }

    // Declared before the lane, which is built on it.
    tracker::timePort::TimePort port { score, transport, juce::ValueTree ("TRACKER") };
    juce::Component parent;
    std::unique_ptr<AuLane> lane;
    juce::ModifierKeys mods;
    juce::Point<float> downAt;
};

TEST_F (AutomationLaneTest, ValuesMapToTheScaleBetweenTheMargins)
{
    // The scale is the height less both margins: 50 - 2 * 6 = 38.
    EXPECT_FLOAT_EQ (lane->valueToY (127), 6.0f);
    EXPECT_FLOAT_EQ (lane->valueToY (0), 44.0f);
    EXPECT_FLOAT_EQ (lane->getScaleHeight(), 38.0f);

    struct Case
    {
        float y;
        int value;
    };
    // 25 is 63.5 steps down: halves go to even.
    for (const auto& c : { Case { 25.0f, 63 }, Case { 6.0f, 127 }, Case { 44.0f, 0 }, Case { 0.0f, 127 }, Case { 50.0f, 0 } })
    {
        SCOPED_TRACE ("y " + juce::String (c.y));
        // At y 25 the distance from the top is (25 - 6) / 38 * 127 = 63.5, which rounds to 64, and
        // 127 - 64 = 63. The last two cases lie in the margins and are held at 127 and 0.
        EXPECT_EQ (lane->yToValue (c.y), c.value);
    }
}

TEST_F (AutomationLaneTest, BipolarLanesCentreOnSixtyFour)
{
    struct Case
    {
        int controlId;
        bool bipolar;
    };
    for (const auto& c : { Case { -2, true }, Case { 8, true }, Case { 10, true }, Case { 7, false }, Case { 1, false } })
    {
        SCOPED_TRACE ("control " + juce::String (c.controlId));
        makeLane (c.controlId);
        EXPECT_EQ (lane->isBipolar(), c.bipolar);
        // A bipolar lane measures from its middle, 50 / 2 = 25, any other from its bottom edge.
        EXPECT_EQ (lane->getBaselineY(), c.bipolar ? 25 : 50);
        // The tag of a bipolar lane shows the distance from 64, with a plus sign above it: 100 -
        // 64 gives +36. The centre itself has no sign.
        EXPECT_EQ (lane->getTagText (100), c.bipolar ? "+36" : "100");
        EXPECT_EQ (lane->getTagText (64), c.bipolar ? "0" : "64");
        EXPECT_EQ (lane->getTagText (0), c.bipolar ? "-64" : "0");
    }

    // The pitch-bend lane's dashed centre line, 2 on 2 off, in the violet curve lightened.
    makeLane (-2, 0xffa146ce);
    // On a transparent background, alpha alone tells a dash from a gap.
    const auto image = render (juce::Colours::transparentBlack);
    juce::String lit;
    // Starts at 4 to clear the 3 pixels of the frame and ends before the first beat line at 40.
    for (int x = 4; x < 16; ++x)
    {
        // The line may fall on row 24 or 25, so whichever is painted is taken.
        const auto pixel = image.getPixelAt (x, 24).getAlpha() > 0 ? image.getPixelAt (x, 24) : image.getPixelAt (x, 25);
        lit << (pixel.getAlpha() > 0 ? "x" : ".");
        if (pixel.getAlpha() > 0)
        {
            EXPECT_NEAR (pixel.getRed(), 0xb0, 2) << x;
            EXPECT_NEAR (pixel.getGreen(), 0x64, 2) << x;
            EXPECT_NEAR (pixel.getBlue(), 0xd6, 2) << x;
        }
    }
    EXPECT_EQ (lit, "xx..xx..xx..");
}

TEST_F (AutomationLaneTest, JumpsStepAndRampsRunStraightWithTheFillBelow)
{
    struct Case
    {
        int type;
        // At x 60 (a quarter of the way): the curve's row, and a row that only a jump covers.
        int curveRow;
        bool jumpRow;
    };
    // A jump holds the old value up to its node, so the curve is still at row 6. A ramp has fallen
    // by a quarter of 38 there: 6 + 9.5 = 15.5.
    for (const auto& c : { Case { model::Node::jump, 6, true }, Case { model::Node::ramp, 15, false } })
    {
        SCOPED_TRACE ("type " + juce::String (c.type));
        makeLane (7);
        addNode (1, 256, 127, model::Node::ramp); // x 40, y 6
        addNode (1, 768, 0, c.type);       // x 120, y 44

        const auto image = render();
        EXPECT_EQ (isCurve (image, 60, 6), c.jumpRow) << "the previous value held";
        // A sloping line is smoothed over neighbouring rows, so three rows are searched. The
        // curve's red is 0x5b and that of the fill on white about 0xde; the limit of 0xa0 lies
        // between them.
        auto crossed = false;
        for (int y = c.curveRow - 1; y <= c.curveRow + 1; ++y)
            crossed = crossed || image.getPixelAt (60, y).getRed() < 0xa0; // nearer the curve's red than the fill's
        EXPECT_TRUE (crossed) << "the segment crosses x 60 at row " << c.curveRow;
        if (c.type == model::Node::jump)
        {
            EXPECT_TRUE (isCurve (image, 120, 25)) << "the vertical step";
        }

        // The fill: the curve colour at alpha 0x33 between the curve and the bottom.
        EXPECT_TRUE (isNear (image.getPixelAt (60, 40), fillOnWhite)) << pixelText (image, 60, 40);
        EXPECT_EQ (pixelText (image, 100, 4), "ffffffff") << "nothing above the curve";
        // The node markers: a 6 x 6 square for a jump, a disc for a ramp.
        EXPECT_EQ (isCurve (image, 117, 46), c.type == model::Node::jump);
        // Pixel (117, 46), checked just before, is a corner of the square round (120, 44), which a
        // disc leaves uncovered. The marker here is a disc in both cases, and its centre is
        // filled.
        EXPECT_TRUE (isCurve (image, 40, 6));
    }
}

TEST_F (AutomationLaneTest, WithoutARightWingTheCurveRunsDashedToTheRightEdge)
{
    addNode (1, 0, 127, model::Node::ramp);
    addNode (2, 0, 64, model::Node::ramp); // x 160, y 25

    const auto image = render();
    // Dashes of 7 and gaps of 4 along y 25 from x 160 to the right edge.
    juce::String pattern;
    // One dash and one gap take 11 pixels, so 22 pixels hold a whole dash and a whole gap wherever
    // the pattern starts.
    for (int x = 170; x < 192; ++x)
    {
        const auto above = image.getPixelAt (x, 24);
        pattern << (above.getRed() < 0xe0 ? "x" : ".");
    }
    // Asks for 6 and 3 pixels instead of 7 and 4, as smoothing can blur the ends of a dash.
    EXPECT_TRUE (pattern.contains ("xxxxxx") && pattern.contains ("...")) << pattern;
    EXPECT_TRUE (isNear (image.getPixelAt (630, 40), fillOnWhite)) << "the fill ends at the right edge";
    // Above the held value at y 25 nothing is filled.
    EXPECT_EQ (image.getPixelAt (630, 15), juce::Colours::white);
}

TEST_F (AutomationLaneTest, AnEmptyCurveShowsOnlyLinesAndTheFrame)
{
    const auto image = render();
    const auto white = juce::Colours::white;
    // Black at alpha 0x33 is 20 %, so a beat line on white comes out as 204 in each channel.
    const auto beat = white.overlaidWith (juce::Colour (0x33000000));

    // Leaves out the 3 pixels of frame on either side.
    for (int x = 3; x < laneWidth - 3; ++x)
    {
        const auto pixel = image.getPixelAt (x, 25);
        // Bars are tested before beats, because every multiple of 160 is also one of 40.
        const auto expected = x % 160 == 0 ? juce::Colour (0xff666666) : x % 40 == 0 ? beat
                                                                                     : white;
        // An ASSERT, so that a wrong picture reports its first bad column and not hundreds.
        ASSERT_TRUE (isNear (pixel, expected, 1)) << "x " << x << " " << pixel.toDisplayString (true);
    }
    EXPECT_EQ (pixelText (image, 1, 25), "ff75b94e") << "the frame in the tab colour";
    EXPECT_EQ (pixelText (image, 300, 1), "ff75b94e");
    EXPECT_EQ (pixelText (image, 300, 48), "ff75b94e");
    EXPECT_EQ (pixelText (image, 300, 4), "ffffffff") << "3 pixels thick";
}

TEST_F (AutomationLaneTest, NothingOfTheCurveShowsOutsideTheActiveRegion)
{
    score.setActiveRegionBars (2, 3); // x 160 to 480
    // Both nodes lie outside the region, at x 0 and x 560, while the line between them crosses it
    // at y 6.
    addNode (1, 0, 127, model::Node::ramp);
    addNode (4, 512, 127, model::Node::ramp);

    const auto image = render();
    // Columns on both sides of the region, none of them a multiple of 40, so that no beat line can
    // be taken for a piece of the curve.
    for (const auto x : { 20, 100, 150, 500, 590 })
    {
        SCOPED_TRACE ("x " + juce::String (x));
        EXPECT_EQ (image.getPixelAt (x, 6), juce::Colours::white);
        EXPECT_EQ (image.getPixelAt (x, 40), juce::Colours::white);
    }
    EXPECT_TRUE (isCurve (image, 300, 6));
}

TEST_F (AutomationLaneTest, BadNodesAreLeftOut)
{
    addNode (1, 0, 127, model::Node::ramp);
    addNode (9, 0, 0, model::Node::ramp);   // no bar 9
    addNode (2, 0, 0, 3);            // no such type
    addNode (3, 0, 127, model::Node::ramp); // x 320

    const auto image = render();
    // A marker would be centred on (160, 44), the place of bar 2 with value 0.
    EXPECT_FALSE (isCurve (image, 157, 41)) << "no marker for the unknown type";
    // The unknown node is still the point the next segment starts from: a ramp from (160, 44)
    // up to (320, 6); nothing joins the first node to it.
    EXPECT_TRUE (isNear (image.getPixelAt (100, 10), fillOnWhite));
    // A ramp from (0, 6) to (160, 44) would pass x 100 at 6 + 38 * 100 / 160 = 29.75, so row 29
    // would differ from the plain fill of row 10.
    EXPECT_EQ (pixelText (image, 100, 29), pixelText (image, 100, 10)) << "no ramp down from the first node";
}

TEST_F (AutomationLaneTest, HoverTakesTheNearestNodeWithinHalfATagWidth)
{
    // The pointer at x 20 is tick 128; half the tag's 24 pixels is 76.8 ticks, rounded up to 77.
    struct Case
    {
        std::vector<int> nodeTicks;
        int hovered; // -1 for none
    };
    // The reach is 128 - 77 = 51 to 128 + 77 = 205, both included. At equal distance, as with 51
    // and 205, the later node wins; otherwise the nearer one does: 60 is 68 away and 190 only 62.
    const Case cases[] = {
        { { 51 }, 51 },
        { { 50 }, -1 },
        { { 205 }, 205 },
        { { 206 }, -1 },
        { { 51, 205 }, 205 },
        { { 60, 205 }, 60 },
        { { 60, 190 }, 190 },
        { { 128 }, 128 },
    };

    for (const auto& c : cases)
    {
        // Only the horizontal distance counts, so the top, middle and bottom rows must give the
        // same node.
        for (const auto y : { 0, 25, 49 })
        {
            SCOPED_TRACE (juce::String (c.nodeTicks.front()) + " y " + juce::String (y));
            // A new lane for each row, so no hover carries over from the one before.
            makeLane (7);
            for (const auto ticks : c.nodeTicks)
                addNode (1, ticks, 50, model::Node::ramp);

            move (20, y);
            if (c.hovered < 0)
            {
                EXPECT_FALSE (lane->getHoveredNode().isValid());
                EXPECT_FALSE (lane->getTag().isShown());
            }
            else
            {
                ASSERT_TRUE (lane->getHoveredNode().isValid());
                EXPECT_EQ (model::Node (lane->getHoveredNode()).getPos(), c.hovered);
                EXPECT_TRUE (lane->getTag().isShown());
                EXPECT_EQ (lane->getTag().getLabel(), "50");
            }
        }
    }
}

TEST_F (AutomationLaneTest, ALeftPressDrawsARampNodeOnTheSixteenthAndSendsItAtRelease)
{
    // Tick 96 lies midway between the sixteenths 64 and 128 and goes to 64. Row 2 is above the
    // scale, so the value is held at 127.
    press (xOfTick (96), 2);
    // The node is in the curve as soon as the button goes down; only the message waits.
    EXPECT_EQ (nodes(), juce::StringArray ("1,64,127,2"));
    EXPECT_TRUE (guestMessages().isEmpty()) << "sent at release";
    EXPECT_EQ (lane->getTag().getLabel(), "127");

    release (xOfTick (96), 2);
    // After the control and the track come the node before the edit, the first and last edited
    // nodes, the node after it, and the edited nodes grouped by bar. The outer neighbours are
    // empty here, as the curve had no other node. The ramp, type 2 in the model, is sent as 1.
    EXPECT_EQ (guestMessages(), juce::StringArray ("EDIT_CURVE|7;0;;1,64,127,1;1,64,127,1;;1:64,127,1"));
    // The release has to clear the gesture's state, or the next stroke would carry on from this
    // one.
    EXPECT_FALSE (lane->getPendingEdit().has_value());
    EXPECT_TRUE (lane->getLastDrawn().isNull());
}

TEST_F (AutomationLaneTest, WithShiftAJumpNodeLandsOnTheExactTick)
{
    // Joining two flags gives an int, hence the cast back to the enum.
    press (xOfTick (96), 2, (juce::ModifierKeys::Flags) (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    release (xOfTick (96), 2);

    // Shift changes two things at once: tick 96 is kept as it is, and the node becomes a jump,
    // type 1 in the model and 0 in the message.
    EXPECT_EQ (nodes(), juce::StringArray ("1,96,127,1"));
    EXPECT_EQ (guestMessages(), juce::StringArray ("EDIT_CURVE|7;0;;1,96,127,0;1,96,127,0;;1:96,127,0"));
}

TEST_F (AutomationLaneTest, ANodePastTheLastPositionLandsOnIt)
{
    // The press below is in bar 4 at 256, past this position, so the node is placed at bar 3, 512
    // instead.
    score.setLastPoser ({ 3, 512 });
    press (xOfTick (3 * 1024 + 256), 25);
    release (xOfTick (3 * 1024 + 256), 25);

    EXPECT_EQ (nodes(), juce::StringArray ("3,512,63,2"));
    EXPECT_EQ (guestMessages(), juce::StringArray ("EDIT_CURVE|7;0;;3,512,63,1;3,512,63,1;;3:512,63,1"));
}

TEST_F (AutomationLaneTest, AFastStrokeLeavesNoOlderNodeBetweenItsPoints)
{
    addNode (1, 0, 10, model::Node::ramp);
    addNode (1, 128, 10, model::Node::ramp);
    addNode (1, 320, 10, model::Node::jump);
    addNode (1, 704, 10, model::Node::ramp);

    // Starts a stroke at tick 64 with value 0. The mouse reports only a few points of a fast
    // stroke, so the lane has to clear the span between one point and the next.
    press (xOfTick (64), 44);
    drag (xOfTick (448), 6);  // jumps over 128 and 320
    drag (xOfTick (256), 25); // back again: nothing left between 448 and 256
    release (xOfTick (256), 25);

    // Nodes are kept in order of position, not of drawing. Those at 0 and 704 lie outside the
    // stroke and stay.
    EXPECT_EQ (nodes(), juce::StringArray ({ "1,0,10,2", "1,64,0,2", "1,256,63,2", "1,448,127,2", "1,704,10,2" }));
    // Here both neighbours are filled in: 1,0,10,1 before the edit and 1,704,10, without a type,
    // after it. The edited range runs from 64 to 448, the outermost points, although the stroke
    // ended at 256.
    EXPECT_EQ (guestMessages(), juce::StringArray ("EDIT_CURVE|7;0;1,0,10,1;1,64,0,1;1,448,127,1;1,704,10;1:64,0,1|256,63,1|448,127,1"));
}

TEST_F (AutomationLaneTest, ARightDragErasesTheSpanShowingItUntilRelease)
{
    // Draws the node that the erase will take. Its message is the first of the two counted further
    // down.
    press (xOfTick (96), 2);
    release (xOfTick (96), 2);
    ASSERT_EQ (nodes(), juce::StringArray ("1,64,127,2"));

    press (xOfTick (32), 40, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (lane->getMode(), AuLane::eraseMode);
    EXPECT_FALSE (lane->getTag().isShown()) << "the tag hides while erasing";
    // Ticks 32 to 160 enclose the node at 64. It leaves the curve during the drag, before the
    // button is released.
    drag (xOfTick (160), 40);
    EXPECT_TRUE (nodes().isEmpty());

    const auto during = render();
    EXPECT_EQ (pixelText (during, 15, 20), "ffcccccc") << "the erased span";
    EXPECT_EQ (pixelText (during, xOfTick (32), 40), "ffbbbbbb") << "a trail circle";
    // The circle is centred on x 25 with a radius of 8, so 6 pixels to the right is still inside
    // and 9 is outside.
    EXPECT_EQ (pixelText (during, xOfTick (160) + 6, 40), "ffbbbbbb") << "16 pixels wide";
    EXPECT_NE (pixelText (during, xOfTick (160) + 9, 40), "ffbbbbbb");

    release (xOfTick (160), 40);
    ASSERT_EQ (guestMessages().size(), 2);
    // Index 0 is the message of the drawing above.
    EXPECT_EQ (guestMessages()[1], "ERASE_CURVE|7;0;1,64,127:0:1,64,127:0");
    EXPECT_EQ (lane->getMode(), AuLane::drawMode);

    // The grey span and the trail belong to the gesture only and must be gone after the release.
    const auto after = render();
    EXPECT_EQ (pixelText (after, 15, 20), "ffffffff");
    EXPECT_EQ (pixelText (after, xOfTick (32), 40), "ffffffff");
    EXPECT_TRUE (lane->getEraserTrail().empty());
}

TEST_F (AutomationLaneTest, EmptyEditsAreStillSent)
{
    // There is no bar to the left of x 0, so the press makes no node.
    press (-10, 10); // before the first bar
    release (-10, 10);
    press (300, 10, juce::ModifierKeys::rightButtonModifier);
    release (300, 10);

    EXPECT_TRUE (nodes().isEmpty());
    // Both messages stop after the control and the track, since no node was drawn or erased.
    EXPECT_EQ (guestMessages(), juce::StringArray ({ "EDIT_CURVE|7;0;", "ERASE_CURVE|7;0;" }));
}

TEST_F (AutomationLaneTest, AHiddenTagIsNotHit)
{
    press (xOfTick (96), 2);
    release (xOfTick (96), 2);
    ASSERT_TRUE (lane->getTag().isShown());
    // Kept now, because the place is needed again once the tag is hidden.
    const auto tagCentre = lane->getTag().getBounds().getCentre();
    // While shown, the tag is what the pointer hits at this point.
    EXPECT_EQ (lane->hitTestObject (tagCentre), &lane->getTag());

    // An erase far away hides the tag: its box is then no target, and moving onto it brings
    // the tag back through the hover without entering it.
    press (500, 40, juce::ModifierKeys::rightButtonModifier);
    release (500, 40);
    ASSERT_FALSE (lane->getTag().isShown());
    EXPECT_EQ (lane->hitTestObject (tagCentre), nullptr);
    move (juce::roundToInt (tagCentre.x), juce::roundToInt (tagCentre.y));
    // One move shows the tag but leaves the drawing mode on; over a tag that is already shown, the
    // same move would switch to overTagMode.
    EXPECT_EQ (lane->getMode(), AuLane::drawMode);
    EXPECT_TRUE (lane->getTag().isShown());
}

//==============================================================================
// The node panel, on a desktop that only records windows and global mouse listeners.
class NodePanelTest : public AutomationLaneTest
{
protected:
    NodePanelTest()
    {
        // Every panel test starts from one ramp node at bar 1, tick 64, value 127, with its tag
        // showing.
        press (xOfTick (96), 2);
        release (xOfTick (96), 2);
        // Taken after the drawing, so that sentSince leaves the fixture's own message out.
        sentBefore = guestMessages().size();
    }

    // Moves onto the tag and presses it with the left button.
    void pressTag()
    {
        // Works from the tag's present place, since the tag moves with its node.
        const auto box = lane->getTag().getBounds();
        const auto x = juce::roundToInt (box.getCentreX());
        const auto y = juce::roundToInt (box.getCentreY());
        move (x, y);
        // The press opens the panel only in this mode; in drawing mode it would add a node. A
        // failed ASSERT leaves just this helper, not the calling test.
        ASSERT_EQ (lane->getMode(), AuLane::overTagMode);
        press (x, y);
        release (x, y);
    }

    // Replaces the whole text as typing would, through the editor's input filter. The editor
    // reports changes through the message loop, so the result can be checked only after the pump.
    void typeIntoPanel (const juce::String& text)
    {
        auto& editor = lane->getNodePanel()->getValueEditor();
        editor.selectAll();
        editor.insertTextAtCaret (text);
        pump (30);
    }

    juce::StringArray sentSince() const
    {
        auto all = guestMessages();
        all.removeRange (0, sentBefore);
        return all;
    }

    // The first node in the curve's order, which is the fixture's node as long as nothing is
    // placed before it.
    model::Node node() const { return model::Node (lane->getCurve().getChild (0)); }

    // Stands in for the real desktop, so a panel can open, and presses outside it can be played,
    // without a window.
    ScopedFakeDesktopAccess desktop;
    int sentBefore = 0;
};

TEST_F (NodePanelTest, ATagPressOpensThePanelCentredAboveTheTag)
{
    // Read before the press, so the expected place does not depend on what the press does to the
    // tag.
    const auto box = lane->getTag().getBounds();
    pressTag();

    auto* panel = lane->getNodePanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (desktop->isOnDesktop (*panel));
    EXPECT_EQ (desktop->getWindowFlags (*panel), juce::ComponentPeer::windowHasDropShadow);
    EXPECT_TRUE (panel->isAlwaysOnTop());
    EXPECT_TRUE (panel->isVisible());
    // The lane's screen position is (200, 300). The panel is 100 wide, so its left edge is 50 left
    // of the tag's centre; its top is 100 plus one tag height above the tag.
    const auto expected = juce::Rectangle<int> ((int) (200.0f + box.getCentreX() - 50.0f), (int) (300.0f + box.getY() - box.getHeight() - 100.0f), 100, 100);
    EXPECT_EQ (panel->getBounds(), expected);
    EXPECT_EQ (panel->getBottom(), 300 + (int) box.getY() - (int) box.getHeight()) << "one tag height above the tag";
    EXPECT_EQ (nodes(), juce::StringArray ("1,64,127,2")) << "the press drew nothing";
    EXPECT_TRUE (lane->getTag().isSelected());
    EXPECT_EQ (panel->getValueEditor().getText(), "127");
    EXPECT_EQ (panel->getSwitch().getType(), model::Node::ramp);
    // Opening the panel changes nothing and so sends nothing.
    EXPECT_EQ (sentSince().size(), 0);

    // Moving off the tag gives the drawing mode back.
    move (400, 40);
    EXPECT_EQ (lane->getMode(), AuLane::drawMode);
}

TEST_F (NodePanelTest, TypedValuesAreClampedAndWrittenAtOnce)
{
    pressTag();
    auto& editor = lane->getNodePanel()->getValueEditor();

    // A value that is too large is corrected both in the editor and in the node.
    typeIntoPanel ("300");
    EXPECT_EQ (editor.getText(), "127");
    EXPECT_EQ (node().getVal(), 127);

    typeIntoPanel ("90");
    EXPECT_EQ (node().getVal(), 90);
    EXPECT_EQ (lane->getTag().getLabel(), "90") << "the tag follows the node";

    // The true argument makes the editor report the change, so the lane does hear of the empty
    // text and has to ignore it rather than store a 0.
    editor.setText ({}, true);
    pump (30);
    EXPECT_EQ (node().getVal(), 90) << "clearing changes nothing";

    typeIntoPanel ("-a5+");
    EXPECT_EQ (editor.getText(), "5") << "only digits can be typed";
    EXPECT_EQ (node().getVal(), 5);
    // The edits are in the model, but the host hears of them only when the panel commits.
    EXPECT_EQ (sentSince().size(), 0);
}

TEST_F (NodePanelTest, JumpSetsTheTypeAtOnceAndLightsItsButton)
{
    pressTag();
    auto& typeSwitch = lane->getNodePanel()->getSwitch();
    auto& jump = typeSwitch.getJumpButton();
    // The handler is called directly; the type changes on the press, without waiting for a
    // release.
    jump.mouseDown (mouseAt (jump, 5, 5, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), { 5.0f, 5.0f }));

    EXPECT_EQ (node().getNodeType(), model::Node::jump);
    auto image = makeCanvas (typeSwitch.getWidth(), typeSwitch.getHeight());
    {
        juce::Graphics g (image);
        typeSwitch.paintEntireComponent (g, true);
    }
    // Jump is the right half of the switch and Ramp the left, so each sample is taken 5 pixels in
    // from its own edge.
    EXPECT_EQ (pixelText (image, typeSwitch.getWidth() - 5, 5), "ff999999") << "Jump lit";
    EXPECT_EQ (pixelText (image, 5, 5), "ff575756") << "Ramp dark";
}

TEST_F (NodePanelTest, ValueJumpAndReturnSendOneEditAndClose)
{
    pressTag();
    auto* panel = lane->getNodePanel();
    // Follows the panel through its deletion, which comes later than its closing.
    juce::Component::SafePointer<NodePanel> closed (panel);
    typeIntoPanel ("90");
    auto& jump = panel->getSwitch().getJumpButton();
    jump.mouseDown (mouseAt (jump, 5, 5, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), { 5.0f, 5.0f }));
    // Passed straight to the editor, so the test does not need keyboard focus.
    panel->getValueEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump (5);

    // The new value and the new type go out together in one message, with 90 as the value and 0
    // for the jump.
    EXPECT_EQ (sentSince(), juce::StringArray ("EDIT_CURVE|7;0;;1,64,90,0;1,64,90,0;;1:64,90,0"));
    // The lane lets go of the panel before the object itself is deleted, which is checked after
    // the longer pump.
    EXPECT_EQ (lane->getNodePanel(), nullptr);
    EXPECT_FALSE (lane->getTag().isSelected());
    pump (30);
    EXPECT_EQ (closed.getComponent(), nullptr) << "deleted once its callback is over";
    // A listener left behind would go on receiving presses for a deleted panel.
    EXPECT_EQ (desktop->getNumGlobalListeners(), 0u);
}

TEST_F (NodePanelTest, APressOutsideIsHeardOnlyAfterHalfASecondAndAReleaseCommits)
{
    pressTag();
    auto* panel = lane->getNodePanel();
    // The panel is not listening yet, so this press must not close it.
    desktop->pressAt (*lane, { 400.0f, 40.0f });
    EXPECT_TRUE (panel->isVisible()) << "within 500 ms";
    EXPECT_FALSE (panel->isListening());

    // Fires the timer by hand instead of waiting for the half second.
    panel->getListenTimer().timerCallback();
    ASSERT_TRUE (desktop->hasGlobalListener (panel));
    // A press inside the panel is its own.
    desktop->pressAt (*panel, { 50.0f, 50.0f });
    EXPECT_TRUE (panel->isVisible());

    // Committing takes two steps: the press outside hides the panel and keeps the edit pending,
    // and the release sends it.
    desktop->pressAt (*lane, { 400.0f, 40.0f });
    EXPECT_FALSE (panel->isVisible()) << "hidden by a press outside";
    EXPECT_EQ (lane->getNodePanel(), panel) << "not deleted";
    ASSERT_TRUE (lane->getPendingEdit().has_value());
    EXPECT_EQ (lane->getPendingEdit()->getFrom(), model::Poser (1, 64));
    EXPECT_EQ (sentSince().size(), 0);

    move (500, 40);
    EXPECT_FALSE (lane->getTag().isSelected());

    // The release is given to the panel itself, as a global listener would receive it, with the
    // lane as the component it happened on.
    panel->mouseUp (FakeDesktopAccess::makeEvent (*lane, { 400.0f, 40.0f }));
    // Nothing was changed, yet the commit sends the node as it stands.
    EXPECT_EQ (sentSince(), juce::StringArray ("EDIT_CURVE|7;0;;1,64,127,1;1,64,127,1;;1:64,127,1"));
    EXPECT_EQ (lane->getNodePanel(), nullptr);
    EXPECT_FALSE (desktop->hasGlobalListener (panel)) << "deaf at once";
    // Lets the deferred deletion run while the fake desktop still exists.
    pump (30);
}

TEST_F (NodePanelTest, ReleasingADrawGestureClosesTheOpenPanel)
{
    pressTag();
    ASSERT_NE (lane->getNodePanel(), nullptr);
    // Leaves the tag first, because a press over it would not draw.
    move (400, 40);
    press (400, 40);
    release (400, 40);

    EXPECT_EQ (lane->getNodePanel(), nullptr);
    // The stroke and the closing of the panel together give a single message.
    EXPECT_EQ (sentSince().size(), 1);
}

TEST_F (NodePanelTest, ScreenshotOfTheLaneWithTheOpenPanel)
{
    lane->setSize (laneWidth, 120);
    addNode (1, 512, 40, model::Node::jump);
    addNode (2, 256, 100, model::Node::ramp);
    addNode (3, 0, 70, model::Node::ramp);
    addNode (3, 640, 20, model::Node::jump);
    // Tick 1280 is x 200, right on the node in bar 2, so its tag is the one that pressTag will
    // press.
    move (xOfTick (1024 + 256), 60);
    ASSERT_EQ (model::Node (lane->getHoveredNode()).getPos(), 256);
    pressTag();
    auto* panel = lane->getNodePanel();
    ASSERT_NE (panel, nullptr);
    typeIntoPanel ("96");

    // As in the editor: the lane over the container's veil over a dark roll, the panel above it.
    constexpr int top = 130;
    // Twice the size for a sharper picture, with 130 rows above the lane to make room for the
    // panel.
    auto image = makeCanvas (laneWidth * 2, (top + lane->getHeight()) * 2);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff3a3a3a));
        // Scaling comes before the origin is moved, so the offsets below are in the lane's own
        // pixels.
        g.addTransform (juce::AffineTransform::scale (2.0f));
        g.setOrigin (0, top);
        g.setColour (juce::Colour (0xbbffffff));
        g.fillRect (lane->getLocalBounds());
        lane->paintEntireComponent (g, true);
        // setOrigin adds to the origin already set. Taking off the lane's screen position turns
        // the panel's place into one relative to the lane.
        g.setOrigin (panel->getX() - 200, panel->getY() - 300);
        panel->paintEntireComponent (g, true);
    }
    EXPECT_TRUE (saveScreenshotPng (image, "automation-lane-node-panel.png"));
    // Pixels are read from the enlarged image, so the position, including the top offset, is
    // doubled.
    EXPECT_EQ (pixelText (image, 2 * (panel->getX() - 200 + 50), 2 * (panel->getY() - 300 + top + 2)), "ff666666") << "the panel's body";
    EXPECT_EQ (lane->getTag().getLabel(), "96");
}

TEST_F (AutomationLaneTest, WingsCarryTheCurveInAndOut)
{
    score.setActiveRegionBars (2, 3); // x 160 to 480
    juce::ValueTree left (ids::NODE), right (ids::NODE);
    model::WingNode (left).setVal (127);
    model::WingNode (left).setNodeType (model::Node::ramp);
    // 512 ticks before the region is 80 pixels, which puts the left wing at 160 - 80 = 80. The
    // right wing is 1024 ticks, or 160 pixels, past the end, at 640.
    model::WingNode (left).setDist (512);
    model::WingNode (right).setVal (0);
    model::WingNode (right).setNodeType (model::Node::jump);
    model::WingNode (right).setDist (1024);
    model::Track (flute()).addLeftWingNode (7, left);

    // The three pictures are taken as the wings come and go, so each shows one combination: left
    // only, both, right only.
    const auto onlyLeft = render();
    model::Track (flute()).addRightWingNode (7, right);
    const auto both = render();
    model::Track (flute()).removeLeftWingNode (7);
    const auto onlyRight = render();

    // With both wings and no node: from (160 - 80, 6) a jump to (480 + 160, 44), clipped to
    // the region: the held value runs across it at y 6.
    EXPECT_TRUE (isCurve (both, 300, 6));
    EXPECT_EQ (pixelText (both, 100, 6), "ffffffff") << "clipped to the region";
    // There is no earlier point for the curve to start from, so neither a line nor a fill appears.
    EXPECT_EQ (pixelText (onlyRight, 300, 6), "ffffffff") << "a right wing alone draws nothing";
    EXPECT_EQ (pixelText (onlyRight, 300, 40), "ffffffff");
    // A left wing alone runs on dashed to the right edge.
    EXPECT_TRUE (isNear (onlyLeft.getPixelAt (300, 40), fillOnWhite));

    // With a node the left wing ramps into it.
    model::Track (flute()).addLeftWingNode (7, left);
    addNode (3, 0, 0, model::Node::ramp); // x 320, y 44
    const auto ramped = render();
    // The ramp from (80, 6) to (320, 44) crosses x 200 at y 25.
    auto crossed = false;
    // At x 210 the ramp is at 6 + 38 * 130 / 240 = 26.6, within the rows searched. Column 200 is a
    // beat line and 210 is not.
    for (int y = 23; y <= 27; ++y)
        crossed = crossed || ramped.getPixelAt (210, y).getRed() < 0xa0;
    EXPECT_TRUE (crossed);
}

//==============================================================================
TEST_F (AutomationLaneTest, TheContainerHoldsALanePerPresetAndShowsTheActiveOne)
{
    products::AuTabPresets presets;
    presets.resetToDefaults();
    tracker::au::AuCon con (port, flute());
    con.setBounds (0, 0, 300, 62);
    con.buildLanes (presets);

    // Every preset gets a lane, also the two that the default toolbar shows no tab for.
    ASSERT_EQ (con.getNumLanes(), 6);
    const int controls[] = { 1, 11, 7, 10, 64, -2 };
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE ("lane " + juce::String (i));
        auto& each = con.getLane (i);
        // Tab ids count from 1 and lane indexes from 0.
        EXPECT_EQ (each.getTabId(), i + 1);
        EXPECT_EQ (each.getControlId(), controls[i]);
        EXPECT_EQ (each.getTabColour(), presets[i].tabColour);
        EXPECT_EQ (each.getCurveColour(), presets[i].curveColour);
        EXPECT_EQ (juce::Colour (each.getTag().getColour()), presets[i].curveColour);
        // Building leaves all lanes hidden until one is made active.
        EXPECT_FALSE (each.isVisible());
        EXPECT_EQ (each.getBounds(), juce::Rectangle<int> (0, 0, 300, 62));
        EXPECT_EQ (each.getParentComponent(), &con);
        EXPECT_TRUE (model::Track (flute()).getCurveList().getChildWithProperty (ids::controlNum, controls[i]).isValid()) << "a curve for every lane";
    }
    // 0 means that no lane is active yet.
    EXPECT_EQ (con.getActiveTabId(), 0);

    // Takes a tab id, not an index: id 3 is lane 2.
    con.setActiveLane (3);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (con.getLane (i).isVisible(), i == 2);
    EXPECT_EQ (con.findLane (3)->getControlId(), 7);

    // A preset id given twice keeps the first lane.
    presets.add (products::AuTabPreset (3, 1, "DUP", "Red", true));
    con.buildLanes (presets);
    EXPECT_EQ (con.getNumLanes(), 6);
    EXPECT_EQ (con.findLane (3)->getControlId(), 7);
    EXPECT_EQ (con.getNumChildComponents(), 6) << "no lane of the earlier build is left";

    auto image = makeCanvas (300, 62);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        con.paintEntireComponent (g, true);
    }
    // The container lays white at alpha 0xbb over what is behind it, so black turns into the grey
    // 0xbb. Column 150 is clear of bar and beat lines.
    EXPECT_TRUE (isNear (image.getPixelAt (150, 30), juce::Colours::black.overlaidWith (juce::Colour (0xbbffffff))));
}

TEST_F (AutomationLaneTest, TheContainerPassesOnlyNodePanelMessagesOn)
{
    struct Recorder final : gui::MessageListener
    {
        // Keeps the text only, which is enough to tell which messages came through.
        void handleMessage (const gui::Message& message) override { texts.add (message.getText()); }
        juce::StringArray texts;
    } recorder;

    tracker::au::AuCon con (port, flute());
    con.addListener (&recorder);
    // Given to the container as if one of its lanes had sent it.
    con.handleMessage (gui::Message (0, "OPEN_NODE_PANEL"));
    con.handleMessage (gui::Message (0, "SOMETHING_ELSE"));
    EXPECT_EQ (recorder.texts, juce::StringArray ("OPEN_NODE_PANEL"));
}

} // namespace
} // namespace tsl::test
