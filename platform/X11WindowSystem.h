#pragma once

#include "platform/WindowSystem.h"

#include <memory>

namespace platform
{

// The window system of an X11 desktop, on a display connection of its own
// (the DISPLAY environment's). Without a display every call finds nothing and does nothing.
//
// Windows: with an EWMH window manager, its _NET_CLIENT_LIST; without one (bare X server)
// the children of the root window, and for a child without a name its first named child.
// Titles come from _NET_WM_NAME, else WM_NAME. Activation goes through the window manager
// (_NET_ACTIVE_WINDOW) when one supports it, else raises the window and focuses it.
// Keys are typed with the XTest extension.
//
// Thread-safe; X errors from windows that vanish meanwhile are absorbed, and the error
// handler in force before each call (JUCE's, for one) is put back after it.
// Makes X errors harmless for the whole process: Xlib's default handler ends the process,
// and JUCE installs its own only inside a JUCEApplication. A program that opens windows
// without one (a benchmark, a test) calls this first, or a bare X server without a window
// manager ends it over an atom only a window manager defines.
void ignoreXErrors();

class X11WindowSystem final : public WindowSystem
{
public:
    X11WindowSystem();
    ~X11WindowSystem() override;

    X11WindowSystem (const X11WindowSystem&) = delete;
    X11WindowSystem& operator= (const X11WindowSystem&) = delete;

    bool isConnected() const noexcept;

    std::vector<TopLevelWindow> getTopLevelWindows() override;
    bool bringToFront (WindowHandle handle) override;
    void releaseModifiers() override;
    void releaseKey (int virtualKeyCode) override;
    void pressAndReleaseKey (int virtualKeyCode) override;

private:
    struct Connection;

    // Runs the action with the display and the key's code, under the connection's lock
    // and error trap, then flushes; nothing when the key has no code on this keyboard.
    template <typename KeyAction>
    void withKeycodeOf (int virtualKeyCode, KeyAction&& action);

    std::unique_ptr<Connection> connection;
};

// The X keysym of the key a Windows virtual-key code names (its unshifted symbol, e.g.
// 'A' -> XK_a, VK_OEM_1 -> XK_semicolon); 0 (NoSymbol) when there is none.
unsigned long keysymForVirtualKey (int virtualKeyCode) noexcept;

} // namespace platform
