/*
 * Tests how TimePort maps ticks to pixels, snaps to a grid, scrolls and saves its position, paints
 * lines and markers, and asks the host for more bars. The fixtures build a score of eight bars and
 * an 800 by 260 port on it; a test then changes score, transport or view and reads back numbers or
 * pixels. Painting tests draw into an image and compare the columns that carry ink in one row.
 */
#include "comm/Comm.h"
#include "comm/IProductMessageHandler.h"
#include "comm/MailboxFiles.h"
#include "model/HitPoint.h"
#include "model/Identifiers.h"
#include "model/TrackerState.h"
#include "model/Transport.h"
#include "support/FakeApplication.h"
#include "support/GuiTestSupport.h"
#include "support/TempProgramTree.h"
#include "tracker/TimeAxisTestSupport.h"
#include "tracker/timePort/TimePort.h"

#include "support/Screenshots.h"

#include <gtest/gtest.h>

namespace tsl::test
{
namespace
{

using timeAxis::addBar;
using timeAxis::RepaintCounter;
using tracker::timePort::GridSpec;
using tracker::timePort::TimePort;

// Pixels per tick: a 1024-tick bar takes 160 pixels, and a view of 800 pixels shows 5120 ticks.
constexpr float defaultZoom = 0.15625f;

juce::ValueTree makeSnapProps (int snapTicks, const juce::String& gridColor = "ff00ff00")
{
    juce::ValueTree props (ids::SNAPPROPS);
    props.setProperty (ids::snapTicks, snapTicks, nullptr);
    props.setProperty (::ids::gridColor, gridColor, nullptr);
    return props;
}

// Sets nothing but the snap properties; the other members keep GridSpec's defaults.
GridSpec makeGrid (int snapTicks)
{
    GridSpec grid;
    grid.snapProps = makeSnapProps (snapTicks);
    return grid;
}

// The columns of a row that carry any ink, grouped into runs of neighbouring columns; each
// run is given by its first column.
std::vector<int> inkedRuns (const juce::Image& image, int y)
{
    // A column is recorded when ink follows a blank column, so ink in 3, 4 and 9 gives 3 and 9.
    // inRun starts false, so a run that begins at column 0 counts too.
    std::vector<int> runs;
    bool inRun = false;

    for (int x = 0; x < image.getWidth(); ++x)
    {
        const auto inked = image.getPixelAt (x, y).getAlpha() != 0;
        if (inked && ! inRun)
            runs.push_back (x);
        inRun = inked;
    }

    return runs;
}

// Lists every inked column where inkedRuns gives only the first of a run, so it also pins down how
// wide a line is.
std::vector<int> inkedColumns (const juce::Image& image, int y)
{
    std::vector<int> columns;
    for (int x = 0; x < image.getWidth(); ++x)
        if (image.getPixelAt (x, y).getAlpha() != 0)
            columns.push_back (x);
    return columns;
}

class TimePortTest : public GuiTest
{
protected:
    TimePortTest()
    {
        // Eight 4/4 bars: bar b starts at tick (b - 1) * 1024 and the score ends at 8192.
        for (int barId = 1; barId <= 8; ++barId)
            addBar (score, barId, 1024);

        port = std::make_unique<TimePort> (score, transport, trackerState);
        port->setSize (800, 260);
    }

