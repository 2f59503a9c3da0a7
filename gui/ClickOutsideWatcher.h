#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Tells its owner when the mouse is pressed anywhere in the program outside one component.
class ClickOutsideWatcher : public juce::MouseListener
{
public:
    ClickOutsideWatcher() = default;
    ~ClickOutsideWatcher() override;

    std::function<void()> onClickOutside;

    // Starts watching the component (not owned), or stops with null.
    void watch (juce::Component* component);
    juce::Component* getWatched() const noexcept { return watched.getComponent(); }

    void mouseDown (const juce::MouseEvent& e) override;

private:
    // Reads as null once the component is deleted, so a forgotten unwatch cannot crash.
    juce::Component::SafePointer<juce::Component> watched;
    bool listening = false;

    JUCE_DECLARE_NON_COPYABLE (ClickOutsideWatcher)
};
