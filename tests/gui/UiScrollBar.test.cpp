/*
 * Checks a vertical scroll bar with its arrow buttons, and separately the model that keeps a
 * clamped scroll position. Clicks, steps and drags on the bar become clamped requests, sent to
 * onScroll and, once a value tree is bound, to that binding's handler as well. The thumb follows
 * when the bound property changes or the lengths are set. The fixture logs requests without
 * storing them, so a starting position holds until the test changes it. Time is a counter set by
 * hand, so testing a held arrow needs no waiting.
 */
#include "FakeDesktopAccess.h"

#include "gui/ScrollModel.h"
#include "gui/UiScrollBar.h"

using tsl::test::FakeDesktopAccess;
using tsl::test::makeCanvas;
using tsl::test::pixelText;

namespace
{
// A 20 x 240 bar: a track of 200 px between the arrows. Every request is logged as
// "scroll <p>" (onScroll) or "request <p>" (the bound tree's handler).
class UiScrollBarTest : public tsl::test::WidgetTest
{
protected:
    UiScrollBarTest()
    {
        bar.setBounds (0, 0, 20, 240);
        bar.onScroll = [this] (float p) { log.add ("scroll " + juce::String (p)); };
    }

    void bindToTree()
    {
        // An unset scrollY reads as 0. The handler only logs and leaves the tree alone, so a
        // request does not come back as a new position.
        bar.bindTo (state, "scrollY", [this] { return static_cast<float> (state["scrollY"]); },
                    [this] (float p) { log.add ("request " + juce::String (p)); });
    }

    ui::ScrollBar bar;
    juce::ValueTree state { "TRACKER" };
    juce::StringArray log;
};
} // namespace

TEST_F (UiScrollBarTest, LaysOutItsArrowsAndThumb)
{
    EXPECT_EQ (bar.getTopButton().getBounds(), juce::Rectangle<int> (0, 0, 20, 20));
    EXPECT_EQ (bar.getBottomButton().getBounds(), juce::Rectangle<int> (0, 220, 20, 20));
    EXPECT_TRUE (bar.getTopButton().vertical);
    EXPECT_EQ (bar.getTopButton().direction, ui::ScrollBarButton::up);
    EXPECT_EQ (bar.getBottomButton().direction, ui::ScrollBarButton::down);
}

