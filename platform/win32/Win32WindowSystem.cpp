#include "platform/win32/Win32WindowSystem.h"
#include "platform/win32/Win32Handle.h"

#include <array>
#include <mutex>

namespace platform
{

namespace
{
std::mutex windowSystemMutex;
std::unique_ptr<WindowSystem> currentWindowSystem;

HWND toHwnd (WindowHandle handle) noexcept
{
    return reinterpret_cast<HWND> (static_cast<std::uintptr_t> (handle));
}

// True once the window is the foreground window and its thread has put the keyboard focus
// in it.
bool hasKeyboardFocus (HWND hwnd)
{
    GUITHREADINFO info {};
    info.cbSize = sizeof (info);
    const auto thread = ::GetWindowThreadProcessId (hwnd, nullptr);
    if (::GetForegroundWindow() != hwnd || thread == 0 || ! ::GetGUIThreadInfo (thread, &info))
        return false;
    return info.hwndFocus == hwnd || (info.hwndFocus != nullptr && ::IsChild (hwnd, info.hwndFocus));
}

// A window of another thread takes the activation when that thread next reads its
// messages; keys sent before then reach the window that had the focus (Wine drops the key
// down on the way). Waits up to half a second for the focus.
void waitForKeyboardFocus (HWND hwnd)
{
    for (int i = 0; i < 50 && ! hasKeyboardFocus (hwnd); ++i)
        ::Sleep (10);
}

BOOL CALLBACK addWindow (HWND hwnd, LPARAM list)
{
    auto& windows = *reinterpret_cast<std::vector<TopLevelWindow>*> (list);

    const auto length = ::GetWindowTextLengthW (hwnd);
    juce::HeapBlock<wchar_t> title (static_cast<size_t> (length) + 1, true);
    if (length > 0)
        ::GetWindowTextW (hwnd, title.get(), length + 1);

    windows.push_back ({ static_cast<WindowHandle> (reinterpret_cast<std::uintptr_t> (hwnd)),
                         juce::String (title.get()),
                         ::IsWindowVisible (hwnd) != FALSE });
    return TRUE;
}

// Keys whose scan codes carry the extended prefix: without the flag, the arrows would
// arrive as the numeric keypad's.
bool isExtendedKey (int code) noexcept
{
    switch (code)
    {
        case VK_INSERT:
        case VK_DELETE:
        case VK_HOME:
        case VK_END:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_RCONTROL:
        case VK_RMENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_APPS:
        case VK_DIVIDE:
        case VK_NUMLOCK:
        case VK_SNAPSHOT:
            return true;
        default:
            return false;
    }
}

INPUT keyInput (int code, bool down) noexcept
{
    INPUT input {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD> (code);
    input.ki.wScan = static_cast<WORD> (::MapVirtualKeyW (static_cast<UINT> (code), MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (down ? 0u : static_cast<DWORD> (KEYEVENTF_KEYUP))
                       | (isExtendedKey (code) ? static_cast<DWORD> (KEYEVENTF_EXTENDEDKEY) : 0u);
    return input;
}

bool isDown (int code) noexcept
{
    return (::GetAsyncKeyState (code) & 0x8000) != 0;
}
} // namespace

bool isKeyboardVirtualKey (int code) noexcept
{
    // 1-6 are the mouse buttons and VK_CANCEL's Ctrl+Break, not keys to type.
    return code > VK_XBUTTON2 && code < 255 && code != VK_CANCEL;
}

WindowSystem& getWindowSystem()
{
    std::scoped_lock lock (windowSystemMutex);
    if (currentWindowSystem == nullptr)
        currentWindowSystem = std::make_unique<Win32WindowSystem>();
    return *currentWindowSystem;
}

std::unique_ptr<WindowSystem> setWindowSystem (std::unique_ptr<WindowSystem> windowSystem)
{
    std::scoped_lock lock (windowSystemMutex);
    std::swap (currentWindowSystem, windowSystem);
    return windowSystem;
}

std::vector<TopLevelWindow> Win32WindowSystem::getTopLevelWindows()
{
    std::vector<TopLevelWindow> windows;
    ::EnumWindows (addWindow, reinterpret_cast<LPARAM> (&windows));
    return windows;
}

bool Win32WindowSystem::bringToFront (WindowHandle handle)
{
    const auto hwnd = toHwnd (handle);
    if (handle == 0 || ! ::IsWindow (hwnd))
        return false;

    if (::IsIconic (hwnd))
        ::ShowWindow (hwnd, SW_RESTORE);

    if (::SetForegroundWindow (hwnd))
    {
        waitForKeyboardFocus (hwnd);
        return true;
    }

    // Windows lets only the foreground process hand the foreground on; sharing the input
    // state with the foreground window's thread for the call makes this process one.
    const auto foregroundThread = ::GetWindowThreadProcessId (::GetForegroundWindow(), nullptr);
    const auto thisThread = ::GetCurrentThreadId();
    const auto attached = foregroundThread != 0 && foregroundThread != thisThread
                          && ::AttachThreadInput (thisThread, foregroundThread, TRUE);
    ::BringWindowToTop (hwnd);
    const auto activated = ::SetForegroundWindow (hwnd) != FALSE;
    if (attached)
        ::AttachThreadInput (thisThread, foregroundThread, FALSE);
    if (! activated && ::GetForegroundWindow() != hwnd)
        return false;
    waitForKeyboardFocus (hwnd);
    return true;
}

void Win32WindowSystem::releaseModifiers()
{
    for (const auto code : { VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU, VK_LWIN, VK_RWIN })
        releaseKey (code);
}

void Win32WindowSystem::releaseKey (int virtualKeyCode)
{
    if (! isKeyboardVirtualKey (virtualKeyCode) || ! isDown (virtualKeyCode))
        return;

    auto up = keyInput (virtualKeyCode, false);
    ::SendInput (1, &up, sizeof (INPUT));
}

void Win32WindowSystem::pressAndReleaseKey (int virtualKeyCode)
{
    if (! isKeyboardVirtualKey (virtualKeyCode))
        return;

    // Both events in one call: nothing else's input comes between them, and the key is
    // never left down.
    std::array inputs { keyInput (virtualKeyCode, true), keyInput (virtualKeyCode, false) };
    if (::SendInput (static_cast<UINT> (inputs.size()), inputs.data(), sizeof (INPUT)) == 1)
        ::SendInput (1, &inputs[1], sizeof (INPUT));
}

} // namespace platform
