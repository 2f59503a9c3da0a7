#pragma once

#include "platform/WindowSystem.h"

namespace platform
{

// The window system of the Windows desktop. Windows come from EnumWindows with their
// titles from GetWindowTextW ("visible" is IsWindowVisible); activation restores a
// minimised window and makes it the foreground window; keys are typed with SendInput.
class Win32WindowSystem final : public WindowSystem
{
public:
    std::vector<TopLevelWindow> getTopLevelWindows() override;
    bool bringToFront (WindowHandle handle) override;
    void releaseModifiers() override;
    void releaseKey (int virtualKeyCode) override;
    void pressAndReleaseKey (int virtualKeyCode) override;
};

// True for the codes that name a key of a keyboard (not 0, not a mouse button, below 255).
bool isKeyboardVirtualKey (int virtualKeyCode) noexcept;

} // namespace platform
