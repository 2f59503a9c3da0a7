/*
 * Checks listing, activating and typing into top-level windows, using real windows. TestWindow
 * makes one on a thread of its own, whose message loop records key messages under a mutex while
 * the test thread waits on a condition variable. A test passes the window's handle to
 * Win32WindowSystem and then looks at the returned list or at the recorded keys. The typing tests
 * need a desktop on which the window can come to the front, because the keys are sent without
 * naming a window.
 */
#include "platform/win32/Win32WindowSystem.h"
#include "platform/win32/Win32Handle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
using ::testing::ElementsAre;

// A top-level window of this process with a title of our choosing, on a thread of its own
// that pumps its messages (as another program's window would be), recording the key
// messages it gets.
class TestWindow
{
public:
    // Returns only after the window thread has set created, so hwnd and threadId can be read
    // without the lock from then on. The thread starts in the body, not in the initialiser list,
    // because it is declared before the mutex and the condition variable that it uses.
    TestWindow (const juce::String& title, bool visible)
    {
        thread = std::thread ([this, title, visible]
                              { run (title, visible); });
        std::unique_lock lock (mutex);
        changed.wait (lock, [this]
                      { return created; });
    }

    // WM_QUIT is posted to the thread and not to the window, so it ends the loop even when the
    // window is already gone. The join must come before the members are destroyed, since run uses
    // them to its end.
    ~TestWindow()
    {
        if (threadId != 0)
            ::PostThreadMessageW (threadId, WM_QUIT, 0, 0);
        thread.join();
    }

    TestWindow (const TestWindow&) = delete;
    TestWindow& operator= (const TestWindow&) = delete;

    platform::WindowHandle handle() const
    {
        return static_cast<platform::WindowHandle> (reinterpret_cast<std::uintptr_t> (hwnd));
    }

    // SendMessage waits until the window thread has handled WM_CLOSE, for which the default
    // handling destroys the window, so the window is gone on return. The thread goes on pumping
    // until the destructor ends it.
    void destroy()
    {
        ::SendMessageW (hwnd, WM_CLOSE, 0, 0);
    }

    // Waits at most 5 seconds and returns a copy either way, so the list can be shorter than
    // count, or longer if more messages came in.
    std::vector<juce::String> waitForKeys (size_t count)
    {
        std::unique_lock lock (mutex);
        changed.wait_for (lock, std::chrono::seconds (5), [&]
                          { return keys.size() >= count; });
        return keys;
    }

    std::vector<juce::String> keysSoFar()
    {
        std::scoped_lock lock (mutex);
        return keys;
    }

private:
    static LRESULT CALLBACK windowProc (HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The user data is set only after CreateWindowExW has returned, so messages sent during
        // creation find null here and get the default handling.
        auto* self = reinterpret_cast<TestWindow*> (::GetWindowLongPtrW (hwnd, GWLP_USERDATA));
        if (self != nullptr && (message == WM_KEYDOWN || message == WM_KEYUP))
        {
            std::scoped_lock lock (self->mutex);
            // wParam is the virtual key code, written in decimal: F5 going down is recorded as
            // "down 116".
            self->keys.push_back ((message == WM_KEYDOWN ? "down " : "up ") + juce::String (static_cast<int> (wParam)));
            self->changed.notify_all();
            return 0;
        }
        return ::DefWindowProcW (hwnd, message, wParam, lParam);
    }

    void run (const juce::String& title, bool visible)
    {
        // The address of the object keeps the class names of windows that exist at the same time
        // apart.
        const auto className = "TessarelTestWindow" + juce::String (reinterpret_cast<juce::pointer_sized_int> (this));
        WNDCLASSW windowClass {};
        windowClass.lpfnWndProc = windowProc;
        windowClass.hInstance = ::GetModuleHandleW (nullptr);
        windowClass.lpszClassName = className.toWideCharPointer();
        ::RegisterClassW (&windowClass);

        hwnd = ::CreateWindowExW (0, className.toWideCharPointer(), title.toWideCharPointer(), WS_OVERLAPPEDWINDOW,
                                  100, 100, 400, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
        ::SetWindowLongPtrW (hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR> (this));
        if (visible)
        {
            ::ShowWindow (hwnd, SW_SHOWNORMAL);
            ::UpdateWindow (hwnd);
        }

        MSG message;
        ::PeekMessageW (&message, nullptr, 0, 0, PM_NOREMOVE); // makes the thread's queue
        {
            // Announced only now that the window, its user data and the message queue exist.
            // Without a queue the destructor's WM_QUIT could not be posted and its join would
            // never return.
            std::scoped_lock lock (mutex);
            threadId = ::GetCurrentThreadId();
            created = true;
        }
        changed.notify_all();

        // GetMessageW gives 0 for WM_QUIT and -1 for an error, and both end the loop.
        while (::GetMessageW (&message, nullptr, 0, 0) > 0)
        {
            ::TranslateMessage (&message);
            ::DispatchMessageW (&message);
        }
        // destroy() may have closed the window already. Otherwise it must go here, because only
        // the thread that created a window can destroy it, and its class cannot be unregistered
        // while the window exists.
        if (::IsWindow (hwnd))
            ::DestroyWindow (hwnd);
        ::UnregisterClassW (className.toWideCharPointer(), windowClass.hInstance);
    }

    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    bool created = false;
    DWORD threadId = 0;
    HWND hwnd = nullptr;
    // Guarded by mutex: the window thread adds to it while the test thread reads.
    std::vector<juce::String> keys;
};

// The result points into the given vector, so it is valid only as long as that vector; null means
// the handle is not in the list.
const platform::TopLevelWindow* findWindow (const std::vector<platform::TopLevelWindow>& windows, platform::WindowHandle handle)
{
    for (const auto& window : windows)
        if (window.handle == handle)
            return &window;
    return nullptr;
}
} // namespace