    // The order of these members matters: trackerState is fetched from uiState, and port, built on
    // the others, comes last and is destroyed before them.
    juce::ValueTree uiState { ids::UISTATE };
    juce::ValueTree trackerState = model::getTrackerState (uiState);
    model::Score score { juce::ValueTree (::ids::SCORE) };
    model::Transport transport;
    std::unique_ptr<TimePort> port;
};

//==============================================================================
TEST_F (TimePortTest, MapsTicksAndPixelsBothWays)
{
    EXPECT_FLOAT_EQ (port->zoomX, defaultZoom);
    EXPECT_FLOAT_EQ (port->ticksToX (1024), 160.0f) << "bar 2 of a 4/4 first bar";
    EXPECT_FLOAT_EQ (port->positionToX (2, 0), 160.0f);
    // (2 * 1024 + 512) * 0.15625 = 400.
    EXPECT_FLOAT_EQ (port->poserToX (model::Poser (3, 512)), 400.0f);

    struct Case
    {
        float zoom;
        float scroll;
    };
    const Case cases[] = { { defaultZoom, 0.0f }, { defaultZoom, 300.0f }, { 0.05f, 1234.0f }, { 1.0f, 7.0f }, { 0.0371f, 50.5f } };

    // x is (ticks - scroll) * zoom, so at zoom 0.05 and scroll 1234 tick 0 lies at -61.7, left of
    // the view. The way back is allowed 0.01 ticks of error, because dividing by a small zoom
    // enlarges float rounding.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("zoom ") + juce::String (c.zoom) + " scroll " + juce::String (c.scroll));
        port->setZoomX (c.zoom);
        port->setScrollX (c.scroll, false);

        EXPECT_FLOAT_EQ (port->floatTicksToX (port->scrollX), 0.0f);

        for (const int t : { 0, 1, 383, 1024, 5000, 8191 })
        {
            EXPECT_FLOAT_EQ (port->ticksToX (t), ((float) t - c.scroll) * c.zoom) << "ticks " << t;
            EXPECT_NEAR (port->xToTicks (port->ticksToX (t)), (float) t, 0.01f) << "ticks " << t;
        }
    }
}

TEST_F (TimePortTest, MissingBarsMapToTickZeroOrToNothing)
{
    // Scrolled so that tick 0 lies at -15.625: a missing bar must give that x, not a plain 0.
    port->setScrollX (100.0f, false);
    EXPECT_FLOAT_EQ (port->positionToX (99, 10), port->ticksToX (0));
    EXPECT_FLOAT_EQ (port->poserToX (model::Poser (99, 10)), port->ticksToX (0));
    EXPECT_FALSE (port->poserToOptionalX (model::Poser (99, 10)).has_value());
    EXPECT_EQ (port->toGlobalTicks (99, 10), 0);
    EXPECT_EQ (port->toGlobalTicks (3, 10), 2058);

    // -16 / 0.15625 + 100 is about -2.
    EXPECT_FALSE (port->xToPosition (-16.0f).has_value()) << "tick -2 lies before the first bar";
    // 160 / 0.15625 + 100 = 1124 ticks, which is 100 past the start of bar 2 at 1024.
    const auto position = port->xToPosition (160.0f);
    ASSERT_TRUE (position.has_value());
    EXPECT_EQ (*position, model::Poser (2, 100));
}

//==============================================================================
TEST_F (TimePortTest, SnapsToTheInstalledGrid)
{
    struct Case
    {
        int ticks;
        int mode;
        int step;
        int expected;
    };
    // Mode 0 snaps down, 1 to the nearest line and 2 up. Down and up keep their direction below
    // zero: -10 goes to -256, and so does -300. Halves go to the even multiple: 384 is 1.5 steps
    // and becomes 2, and 640 is 2.5 steps and becomes 2 as well. Mode 7, which is none of these,
    // gives 0, and a step of zero or less leaves the ticks alone.
    const Case cases[] = {
        { 383, 0, 256, 256 },
        { 384, 1, 256, 512 },
        { 640, 1, 256, 512 },
        { 100, 2, 256, 256 },
        { 100, 1, 256, 0 },
        { -300, 2, 256, -256 },
        { -10, 0, 256, -256 },
        { 500, 7, 256, 0 },
        { 500, 0, 0, 500 },
        { 500, 1, -32, 500 },
    };

    EXPECT_EQ (port->snapTicks (383, 0), 383) << "no grid installed";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::formatted ("ticks %d mode %d step %d", c.ticks, c.mode, c.step));
        port->setGrid (makeGrid (c.step));
        EXPECT_EQ (port->snapTicks (c.ticks, c.mode), c.expected);
    }
}

TEST_F (TimePortTest, HoldingCtrlSnapsNothing)
{
    port->setGrid (makeGrid (256));
    // currentModifiers is shared by the whole process, so it has to be put back below. The checks
    // in between are EXPECTs, which let the test go on to that line after a failure.
    const auto previous = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);

    // Mode 7 gives 383 here instead of 0, so the key overrides the mode as well as the grid.
    for (const int mode : { 0, 1, 2, 7 })
        EXPECT_EQ (port->snapTicks (383, mode), 383) << "mode " << mode;

    juce::ModifierKeys::currentModifiers = previous;
    EXPECT_EQ (port->snapTicks (383, 0), 256);
}

