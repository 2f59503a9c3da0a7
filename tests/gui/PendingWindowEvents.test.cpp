// A click that Xlib has read while the program waited for a reply elsewhere (not in the
// toolkit's own event handler) must still reach the component, without waiting for the
// next event on the display.

#include "gui/PendingWindowEvents.h"
#include "support/GuiTestSupport.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace
{
class PressCounter final : public juce::Component
{
public:
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::grey); }
    void mouseDown (const juce::MouseEvent&) override { ++presses; }

    int presses = 0;
};

class PendingWindowEventsTest : public tsl::test::GuiTest
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        tsl::test::ignoreXErrors();

        counter.setBounds (100, 100, 200, 100);
        counter.addToDesktop (0);
        counter.setVisible (true);
        pump (300);
        ASSERT_NE (counter.getPeer(), nullptr);
    }

    void TearDown() override { counter.removeFromDesktop(); }

    static void pump (int millis) { juce::MessageManager::getInstance()->runDispatchLoopUntil (millis); }

    // Presses and releases the left button over the window through a connection of the
    // test's own, then makes the toolkit's connection read them as a side effect of a
    // question that waits for its answer (whether the window has the focus), as timers and
    // paints do all the time.
    void clickAndReadOutsideTheToolkit()
    {
        auto* display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);
        const auto centre = counter.getScreenBounds().getCentre();
        XTestFakeMotionEvent (display, -1, centre.x, centre.y, CurrentTime);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        // Once the server has answered, it has handled the fake input and sent the events.
        XSync (display, False);
        XCloseDisplay (display);

        counter.getPeer()->isFocused();
    }

    PressCounter counter;
};
} // namespace

TEST_F (PendingWindowEventsTest, AClickReadDuringAnotherRequestReachesTheComponent)
{
    clickAndReadOutsideTheToolkit();
    pump (300);
    ASSERT_EQ (counter.presses, 0) << "the toolkit handled the click by itself: the case is not shown";

    gui::PendingWindowEventsWatch watch;
    const auto start = juce::Time::getMillisecondCounter();
    while (counter.presses == 0 && juce::Time::getMillisecondCounter() - start < 2000)
        pump (5);
    EXPECT_EQ (counter.presses, 1);
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 1000u) << "the click waited long";
}
