#pragma once

#include "support/GuiTestSupport.h"

#include "gui/DesktopAccess.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace tsl::test
{

// A desktop without a display: windows are only recorded, global mouse listeners are kept
// in a list that pressAt() calls, and the clock, the modifier keys and the mouse position
// are whatever the test sets.
class FakeDesktopAccess final : public gui::DesktopAccess
{
public:
    juce::ModifierKeys modifiers;
    juce::Point<float> mousePosition;
    juce::uint32 now = 0;

    juce::ModifierKeys getCurrentModifiers() override { return modifiers; }
    juce::Point<float> getMousePosition() override { return mousePosition; }

    void addGlobalMouseListener (juce::MouseListener* listener) override
    {
        if (std::find (globalListeners.begin(), globalListeners.end(), listener) == globalListeners.end())
            globalListeners.push_back (listener);
    }

    void removeGlobalMouseListener (juce::MouseListener* listener) override
    {
        globalListeners.erase (std::remove (globalListeners.begin(), globalListeners.end(), listener),
                               globalListeners.end());
    }

    bool hasGlobalListener (const juce::MouseListener* listener) const
    {
        return std::find (globalListeners.begin(), globalListeners.end(), listener) != globalListeners.end();
    }

    size_t getNumGlobalListeners() const noexcept { return globalListeners.size(); }

    void addToDesktop (juce::Component& component, int windowStyleFlags) override
    {
        windows[&component] = windowStyleFlags;
    }

    void removeFromDesktop (juce::Component& component) override { windows.erase (&component); }

    bool isOnDesktop (const juce::Component& component) override { return windows.count (&component) != 0; }

    // The style flags the component was put on the desktop with; -1 when it is not there.
    int getWindowFlags (const juce::Component& component) const
    {
        const auto found = windows.find (&component);
        return found == windows.end() ? -1 : found->second;
    }

    // Showing when it and all its parents are visible (there is no screen to be off).
    bool isShowing (const juce::Component& component) override
    {
        for (auto* c = &component; c != nullptr; c = c->getParentComponent())
            if (! c->isVisible())
                return false;

        return true;
    }

    juce::uint32 getMillisecondCounter() override { return now; }

    // What the desktop does for a press on component at position (its own coordinates):
    // every global listener hears it, in the order they were added.
    void pressAt (juce::Component& component, juce::Point<float> position)
    {
        const auto listeners = globalListeners;

        for (auto* listener : listeners)
            if (hasGlobalListener (listener))
                listener->mouseDown (makeEvent (component, position));
    }

    static juce::MouseEvent makeEvent (juce::Component& component, juce::Point<float> position)
    {
        return makeEvent (component, position, position);
    }

    static juce::MouseEvent makeEvent (juce::Component& component, juce::Point<float> position,
                                       juce::Point<float> mouseDownPosition)
    {
        const auto time = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {},
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &component, &component, time, mouseDownPosition, time, 1, false);
    }

private:
    std::vector<juce::MouseListener*> globalListeners;
    std::map<const juce::Component*, int> windows;
};

// Makes a FakeDesktopAccess the process-wide desktop access for its lifetime.
class ScopedFakeDesktopAccess
{
public:
    ScopedFakeDesktopAccess()
    {
        auto owned = std::make_unique<FakeDesktopAccess>();
        fake = owned.get();
        previous = gui::setDesktopAccess (std::move (owned));
    }

    ~ScopedFakeDesktopAccess() { gui::setDesktopAccess (std::move (previous)); }

    ScopedFakeDesktopAccess (const ScopedFakeDesktopAccess&) = delete;
    ScopedFakeDesktopAccess& operator= (const ScopedFakeDesktopAccess&) = delete;

    FakeDesktopAccess& operator*() const noexcept { return *fake; }
    FakeDesktopAccess* operator->() const noexcept { return fake; }

private:
    FakeDesktopAccess* fake;
    std::unique_ptr<gui::DesktopAccess> previous;
};

// GUI set-up plus a fake desktop, for widget tests that need no display.
class WidgetTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juceGui;
    ScopedFakeDesktopAccess desktop;
};

} // namespace tsl::test
