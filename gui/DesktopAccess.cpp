/*
 * Forwards desktop, window, mouse and clock requests to JUCE through virtual methods of one
 * process-wide object. The object sits in a single slot that getDesktopAccess fills when it finds
 * it empty and setDesktopAccess swaps.
 */
#include "gui/DesktopAccess.h"

namespace gui
{
namespace
{
std::unique_ptr<DesktopAccess>& getInstanceSlot()
{
    // A function-local static is built at first use, so code that runs during static
    // initialisation elsewhere also finds a valid slot.
    static std::unique_ptr<DesktopAccess> instance;
    return instance;
}
} // namespace

juce::ModifierKeys DesktopAccess::getCurrentModifiers()
{
    // The realtime query asks the system for the state now, rather than the state at the last
    // event JUCE handled.
    return juce::ModifierKeys::getCurrentModifiersRealtime();
}

juce::Point<float> DesktopAccess::getMousePosition()
{
    return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
}

void DesktopAccess::addGlobalMouseListener (juce::MouseListener* listener)
{
    juce::Desktop::getInstance().addGlobalMouseListener (listener);
}

void DesktopAccess::removeGlobalMouseListener (juce::MouseListener* listener)
{
    juce::Desktop::getInstance().removeGlobalMouseListener (listener);
}

void DesktopAccess::addToDesktop (juce::Component& component, int windowStyleFlags)
{
    // The null native parent makes it a window of its own instead of a child of another.
    component.addToDesktop (windowStyleFlags, nullptr);
}

void DesktopAccess::removeFromDesktop (juce::Component& component)
{
    component.removeFromDesktop();
}

bool DesktopAccess::isOnDesktop (const juce::Component& component)
{
    return component.isOnDesktop();
}

bool DesktopAccess::isShowing (const juce::Component& component)
{
    return component.isShowing();
}

juce::uint32 DesktopAccess::getMillisecondCounter()
{
    return juce::Time::getMillisecondCounter();
}

DesktopAccess& getDesktopAccess()
{
    auto& instance = getInstanceSlot();

    if (instance == nullptr)
        instance = std::make_unique<DesktopAccess>();

    return *instance;
}

// The caller owns the returned object; references obtained earlier from getDesktopAccess stay
// valid only while it is kept.
std::unique_ptr<DesktopAccess> setDesktopAccess (std::unique_ptr<DesktopAccess> desktopAccess)
{
    auto& instance = getInstanceSlot();
    auto previous = std::move (instance);
    instance = std::move (desktopAccess);
    return previous;
}

} // namespace gui