TEST_F (UiScrollBarTest, SizesAndPlacesTheThumbWithinTheTrack)
{
    // The length is 200 * view / content, such as 200 * 100 / 400 = 50 px, kept between 20 and
    // 200. The top is 20 plus the position's share of the free track: 150 of 300 over 150 px gives
    // 20 + 75 = 95. In the last case 66.67 px becomes 66 and a top of 20.67 becomes 20.
    const struct
    {
        const char* what;
        float content, view, position;
        juce::Rectangle<int> thumb;
    } cases[] {
        { "a quarter in view, at the top", 400.0f, 100.0f, 0.0f, { 0, 20, 20, 50 } },
        { "a quarter in view, at the end", 400.0f, 100.0f, 300.0f, { 0, 170, 20, 50 } },
        { "a quarter in view, in the middle", 400.0f, 100.0f, 150.0f, { 0, 95, 20, 50 } },
        { "a tiny view: at least 20 px", 100000.0f, 10.0f, 0.0f, { 0, 20, 20, 20 } },
        { "no content: 20 px", 0.0f, 100.0f, 0.0f, { 0, 20, 20, 20 } },
        { "view as long as the content: the whole track", 300.0f, 300.0f, 0.0f, { 0, 20, 20, 200 } },
        { "view longer than the content: the whole track", 300.0f, 500.0f, 0.0f, { 0, 20, 20, 200 } },
        { "fractions truncated", 300.0f, 100.0f, 1.0f, { 0, 20, 20, 66 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Written first, because setLengths() lays out the thumb from the position it finds.
        bar.position = c.position;
        bar.setLengths (c.content, c.view);
        EXPECT_EQ (bar.getThumb().getBounds(), c.thumb);
        EXPECT_GE (bar.thumbLength(), 20.0f);
        EXPECT_LE (bar.getThumb().getHeight(), 200);
    }
}

TEST_F (UiScrollBarTest, AnArrowClickRequestsTwentyFiveStepsClampedToTheRange)
{
    bar.setLengths (1000.0f, 200.0f);
    bar.setStepSize (2.0f);

    // One click moves 25 * 2 = 50, and the range ends at 1000 - 200 = 800. So 30 - 50 becomes 0
    // and 790 + 50 becomes 800.
    const struct
    {
        const char* what;
        float position;
        ui::ScrollBarButton* button;
        const char* requested;
    } cases[] {
        { "forward", 100.0f, &bar.getBottomButton(), "scroll 150" },
        { "back", 100.0f, &bar.getTopButton(), "scroll 50" },
        { "back past the start", 30.0f, &bar.getTopButton(), "scroll 0" },
        { "forward past the end", 790.0f, &bar.getBottomButton(), "scroll 800" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        log.clear();
        bar.position = c.position;
        c.button->mouseDown (FakeDesktopAccess::makeEvent (*c.button, { 5.0f, 5.0f }));
        // Ends the press, which would otherwise leave the repeat timer running into the next case.
        c.button->mouseUp (FakeDesktopAccess::makeEvent (*c.button, { 5.0f, 5.0f }));
        EXPECT_EQ (log, juce::StringArray { c.requested });
        EXPECT_FLOAT_EQ (bar.position, c.position) << "the bar does not move itself";
    }
}

TEST_F (UiScrollBarTest, HoldingAnArrowRepeatsEveryTickFromHalfASecond)
{
    auto& button = bar.getBottomButton();
    int clicks = 0;
    // Replaces the handler that makes the bar scroll, so only the button's own timing is counted.
    button.onClick = [&] { ++clicks; };
    // The counter is 16 short of wrapping, so 50 ms later it reads 34. An unsigned difference from
    // the press time still yields 50.
    desktop->now = 0xfffffff0u; // across the wrap of the counter

    button.mouseDown (FakeDesktopAccess::makeEvent (button, {}));
    EXPECT_EQ (clicks, 1);
    EXPECT_TRUE (button.isTimerRunning());
    EXPECT_EQ (button.getTimerInterval(), 50);

    // The timer ticks every 50 ms, but a tick adds no click until 500 ms have passed; 499 is the
    // last such moment.
    for (const juce::uint32 elapsed : { 50u, 100u, 450u, 499u })
    {
        desktop->now = 0xfffffff0u + elapsed;
        button.timerCallback();
        EXPECT_EQ (clicks, 1) << elapsed << " ms after the press";
    }

    for (const juce::uint32 elapsed : { 500u, 550u, 600u })
    {
        desktop->now = 0xfffffff0u + elapsed;
        button.timerCallback();
    }
    EXPECT_EQ (clicks, 4);

    button.mouseUp (FakeDesktopAccess::makeEvent (button, {}));
    EXPECT_FALSE (button.isTimerRunning());
}

TEST_F (UiScrollBarTest, AButtonWithoutAClickStartsNothing)
{
    ui::ScrollBarButton button (ui::ScrollBarButton::up);
    button.mouseDown (FakeDesktopAccess::makeEvent (button, {}));
    EXPECT_FALSE (button.isTimerRunning());
}

TEST_F (UiScrollBarTest, MovingBackAsksTheTreeFirstAndMovingForwardLast)
{
    // Bound before the position is set, because binding takes the position from the tree, where
    // scrollY is still unset.
    bindToTree();
    bar.setLengths (1000.0f, 200.0f);
    bar.position = 400.0f;

    // A step comes out as 25 with the step size left alone. Nothing stores the requests, so each
    // case starts from 400: 400 - 500 is clamped to 0 and 400 + 1000 to 800.
    const struct
    {
        const char* what;
        std::function<void()> act;
        juce::StringArray expected;
    } cases[] {
        { "step back", [&] { bar.stepBack(); }, { "request 375", "scroll 375" } },
        { "back by", [&] { bar.scrollBackBy (500.0f); }, { "request 0", "scroll 0" } },
        { "step forward", [&] { bar.stepForward(); }, { "scroll 425", "request 425" } },
        { "forward by", [&] { bar.scrollForwardBy (1000.0f); }, { "scroll 800", "request 800" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        log.clear();
        c.act();
        EXPECT_EQ (log, c.expected);
    }
}

TEST_F (UiScrollBarTest, DraggingTheThumbRequestsThePositionOfItsTop)
{
    bar.setLengths (400.0f, 100.0f); // thumb 50 px, 150 px of travel for 300
    auto& thumb = bar.getThumb();
    // The events belong to the thumb and their y is local to it, yet the bar handles them. Pressed
    // at 10 and dragged to 85, the top would go from 20 to 95, which is 75 of 150 px and so 150 of
    // 300.
    const auto drag = [&] (float pressY, float toY) {
        log.clear();
        bar.mouseDown (FakeDesktopAccess::makeEvent (thumb, { 10.0f, pressY }));
        bar.mouseDrag (FakeDesktopAccess::makeEvent (thumb, { 10.0f, toY }, { 10.0f, pressY }));
    };

    drag (10.0f, 85.0f); // thumb top from 20 to 95
    EXPECT_EQ (log, juce::StringArray { "scroll 150" });
    drag (10.0f, 500.0f);
    EXPECT_EQ (log, juce::StringArray { "scroll 300" });
    drag (10.0f, -100.0f);
    EXPECT_EQ (log, juce::StringArray { "scroll 0" });

    // Presses on the bar itself are not thumb drags.
    log.clear();
    bar.mouseDown (FakeDesktopAccess::makeEvent (bar, { 10.0f, 100.0f }));
    bar.mouseDrag (FakeDesktopAccess::makeEvent (bar, { 10.0f, 150.0f }, { 10.0f, 100.0f }));
    EXPECT_TRUE (log.isEmpty());

    // With the whole content in view the thumb fills the track, and a drag asks for 0.
    bar.setLengths (100.0f, 300.0f);
    // The travel is 200 - 200 = 0 px here, so there is no distance to scale into a position.
    drag (10.0f, 60.0f);
    EXPECT_EQ (log, juce::StringArray { "scroll 0" });
}

TEST_F (UiScrollBarTest, ABoundTreeMovesTheThumb)
{
    state.setProperty ("scrollY", 150.0, nullptr);
    bar.setLengths (400.0f, 100.0f);
    bindToTree();
    // Binding alone has placed the thumb from the value already in the tree: 20 + 150 * 150 / 300
    // = 95.
    EXPECT_EQ (bar.getThumb().getY(), 95);

    state.setProperty ("scrollY", 300.0, nullptr);
    EXPECT_FLOAT_EQ (bar.position, 300.0f);
    EXPECT_EQ (bar.getThumb().getY(), 170);

    state.setProperty ("zoomY", 2.0, nullptr);
    EXPECT_FLOAT_EQ (bar.position, 300.0f) << "other properties";
}

TEST_F (UiScrollBarTest, PaintsTheTrackTheThumbAndTheArrows)
{
    bar.setLengths (400.0f, 100.0f);
    auto canvas = makeCanvas (20, 240);
    {
        juce::Graphics g (canvas);
        bar.paintEntireComponent (g, false);
    }

    // At position 0 the 50 px thumb covers y 20 to 69, so y 200 is bare track and y 30 is thumb.
    EXPECT_EQ (pixelText (canvas, 10, 200), "ff333333") << "track";
    EXPECT_EQ (pixelText (canvas, 4, 30), "ff666666") << "thumb";
    EXPECT_EQ (pixelText (canvas, 0, 10), "ff666666") << "arrow button outline";
    EXPECT_EQ (pixelText (canvas, 10, 10), "ffdddddd") << "up arrow";
    EXPECT_EQ (pixelText (canvas, 10, 230), "ffdddddd") << "down arrow";

    bar.getThumb().mouseEnter (FakeDesktopAccess::makeEvent (bar.getThumb(), {}));
    EXPECT_TRUE (bar.getThumb().isHovered());
    {
        juce::Graphics g (canvas);
        bar.paintEntireComponent (g, false);
    }
    EXPECT_EQ (pixelText (canvas, 4, 30), "ff919191") << "hovered thumb";
}

TEST (ScrollModelTest, ReportsEachChangeOnce)
{
    ui::ScrollModel model;
    std::vector<std::array<float, 3>> reports;
    // A report holds the position, the view length and the content length, in that order.
    model.onChange = [&] (float p, float v, float c) { reports.push_back ({ p, v, c }); };

    model.setContentLength (1000.0f);
    model.setViewLength (200.0f);
    EXPECT_FLOAT_EQ (model.getMaxPosition(), 800.0f);

    model.setPosition (300.0f);
    model.setPosition (300.0f); // the current position: nothing
    model.setPosition (5000.0f); // beyond max: max
    model.setPosition (900.0f); // beyond max again, already at max: nothing

    const std::vector<std::array<float, 3>> expected {
        { 0.0f, 0.0f, 1000.0f },
        { 0.0f, 200.0f, 1000.0f },
        { 300.0f, 200.0f, 1000.0f },
        { 800.0f, 200.0f, 1000.0f },
    };
    EXPECT_EQ (reports, expected);

    // Content shorter than the view: max 0 and the position back to 0.
    model.setViewLength (1200.0f);
    EXPECT_FLOAT_EQ (model.getMaxPosition(), 0.0f);
    EXPECT_FLOAT_EQ (model.getPosition(), 0.0f);
    model.setContentLength (100.0f);
    EXPECT_FLOAT_EQ (model.getPosition(), 0.0f);
    // Two more than the four above: the longer view and the position it pushed back to 0 share one
    // report, and the new content length makes the other.
    EXPECT_EQ (reports.size(), 6u);

    model.setContentLength (100.0f); // unchanged: nothing
    EXPECT_EQ (reports.size(), 6u);
    // Unlike the setters, notify() reports even though nothing has changed.
    model.notify();
    EXPECT_EQ (reports.size(), 7u);
}

TEST (ScrollModelTest, StartsAtZeroAndNeedsNoCallback)
{
    ui::ScrollModel model;
    EXPECT_FLOAT_EQ (model.getPosition(), 0.0f);
    EXPECT_FLOAT_EQ (model.getMaxPosition(), 0.0f);
    model.setContentLength (50.0f);
    // The view length is still 0, so the maximum is 50 and 20 is kept as it is.
    model.setPosition (20.0f);
    model.notify();
    EXPECT_FLOAT_EQ (model.getPosition(), 20.0f);
}