TEST_F (TimePortTest, GridIsCopiedInAndOut)
{
    EXPECT_FALSE (port->getGrid().has_value());
    auto grid = makeGrid (64);
    grid.extra = 3;
    port->setGrid (grid);
    // Changed after the install, so reading 3 back shows that the port holds a copy of its own.
    grid.extra = 4;

    const auto installed = port->getGrid();
    ASSERT_TRUE (installed.has_value());
    EXPECT_EQ (installed->extra, 3);
    EXPECT_EQ (installed->colour, 0x66666600u);
}

//==============================================================================
TEST_F (TimePortTest, ScrollPositionHasOnlyALowerBoundAndIsSaved)
{
    struct Case
    {
        float ticks;
        float expected;
        int saved;
    };
    // The view keeps the fraction while the saved value drops it: 300.7 is saved as 300. 1.0e6
    // lies far past the score's 8192 ticks and is still accepted.
    const Case cases[] = { { -500.0f, 0.0f, 0 }, { 300.7f, 300.7f, 300 }, { 0.0f, 0.0f, 0 }, { 1.0e6f, 1.0e6f, 1000000 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("setScrollX ") + juce::String (c.ticks));
        // Removed so that each case has to write it anew. A missing property would read as 0 and
        // so pass for the cases that save 0, hence the hasProperty check too.
        trackerState.removeProperty (ids::scrollTicks, nullptr);
        port->setScrollX (c.ticks, true);
        EXPECT_FLOAT_EQ (port->scrollX, c.expected);
        EXPECT_TRUE (trackerState.hasProperty (ids::scrollTicks));
        EXPECT_EQ ((int) trackerState[ids::scrollTicks], c.saved);
    }
}

TEST_F (TimePortTest, ScrollBarFollowsTheScoreAndTheView)
{
    auto& bar = port->getScrollBar();
    const auto span = 800.0 / defaultZoom; // 5120 ticks
    port->updateScrollRange();

    EXPECT_EQ (bar.getRangeLimit(), juce::Range<double> (0.0, 8192.0));
    // A step is a quarter of the visible span, 1280 ticks here.
    EXPECT_DOUBLE_EQ (bar.getSingleStepSize(), span * 0.25);
    EXPECT_EQ (bar.getCurrentRange(), juce::Range<double> (0.0, span)) << "the thumb shows the view from the first update on";

    port->setScrollX (1000.0f, true);
    EXPECT_EQ (bar.getCurrentRange(), juce::Range<double> (1000.0, 1000.0 + span));

    // View and thumb part ways here: the thumb can start no later than 8192 - 5120 = 3072, while
    // scrollX keeps the full value.
    port->setScrollX (100000.0f, true);
    EXPECT_FLOAT_EQ (port->scrollX, 100000.0f) << "the view may go past the end";
    EXPECT_EQ (bar.getCurrentRange(), juce::Range<double> (8192.0 - span, 8192.0)) << "the thumb stays at the end";

    // With false the view moves but the thumb stays where it was.
    port->setScrollX (40.0f, false);
    EXPECT_EQ (bar.getCurrentRange(), juce::Range<double> (8192.0 - span, 8192.0)) << "left alone";

    // Zooming in shortens the span; zooming out past the score's length fills the bar.
    port->setZoomX (0.05f);
    // Zooming saves the zoom and resizes the step at once. The span is now 800 / 0.05 = 16000
    // ticks, so a step is about 4000, and the thumb, longer than the score, is cut to 0 to 8192.
    EXPECT_DOUBLE_EQ ((double) trackerState[ids::horizontalZoom], (double) 0.05f);
    EXPECT_DOUBLE_EQ (bar.getSingleStepSize(), (double) (800.0f / 0.05f) * 0.25);
    port->setScrollX (200.0f, true);
    EXPECT_EQ (bar.getCurrentRange(), juce::Range<double> (0.0, 8192.0)) << "score shorter than the span";
}

