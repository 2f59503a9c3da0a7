/*
 * Hears presses across the whole program through a global mouse listener, registered only while a
 * component is watched, and reports those that land outside that component's screen bounds.
 */
#include "gui/ClickOutsideWatcher.h"

#include "gui/DesktopAccess.h"

ClickOutsideWatcher::~ClickOutsideWatcher()
{
    watch (nullptr);
    onClickOutside = nullptr;
}

void ClickOutsideWatcher::watch (juce::Component* component)
{
    auto& desktop = gui::getDesktopAccess();

    // The listening flag, not the watched pointer, decides removal, because the pointer turns null
    // by itself when the component is deleted.
    if (listening)
    {
        desktop.removeGlobalMouseListener (this);
        listening = false;
    }

    watched = component;

    if (component != nullptr)
    {
        desktop.addGlobalMouseListener (this);
        listening = true;
    }
}

void ClickOutsideWatcher::mouseDown (const juce::MouseEvent& e)
{
    auto* component = watched.getComponent();

    if (component == nullptr || ! gui::getDesktopAccess().isShowing (*component))
        return;

    // The event's position is relative to the component that was pressed, so it must become a
    // screen position before the comparison.
    const auto pressed = e.eventComponent != nullptr ? e.eventComponent->localPointToGlobal (e.position).roundToInt()
                                                     : e.position.roundToInt();

    if (component->getScreenBounds().contains (pressed))
        return;

    if (onClickOutside)
        onClickOutside();
}
