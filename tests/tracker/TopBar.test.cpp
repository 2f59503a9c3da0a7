/*
 * Checks the tracker's top bar from the outside: where its children lie, what a click on the play
 * button sends, and what the position, time and tempo displays show for a given transport and
 * score. A test makes a score, shows the tracker, changes the transport or the tempo curve, and
 * then reads a display's text, a pixel or the lines sent out. The tests change the shared
 * transport and score rather than the displays, so they also cover the path by which a change
 * reaches the bar.
 */
#include "TrackerOnScreen.h"

#include "model/CurvePoint.h"
#include "model/Meter.h"
#include "model/TempoCurve.h"
#include "support/Screenshots.h"

namespace tsl::test
{
namespace
{

using TopBarTest = TrackerOnScreenTest;

juce::Image snapshot (juce::Component& component)
{
    // Scale 1 makes image pixels match component coordinates, so a test can probe a point such as
    // 10, 13 directly.
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

TEST_F (TopBarTest, ChildrenAreLaidOutLeftToRightAtTheBarsHeight)
{
    makeScore();
    showTracker();
    auto& bar = tracker->getTopBar();
    ASSERT_EQ (bar.getHeight(), 30);

    // Bounds are relative to the direct parent, so the pointer button starts at x 2 although it
    // sits inside the tool board. Along the bar the gaps are 2 pixels: the play button ends at 242
    // + 40 = 282, the position display runs from 284 to 394, and the time display starts at 396.
    struct Case
    {
        const char* child;
        juce::Component& component;
        juce::Rectangle<int> bounds;
    };
    auto& buttons = bar.getToolboard().getButtonsBar().getButtons();
    for (const auto& c : { Case { "tool board", bar.getToolboard(), { 0, 0, 240, 30 } },
                           Case { "play button", bar.getPlayButton(), { 242, 2, 40, 26 } },
                           Case { "position", bar.getPoserDisplay(), { 284, 2, 110, 26 } },
                           Case { "time", bar.getTimeDisplay(), { 396, 2, 110, 26 } },
                           Case { "tempo", bar.getTempoDisplay(), { 508, 2, 60, 26 } },
                           Case { "pointer button", *buttons[0], { 2, 2, 34, 26 } },
                           Case { "phantom button", *buttons[1], { 38, 2, 34, 26 } },
                           Case { "panel container", bar.getToolboard().getPanelContainer(), { 122, 0, 120, 30 } } })
    {
        SCOPED_TRACE (c.child);
        EXPECT_EQ (c.component.getBounds(), c.bounds);
        EXPECT_TRUE (c.component.isVisible());
    }
}

TEST_F (TopBarTest, PlayButtonClicksSendPlayThenStopAndTheFaceFollowsTheTransport)
{
    makeScore();
    showTracker();
    auto& button = tracker->getTopBar().getPlayButton();
    const juce::Point<float> centre { 20.0f, 13.0f };
    const auto faceColour = [&button]
    { return pixelText (snapshot (button), 10, 13); };
    EXPECT_EQ (faceColour(), "ff7ec4e0");

    struct Step
    {
        const char* line;
        int playStatus;
        const char* face;
    };
    // Grows with the clicks, because the sent lines are not cleared in between: after the second
    // click both PLAY| and STOP| are expected. A button that sent on press as well as on release
    // would show up as an extra entry.
    juce::StringArray expectedLines;
    for (const auto& step : { Step { "PLAY|", 1, "ff009640" }, Step { "STOP|", 2, "ff7ec4e0" } })
    {
        SCOPED_TRACE (step.line);
        move (button, centre);
        press (button, centre);
        release (button, centre);

        expectedLines.add (step.line);
        EXPECT_EQ (guestMessages(), expectedLines) << "exactly one line per click";
        EXPECT_EQ (transport.getPlayStatus(), step.playStatus);
        EXPECT_EQ (button.isPlaying(), step.playStatus == 1);
        EXPECT_EQ (faceColour(), step.face);
    }
}

TEST_F (TopBarTest, PositionDisplayShowsBeatAndTicksOfThePlayLineInItsMeter)
{
    makeScore();
    showTracker();
    auto& display = tracker->getTopBar().getPoserDisplay();

    struct Case
    {
        const char* meter; // empty: no meter at all
        int beat;
        int ticks;
    };
    // The expected values fit 1024 ticks to a whole note and beats counted from one. In 3/4 a beat
    // has 256 ticks, so 700 = 2 * 256 + 188 gives beat 3, tick 188; in 6/8 it has 128, so 700 = 5
    // * 128 + 60 gives beat 6, tick 60. With 2048 as denominator a beat would be shorter than one
    // tick, and like the unusable meters it shows zeros for beat and ticks while the bar number
    // stays.
    for (const auto& c : { Case { "3/4", 3, 188 }, Case { "6/8", 6, 60 }, Case { "4/0", 0, 0 }, Case { "4/2048", 0, 0 },
                           Case { "x", 0, 0 }, Case { "", 0, 0 } })
    {
        SCOPED_TRACE (c.meter);
        // The meter is written as raw text into the tree, since the table also holds text that is
        // no meter.
        auto transportTree = transport.getTree();
        if (juce::String (c.meter).isEmpty())
            transportTree.removeProperty (ids::playLineMeter, nullptr);
        else
            transportTree.setProperty (ids::playLineMeter, c.meter, nullptr);

        // From the second case on the play line already stands at bar 3, tick 700, so the detour
        // through bar 2 makes the next call a real change of position.
        transport.setPlayLinePoser ({ 2, 0 });
        transport.setPlayLinePoser ({ 3, 700 });
        EXPECT_EQ (display.getShownPosition(), (model::BeatPos { 3, c.beat, c.ticks }));
    }
}

TEST_F (TopBarTest, BarNumberIsDrawnWithFaintLeadingZerosUnderIt)
{
    makeScore();
    showTracker();
    auto& display = tracker->getTopBar().getPoserDisplay();
    transport.setPlayLineMeter (model::Meter { 4, 4 });
    transport.setPlayLinePoser ({ 7, 0 });
    const auto image = snapshot (display);

    // Pixels of the bar number area that carry the digit colour, and those that are neither
    // background nor digit colour (the faint zeros), left and right of x 27.
    const auto count = [&image] (int fromX, int toX, bool digit)
    {
        auto n = 0;
        for (auto x = fromX; x < toX; ++x)
            for (auto y = 0; y < 23; ++y)
            {
                const auto argb = image.getPixelAt (x, y).getARGB();
                // Blended edge pixels of a bright digit also count as neither colour, so the area
                // for the zeros ends at x 25, short of the last digit.
                if (digit ? argb == 0xfff9b233 : (argb != 0xff141f3d && argb != 0xff1b304c && argb != 0xfff9b233))
                    ++n;
            }
        return n;
    };
    EXPECT_GT (count (5, 25, false), 20) << "the faint zeros";
    EXPECT_EQ (count (5, 25, true), 0) << "no bright digit left of the last one";
    EXPECT_GT (count (27, 39, true), 5) << "the 7 itself";
}

TEST_F (TopBarTest, TimeDisplayShowsMinutesSecondsAndCentiseconds)
{
    makeScore();
    showTracker();
    auto& display = tracker->getTopBar().getTimeDisplay();
    EXPECT_EQ (display.getShownText(), "00:00:00") << "no time reported yet";

    struct Case
    {
        int millis;
        const char* text;
    };
    // Fractions are cut, not rounded: 83456 ms is 1 min 23 s and 456 ms, shown as 45, and 59999
    // stays at 59:99 instead of turning into a full minute. Minutes run past two digits, as there
    // is no hours field. The last case checks that zero is a real time, unlike -1, which shows a
    // dash.
    for (const auto& c : { Case { 83456, "01:23:45" }, Case { -1, "-" }, Case { 59999, "00:59:99" },
                           Case { 6000000, "100:00:00" }, Case { 0, "00:00:00" } })
    {
        SCOPED_TRACE (c.millis);
        transport.setTimeMillis (c.millis);
        EXPECT_EQ (display.getShownText(), c.text);
    }
}

TEST_F (TopBarTest, TempoDisplayFollowsTheCurveAndTimeReportsButNotAPlayLineMoveAlone)
{
    makeScore();
    auto curve = score.getTempoCurve();
    tempoCurve::setStartLevel (curve, 120.0f);
    model::CurvePoint point { juce::ValueTree (ids::CURVEPOINT) };
    point.setBarId (3);
    point.setPos (0);
    point.setVal (90.0f);
    showTracker();
    auto& display = tracker->getTopBar().getTempoDisplay();
    EXPECT_EQ (display.getShownText(), "120.0");

    // From here on the curve has 90 at bar 3, but the display keeps 120.0 until a time report
    // comes in, even with the play line inside bar 3.
    tempoCurve::getCore (curve).appendChild (point.getTree(), nullptr);
    transport.setPlayLinePoser ({ 3, 512 });
    EXPECT_EQ (display.getShownText(), "120.0") << "a move of the play line alone";

    transport.setTimeMillis (1500);
    EXPECT_EQ (display.getShownText(), "90.0") << "a time report";

    // The point still refers to the node now inside the curve, so this edits the curve itself.
    // Neither this edit nor the removal below needs a time report to show.
    point.setVal (75.5f);
    EXPECT_EQ (display.getShownText(), "75.5") << "a point's value edited";

    tempoCurve::getCore (curve).removeChild (point.getTree(), nullptr);
    EXPECT_EQ (display.getShownText(), "120.0") << "the point removed";
}

TEST_F (TopBarTest, Screenshot)
{
    makeScore();
    tempoCurve::setStartLevel (score.getTempoCurve(), 120.0f);
    transport.setPlayLineMeter (model::Meter { 3, 4 });
    transport.setTimeMillis (83456);
    showTracker();
    transport.setPlayLinePoser ({ 2, 700 });

    auto& bar = tracker->getTopBar();
    // The tempo display ends at 508 + 60 = 568, so 580 pixels take in the whole row of children.
    // At scale 2 the bar's point 80, 15 is image pixel 160, 30.
    const auto image = bar.createComponentSnapshot ({ 0, 0, 580, 30 }, true, 2.0f);
    EXPECT_TRUE (saveScreenshotPng (image, "tracker-top-bar.png"));
    EXPECT_EQ (pixelText (image, 2 * 80, 2 * 15), "ff3f3f3f") << "the toolboard on the pointer's colour";
}

} // namespace
} // namespace tsl::test