TEST_F (TimePortTest, ShortScoreFillsTheScrollBar)
{
    model::Score shortScore { juce::ValueTree (::ids::SCORE) };
    addBar (shortScore, 1, 1024);
    addBar (shortScore, 2, 1024);
    TimePort shortPort (shortScore, transport, trackerState);
    shortPort.setSize (800, 260);
    // Two bars make 2048 ticks, fewer than the 5120 in view, so the thumb covers the whole range,
    // and scrolling to 300 does not move it.
    shortPort.updateScrollRange();
    EXPECT_EQ (shortPort.getScrollBar().getCurrentRange(), juce::Range<double> (0.0, 2048.0)) << "after a load, before any scroll";
    shortPort.setScrollX (300.0f, true);

    EXPECT_EQ (shortPort.getScrollBar().getCurrentRange(), shortPort.getScrollBar().getRangeLimit());
    EXPECT_EQ (shortPort.getScrollBar().getRangeLimit(), juce::Range<double> (0.0, 2048.0));
}

TEST_F (TimePortTest, MovingTheScrollBarScrollsAndSaves)
{
    // Gives the bar the score's range first, since a ScrollBar clamps a new start to its limits.
    port->updateScrollRange();
    // The synchronous flag makes the bar tell its listeners before the call returns; an
    // asynchronous one would reach the port after the checks.
    port->getScrollBar().setCurrentRangeStart (1500.0, juce::sendNotificationSync);

    EXPECT_FLOAT_EQ (port->scrollX, 1500.0f);
    EXPECT_EQ ((int) trackerState[ids::scrollTicks], 1500);
}

TEST_F (TimePortTest, LaysOutPaneAndScrollBar)
{
    // The 260 rows split into 240 for the pane and 20 for the bar, which stops 80 pixels short of
    // the right edge. The ruler takes the top 40 rows of the pane, so the play line and hit points
    // are sampled from around row 40 down.
    EXPECT_EQ (port->getPane().getBounds(), juce::Rectangle<int> (0, 0, 800, 240));
    EXPECT_EQ (port->getScrollBar().getBounds(), juce::Rectangle<int> (0, 240, 720, 20));
    EXPECT_EQ (port->getRuler().getBounds(), juce::Rectangle<int> (0, 0, 800, 40));
    // A ScrollBar hides itself by default when its thumb fills the range, as it does for a short
    // score.
    EXPECT_FALSE (port->getScrollBar().autoHides());
}

//==============================================================================
TEST_F (TimePortTest, BeatLinesFollowTheMeter)
{
    struct Case
    {
        int num;
        int den;
        int length;
        std::vector<int> columns;
    };
    // At 0.25 pixels per tick a beat of 128 ticks is 32 pixels wide.
    const Case cases[] = {
        { 3, 8, 384, { 32, 64 } },
        { 4, 4, 1024, { 64, 128, 192 } },
        { 0, 0, 1024, { 64, 128, 192 } },
        { 5, 2048, 600, { 64, 128 } },
        { 2, 4, 256, {} },
    };

    port->setZoomX (0.25f);

    // Lines stand between beats, not at the bar's start or end: 3/8 gives 32 and 64 but not 96. A
    // beat is 1024 / den ticks. A denominator of 0, or of 2048, whose beat would be shorter than
    // one tick, falls back to 256 ticks, so the 600-tick bar gets lines at 256 and 512. The 2/4
    // bar of 256 ticks ends where its first line would stand.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::formatted ("%d/%d of %d ticks", c.num, c.den, c.length));
        model::Score one { juce::ValueTree (::ids::SCORE) };
        const auto bar = addBar (one, 1, c.length, c.num, c.den);

        auto image = makeCanvas (300, 50);
        {
            // The inner block ends the Graphics object, and with it any pending drawing, before
            // the pixels are read.
            juce::Graphics g (image);
            // The lines run between rows 10 and 40, so rows 20, 5 and 45 below sample inside,
            // above and under them.
            port->paintBeatLines (g, bar, juce::Colour (0xffff0000), 40.0f, 10.0f);
        }

        EXPECT_EQ (inkedColumns (image, 20), c.columns);
        EXPECT_TRUE (inkedColumns (image, 5).empty()) << "nothing above the top";
        EXPECT_TRUE (inkedColumns (image, 45).empty()) << "nothing below the bottom";
        if (! c.columns.empty())
        {
            EXPECT_EQ (pixelText (image, c.columns.front(), 20), "ffff0000");
        }
    }
}