TEST (Win32WindowSystem, ListsWindowsWithTheirWideTitlesAndVisibility)
{
    struct Case
    {
        const char* name;
        juce::String title;
        bool visible;
    };
    const Case cases[] = {
        { "plain score", "Song - Sibelius", true },
        { "accents, symbols and CJK", juce::String::fromUTF8 ("Sc\xc3\xa8ne \xe2\x99\xab \xe6\x97\xa5\xe6\x9c\xac - Sibelius"), true },
        { "outside the basic plane", juce::String::fromUTF8 ("Clef \xf0\x9d\x84\x9e - Sibelius"), true },
        { "hidden", "Hidden - Sibelius", false },
    };

    platform::Win32WindowSystem windowSystem;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestWindow window (c.title, c.visible);
        const auto windows = windowSystem.getTopLevelWindows();
        const auto* found = findWindow (windows, window.handle());
        // The hidden window must be found too: visibility is reported, not used to leave windows
        // out.
        ASSERT_NE (found, nullptr);
        EXPECT_EQ (found->title, c.title);
        // The clef is two UTF-16 units but a single sequence of four bytes in UTF-8. Converting
        // the units one by one would give six bytes.
        EXPECT_EQ (found->title.toUTF8().sizeInBytes(), c.title.toUTF8().sizeInBytes());
        EXPECT_EQ (found->visible, c.visible);
        EXPECT_TRUE (found->title.endsWith (" - Sibelius"));
    }
}

TEST (Win32WindowSystem, BringsAWindowForwardAndTypesTheKeyIntoIt)
{
    TestWindow window (juce::String::fromUTF8 ("K\xc3\xb6ln - Sibelius"), true);
    platform::Win32WindowSystem windowSystem;

    ASSERT_TRUE (windowSystem.bringToFront (window.handle()));
    // With Alt held, the key would arrive as WM_SYSKEYDOWN, which the test window does not record.
    windowSystem.releaseModifiers();
    windowSystem.pressAndReleaseKey (VK_F5);

    EXPECT_THAT (window.waitForKeys (2), ElementsAre ("down 116", "up 116"));
    EXPECT_EQ (::GetAsyncKeyState (VK_F5) & 0x8000, 0) << "no key is left down";
}

TEST (Win32WindowSystem, CodesThatAreNoKeysSendNothing)
{
    TestWindow window ("Quiet - Sibelius", true);
    platform::Win32WindowSystem windowSystem;
    ASSERT_TRUE (windowSystem.bringToFront (window.handle()));

    // The two button codes are virtual keys of the mouse, and -1 and 1000 do not fit into the byte
    // of a virtual key code.
    for (const auto code : { 0, VK_LBUTTON, VK_RBUTTON, 255, -1, 1000 })
    {
        SCOPED_TRACE (code);
        EXPECT_FALSE (platform::isKeyboardVirtualKey (code));
        windowSystem.pressAndReleaseKey (code);
        windowSystem.releaseKey (code);
    }
    windowSystem.releaseKey (VK_F6); // up already: no event
    // Serves as an end mark. Input arrives in order, so a key message from one of the calls above
    // would stand before "down 65" and break the match.
    windowSystem.pressAndReleaseKey ('A');

    EXPECT_THAT (window.waitForKeys (2), ElementsAre ("down 65", "up 65"));
}

TEST (Win32WindowSystem, AWindowThatIsGoneCannotBeBroughtForward)
{
    platform::Win32WindowSystem windowSystem;
    EXPECT_FALSE (windowSystem.bringToFront (0));

    // Kept outside the scope so that the value is still at hand once the window is destroyed and
    // its thread has ended.
    platform::WindowHandle handle = 0;
    {
        TestWindow window ("Closing - Sibelius", true);
        handle = window.handle();
        window.destroy();
    }
    EXPECT_FALSE (windowSystem.bringToFront (handle));
    EXPECT_EQ (findWindow (windowSystem.getTopLevelWindows(), handle), nullptr);
}

TEST (Win32WindowSystem, IsTheDesktopWindowSystemOfTheProcess)
{
    // With no window system set, getWindowSystem must supply the Win32 one. The former one is put
    // back at the end for tests that run later in the same process.
    auto previous = platform::setWindowSystem (nullptr);
    EXPECT_NE (dynamic_cast<platform::Win32WindowSystem*> (&platform::getWindowSystem()), nullptr);
    platform::setWindowSystem (std::move (previous));
}
