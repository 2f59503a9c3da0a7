/*
 * Presses on a fake desktop show when a watcher reports a click outside one watched component. The
 * fixture nests a panel in a header beside a grid, and its callback counts in outside. A press
 * goes through the fake's list of global listeners, so the watcher hears it only while registered
 * there. The tests cover the panel's edges, a watched component that is hidden or deleted, and the
 * registration as the watched component changes or a watcher is destroyed.
 */
#include "FakeDesktopAccess.h"

#include "gui/ClickOutsideWatcher.h"

namespace
{
class ClickOutsideWatcherTest : public tsl::test::WidgetTest
{
protected:
    ClickOutsideWatcherTest()
    {
        window.setBounds (200, 100, 400, 300);
        window.addAndMakeVisible (header);
        header.setBounds (20, 10, 200, 100);
        header.addAndMakeVisible (panel);
        panel.setBounds (50, 30, 100, 40); // on the screen: (270, 140) to (370, 180)
        window.addAndMakeVisible (grid);
        grid.setBounds (0, 150, 400, 150);
        window.setVisible (true);
        watcher.onClickOutside = [this] { ++outside; };
    }

    // Members die in reverse order, so the watcher goes before the components, and the fake
    // desktop in the base class outlives both.
    juce::Component window, header, panel, grid;
    ClickOutsideWatcher watcher;
    int outside = 0;
};
} // namespace

TEST_F (ClickOutsideWatcherTest, CountsOnlyPressesOutsideTheWatchedComponent)
{
    watcher.watch (&panel);
    EXPECT_TRUE (desktop->hasGlobalListener (&watcher));

    // Positions are relative to the pressed component. From header, x 149.4 is 99.4 in the panel
    // and rounds to 99, inside its width of 100; 149.6 gives 99.6, rounds to 100 and counts as
    // outside.
    const struct
    {
        const char* where;
        juce::Component* component;
        juce::Point<float> position;
        int calls;
    } cases[] {
        { "inside", &panel, { 10.0f, 10.0f }, 0 },
        { "top-left corner", &panel, { 0.0f, 0.0f }, 0 },
        { "inside, seen from its parent", &header, { 149.4f, 69.4f }, 0 },
        { "right edge", &panel, { 100.0f, 5.0f }, 1 },
        { "bottom edge", &panel, { 5.0f, 40.0f }, 1 },
        { "rounded onto the right edge", &header, { 149.6f, 50.0f }, 1 },
        { "elsewhere in the window", &grid, { 5.0f, 5.0f }, 1 },
        { "left of it", &header, { 49.0f, 50.0f }, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        outside = 0;
        desktop->pressAt (*c.component, c.position);
        EXPECT_EQ (outside, c.calls);
    }
}

TEST_F (ClickOutsideWatcherTest, NeverCallsBackWithoutAShownWatchedComponent)
{
    desktop->pressAt (grid, { 5.0f, 5.0f });
    EXPECT_EQ (desktop->getNumGlobalListeners(), 0u) << "nothing watched: not listening";

    watcher.watch (&panel);
    // The panel's own visible flag stays set; it stops showing because its parent is hidden.
    header.setVisible (false);
    desktop->pressAt (grid, { 5.0f, 5.0f });
    EXPECT_EQ (outside, 0) << "hidden";

    // A component deleted while watched reads as none.
    auto temporary = std::make_unique<juce::Component>();
    window.addAndMakeVisible (*temporary);
    watcher.watch (temporary.get());
    temporary.reset();
    desktop->pressAt (grid, { 5.0f, 5.0f });
    EXPECT_EQ (outside, 0) << "deleted";
}

TEST_F (ClickOutsideWatcherTest, WatchingAgainOrStoppingChangesTheRegistration)
{
    watcher.watch (&panel);
    watcher.watch (&grid);
    // The fake ignores a listener added twice, so this proves the watcher is still registered, not
    // that it was added once.
    EXPECT_EQ (desktop->getNumGlobalListeners(), 1u);
    EXPECT_EQ (watcher.getWatched(), &grid);

    watcher.watch (nullptr);
    EXPECT_EQ (desktop->getNumGlobalListeners(), 0u);

    {
        ClickOutsideWatcher second;
        second.watch (&panel);
        EXPECT_EQ (desktop->getNumGlobalListeners(), 1u);
    }
    EXPECT_EQ (desktop->getNumGlobalListeners(), 0u) << "destroyed";
}