TEST_F (TimePortTest, GridLinesAreThinnedAtSmallZoom)
{
    struct Case
    {
        float zoom;
        int snap;
        int length;
        size_t lines;
        float firstX;
    };
    // A step is doubled until its lines stand far enough apart: at zoom 0.05, 32 ticks are 1.6
    // pixels, then 3.2, then 6.4, which is kept, as are the 5 pixels at the default zoom. The
    // first line comes one step into the bar, so 1024 ticks with a line every 128 give 8.
    const Case cases[] = {
        { 0.05f, 32, 1024, 8, 6.4f }, // doubled twice: every 128 ticks
        { 0.05f, 32, 96, 0, 0.0f },   // the doubling stops at 128, beyond the bar
        { defaultZoom, 32, 1024, 32, 5.0f },
        { 0.25f, 64, 1024, 16, 16.0f }, // wide enough as it is; the bar's end gets a line too
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::formatted ("zoom %.4f step %d bar %d", c.zoom, c.snap, c.length));
        port->setZoomX (c.zoom);
        port->setGrid (makeGrid (c.snap));
        model::Score one { juce::ValueTree (::ids::SCORE) };
        const auto bar = addBar (one, 1, c.length);

        auto image = makeCanvas (300, 30);
        {
            juce::Graphics g (image);
            port->paintGrid (g, bar, 30.0f);
        }

        // Runs are counted instead of columns, because a line at a fraction such as 6.4 inks two
        // neighbouring columns. Row 0 is where the dashes start; row 2 would fall into a gap.
        const auto runs = inkedRuns (image, 0);
        EXPECT_EQ (runs.size(), c.lines);
        if (! runs.empty())
        {
            EXPECT_NEAR ((float) runs.front(), c.firstX, 1.5f) << "antialiased: starts a pixel early";
        }

        // Dashed: one pixel on, four off.
        if (! runs.empty())
        {
            const auto x = juce::roundToInt (c.firstX);
            EXPECT_TRUE (image.getPixelAt (x, 0).getAlpha() > 0);
            EXPECT_EQ (image.getPixelAt (x, 2).getAlpha(), 0);
            EXPECT_TRUE (image.getPixelAt (x, 5).getAlpha() > 0);
        }
    }
}

TEST_F (TimePortTest, NoGridLineWithoutAPositiveStepOrBeyondTheBar)
{
    model::Score one { juce::ValueTree (::ids::SCORE) };
    const auto bar = addBar (one, 1, 1024);

    // 0 and -32 are no usable step, and with 999999 the first line would lie past the bar's 1024
    // ticks.
    for (const int snap : { 0, -32, 999999 })
    {
        SCOPED_TRACE (snap);
        port->setGrid (makeGrid (snap));
        auto image = makeCanvas (300, 30);
        {
            juce::Graphics g (image);
            port->paintGrid (g, bar, 30.0f);
        }
        EXPECT_TRUE (inkedRuns (image, 0).empty());
    }
}

//==============================================================================
class TimePortPaneTest : public TimePortTest
{
protected:
    // Calls paint directly, so the image holds the pane's own drawing alone: children such as the
    // ruler are left out and cannot cover it or add ink.
    juce::Image paintPane()
    {
        auto& pane = port->getPane();
        auto image = makeCanvas (pane.getWidth(), pane.getHeight());
        juce::Graphics g (image);
        pane.paint (g);
        return image;
    }

    // The bar need not exist, which lets a test place a hit point in bar 77.
    void addHitPoint (int barId, int pos)
    {
        model::HitPoint hitPoint { juce::ValueTree (::ids::HITPOINT) };
        hitPoint.setBarId (barId);
        hitPoint.setPos (pos);
        model::appendHitPoint (score.getHitPointList(), hitPoint.getTree());
    }
};

