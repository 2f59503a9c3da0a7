#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace gui
{

// What the widgets ask of the desktop and of the clock, in one replaceable object, so that
// tests can give them modifier keys, a mouse position, top-level windows, global mouse
// listeners and the time without a display. Every operation here does what JUCE does; a
// test replaces the object with setDesktopAccess.
class DesktopAccess
{
public:
    virtual ~DesktopAccess() = default;

    // The modifier keys and mouse buttons held now.
    virtual juce::ModifierKeys getCurrentModifiers();

    // The main mouse's position in screen coordinates.
    virtual juce::Point<float> getMousePosition();

    // Listeners that hear every mouse event of every component of the program.
    virtual void addGlobalMouseListener (juce::MouseListener* listener);
    virtual void removeGlobalMouseListener (juce::MouseListener* listener);

    // Top-level windows: style flags are juce::ComponentPeer's window flags.
    virtual void addToDesktop (juce::Component& component, int windowStyleFlags);
    virtual void removeFromDesktop (juce::Component& component);
    virtual bool isOnDesktop (const juce::Component& component);

    // Whether the component is visible on the screen (it and all its parents visible, the
    // window not minimised).
    virtual bool isShowing (const juce::Component& component);

    // The system's 32-bit millisecond counter (it wraps after about 49 days).
    virtual juce::uint32 getMillisecondCounter();
};

// The desktop of this process: JUCE's own unless a test replaced it. Created on first use.
DesktopAccess& getDesktopAccess();

// Replaces the process-wide desktop access and hands back the one it replaces (null when
// none had been created yet). Passing null brings back JUCE's own on next use.
std::unique_ptr<DesktopAccess> setDesktopAccess (std::unique_ptr<DesktopAccess> desktopAccess);

} // namespace gui
