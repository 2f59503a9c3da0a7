#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform
{

// An opaque handle of a desktop window (an X11 Window id on Linux, an HWND on Windows).
using WindowHandle = std::uint64_t;

struct TopLevelWindow
{
    WindowHandle handle = 0;
    juce::String title;   // as the desktop shows it
    bool visible = false; // mapped and viewable
};

// The desktop's windows and keyboard as far as the program drives another application:
// it finds a window by its title, brings it to the front and types a key into it.
// Key codes are Windows virtual-key codes (VK_*) on every platform.
class WindowSystem
{
public:
    virtual ~WindowSystem() = default;

    // The desktop's top-level windows, hidden ones included, in no particular order.
    virtual std::vector<TopLevelWindow> getTopLevelWindows() = 0;

    // Activates the window and gives it the keyboard focus. False when the window is
    // gone or cannot be activated.
    virtual bool bringToFront (WindowHandle handle) = 0;

    // Lets go of Shift, Ctrl, Alt and the Windows key, left and right.
    virtual void releaseModifiers() = 0;

    // Lets go of one key if it is down; a key that is up gets no event. Code 0 and codes
    // without a key on this keyboard do nothing.
    virtual void releaseKey (int virtualKeyCode) = 0;

    // Presses and at once releases one key; no key is ever left down. Code 0 and codes
    // without a key on this keyboard do nothing.
    virtual void pressAndReleaseKey (int virtualKeyCode) = 0;
};

// The window system of this process: the desktop's own unless a test replaced it.
// Created on first use.
WindowSystem& getWindowSystem();

// Replaces the process-wide window system and hands back the one it replaces (null when
// none had been created yet). Passing null brings back the desktop's own on next use.
// References from an earlier getWindowSystem() die with the replaced object.
std::unique_ptr<WindowSystem> setWindowSystem (std::unique_ptr<WindowSystem> windowSystem);

} // namespace platform