TEST_F (TimePortPaneTest, PaintsThePlayLineInsideThePane)
{
    struct Case
    {
        model::Poser playLine;
        float scroll;
        std::vector<int> columns;
    };
    // The line covers three columns from its x rightwards. It is painted for x 0 but not for x
    // 800, which is 5 * 160 and already the first column outside the pane.
    const Case cases[] = {
        { model::Poser (2, 0), 0.0f, { 160, 161, 162 } },
        { model::Poser (1, 0), 0.0f, { 0, 1, 2 } },
        { model::Poser (1, 0), 100.0f, {} }, // x -15.6
        { model::Poser (6, 0), 0.0f, {} },   // x 800, the pane's width
        { model::Poser (99, 0), 0.0f, {} },  // no such bar
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.playLine.toString() + " scroll " + juce::String (c.scroll));
        transport.setPlayLinePoser (c.playLine);
        port->setScrollX (c.scroll, false);

        const auto image = paintPane();
        EXPECT_EQ (inkedColumns (image, 100), c.columns);
        if (! c.columns.empty())
        {
            EXPECT_EQ (pixelText (image, c.columns.front(), 100), "ff17c714");
            EXPECT_EQ (pixelText (image, c.columns.front(), 41), "ff17c714");
            EXPECT_EQ (image.getPixelAt (c.columns.front(), 40).getAlpha(), 0) << "the ruler's last row stays free";
        }
    }
}

TEST_F (TimePortPaneTest, PlayLineWaitsAtTheStartWhilePlayingBehindIt)
{
    transport.setPlayLinePoser (model::Poser (2, 0));          // x 160
    transport.setCurrentPlayStartedFrom (model::Poser (3, 0)); // x 320
    // While playing, the solid line marks where playback started and the play line itself turns
    // into a faint shadow. Once stopped, the start is no longer drawn.
    transport.setPlayStatus (model::Transport::playing);

    const auto image = paintPane();
    EXPECT_EQ (inkedColumns (image, 100), (std::vector<int> { 160, 161, 162, 320, 321, 322 }));
    EXPECT_EQ (image.getPixelAt (160, 100).getAlpha(), 0x33) << "the shadow where the line is";
    EXPECT_EQ (pixelText (image, 320, 100), "ff17c714");

    transport.setPlayStatus (model::Transport::stopped);
    EXPECT_EQ (inkedColumns (paintPane(), 100), (std::vector<int> { 160, 161, 162 }));
}

TEST_F (TimePortPaneTest, PaintsHitPointsInsideThePane)
{
    addHitPoint (2, 0);  // x 160
    addHitPoint (1, 0);  // x -15.6 once scrolled
    addHitPoint (7, 0);  // x 944, outside
    addHitPoint (77, 0); // no such bar
    port->setScrollX (100.0f, false);

    const auto image = paintPane();
    // Asked of the port, since the scroll moves bar 2 from 160 to (1024 - 100) * 0.15625 =
    // 144.375. The other three hit points must leave no ink in the row.
    const auto x = juce::roundToInt (port->ticksToX (1024)); // 144.4 -> 144
    EXPECT_EQ (inkedColumns (image, 100), (std::vector<int> { x, x + 1, x + 2, x + 3 }));
    EXPECT_EQ (pixelText (image, x, 100), "ff000000");
    EXPECT_EQ (pixelText (image, x + 1, 40), "fffcee21");
    EXPECT_EQ (image.getPixelAt (x + 3, 100).getAlpha(), 0x66) << "the shadow right of it";
    // The marker begins at row 40, one row above the play line's first.
    EXPECT_EQ (image.getPixelAt (x, 39).getAlpha(), 0);
}

TEST_F (TimePortPaneTest, RepaintsWhenHitPointsOrThePlayLineChange)
{
    // Added before the counter is installed, so that this change does not count.
    addHitPoint (2, 0);
    auto& repaints = RepaintCounter::watch (port->getPane());

    // The ruler, a child of the pane, repaints for its label too.
    score.getHitPointList().getChild (0).setProperty (::ids::label, "Door slam", nullptr);
    // A child's repaint passes up through its parent, so the counter on the pane hears the ruler's
    // as well.
    EXPECT_EQ (repaints.count, 2) << "a hit point's label: the pane and its ruler";
    repaints.count = 0;

    transport.setTimeMillis (5);
    EXPECT_EQ (repaints.count, 0) << "other transport properties";

    transport.setPlayLinePoser (model::Poser (3, 0));
    EXPECT_EQ (repaints.count, 1) << "the play line";

    // The count runs on from the play line's 1, so 2 means one more repaint.
    transport.setCurrentPlayStartedFrom (model::Poser (4, 0));
    EXPECT_EQ (repaints.count, 2) << "the play start";
}

TEST_F (TimePortTest, RelaysEveryMessage)
{
    // Keeps id and text together, so the test sees that both reach each listener unchanged.
    struct Recorder final : gui::MessageListener
    {
        void handleMessage (const gui::Message& message) override { heard.add (juce::String (message.id) + ":" + message.getText()); }
        juce::StringArray heard;
    };

    Recorder first, second;
    port->addListener (&first);
    port->addListener (&second);
    port->handleMessage (gui::Message (7, "zoom"));

    EXPECT_EQ (first.heard, juce::StringArray ({ "7:zoom" }));
    EXPECT_EQ (second.heard, juce::StringArray ({ "7:zoom" }));
}

//==============================================================================
class NoProducts final : public IProductMessageHandler
{
public:
    // Comm has to be given a handler; the test only sends, so there is nothing to do with an
    // incoming message.
    void processHostMessageStr (const juce::String&, const juce::String&, const juce::String&) override { }
};

TEST_F (TimePortTest, ExpandRegionAsksTheHostForOneMoreBar)
{
    // The order here follows what depends on what: the mailbox folder is created before anything
    // is written to it, and link comes after the state and handler it is given and before the
    // application that takes its address. Destruction in reverse keeps link alive longer than
    // application.
    TempProgramTree tree;
    comm::getMailboxFolder().createDirectory();
    NoProducts products;
    juce::ValueTree appState ("APP_STATE");
    comm::Comm link (appState, products);
    const auto application = FakeApplication::create (&link);

    // These two tracks are the 1,2 in the expected lines.
    score.getOrCreateTrack (1);
    score.getOrCreateTrack (2);
    score.setActiveRegionBars (2, 4);

    struct Case
    {
        int where;
        const char* line;
    };
    // The region is bars 2 to 4. 1 asks for the bar after it, 5, and 2 for the bar before it, 1; 0
    // names bar 0 and gives 0-4. Each line starts from 2-4 again, so the second says 1-4 and not
    // 1-5: asking does not itself change the region. The number after G goes up by one with each
    // message.
    const Case cases[] = {
        { 1, "G1:EXPAND_REGION|1,2|5|2-5" },
        { 2, "G2:EXPAND_REGION|1,2|1|1-4" },
        { 0, "G3:EXPAND_REGION|1,2|0|0-4" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        port->expandRegion (c.where);
        EXPECT_TRUE (comm::getGuestOutboxFile().loadFileAsString().contains (c.line))
            << comm::getGuestOutboxFile().loadFileAsString();
    }
}

TEST_F (TimePortTest, ExpandRegionWithoutAHostLinkDoesNothing)
{
    // No application with a link is created in this test, so the port has no host to ask.
    TempProgramTree tree;
    comm::getMailboxFolder().createDirectory();
    score.setActiveRegionBars (2, 4);
    // Kept for comparison: without a host the port must not widen the region on its own either.
    const auto region = score.getActiveRegion();

    for (const auto where : { 1, 2, 0 })
    {
        SCOPED_TRACE (where);
        port->expandRegion (where);
        EXPECT_TRUE (score.getActiveRegion() == region) << score.getActiveRegion().toString();
        // A file that was never written also reads as an empty string, so this holds whether or
        // not the outbox exists.
        EXPECT_EQ (comm::getGuestOutboxFile().loadFileAsString(), "");
    }
}

//==============================================================================
TEST_F (TimePortPaneTest, Screenshot)
{
    // Makes the bar numbers differ from the ids, so the two can be told apart in the picture. The
    // temporary Bar objects are enough, because a ValueTree is a shared handle and the change
    // reaches the score's own tree.
    for (const auto& barTree : score.getBarList())
        model::Bar (barTree).setExtNumber (model::Bar (barTree).getId() + 10);

    addHitPoint (3, 512);
    // 1024 + 256 ticks at the default zoom is x 200, the column sampled below.
    transport.setPlayLinePoser (model::Poser (2, 256));
    port->updateScrollRange();
    port->setScrollX (0.0f, true);

    // Unlike paintPane this draws the child components too, ruler and scroll bar included.
    const auto image = port->createComponentSnapshot (port->getLocalBounds());
    EXPECT_EQ (pixelText (image, 200, 100), "ff17c714");

    EXPECT_TRUE (saveScreenshotPng (image, "time-port.png"));
}

} // namespace
} // namespace tsl::test
