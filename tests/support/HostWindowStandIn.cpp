/*
 * Opens a plain X window and reports the key events that reach it, using its own display
 * connection. The constructor connects, titles and maps the window, then waits until it is
 * viewable. Without a connection, display stays null and window stays 0, and the other methods
 * treat these values as nothing to do.
 */
#include "HostWindowStandIn.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace tsl::test
{

namespace
{
// Tests the condition before the deadline, so it runs at least once even with a zero timeout.
template <typename Condition>
bool waitFor (Condition condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    return true;
}
} // namespace

struct HostWindowStandIn::Impl
{
    Display* display = nullptr;
    Window window = 0;
    bool shown = false;

    bool isViewable() const
    {
        XWindowAttributes attributes {};
        return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }
};

bool hasDisplay()
{
    // Looks only at the environment variable; whether a server answers is found out when the
    // constructor connects.
    return std::getenv ("DISPLAY") != nullptr;
}

HostWindowStandIn::HostWindowStandIn (const juce::String& title) : impl (std::make_unique<Impl>())
{
    if (! hasDisplay())
        return;

    // A bare Xvfb refuses connections for a moment after its last client left.
    waitFor ([this] { return (impl->display = XOpenDisplay (nullptr)) != nullptr; }, std::chrono::seconds (5));
    if (impl->display == nullptr)
        return;

    auto* display = impl->display;
    const auto screen = DefaultScreen (display);
    impl->window = XCreateSimpleWindow (display, DefaultRootWindow (display), 40, 40, 640, 420, 0,
                                        BlackPixel (display, screen), WhitePixel (display, screen));

    const auto utf8 = title.toStdString();
    XStoreName (display, impl->window, utf8.c_str());
    // XStoreName sets the older WM_NAME property, which is not UTF-8, so the title is also stored
    // as _NET_WM_NAME. Format 8 means the length is counted in bytes, without the final null.
    XChangeProperty (display, impl->window, XInternAtom (display, "_NET_WM_NAME", False),
                     XInternAtom (display, "UTF8_STRING", False), 8, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (utf8.c_str()), static_cast<int> (utf8.size()));
    // The X server sends key events only to clients that select them; doing so before mapping
    // means none are missed once the window shows.
    XSelectInput (display, impl->window, KeyPressMask | KeyReleaseMask);
    XMapWindow (display, impl->window);
    // Sends the buffered requests and waits for the server to handle them; False keeps events
    // already queued.
    XSync (display, False);

    impl->shown = waitFor ([this] { return impl->isViewable(); }, std::chrono::seconds (5));
}

HostWindowStandIn::~HostWindowStandIn()
{
    // The window must be destroyed while the connection is still open.
    close();
    if (impl->display != nullptr)
        XCloseDisplay (impl->display);
}

bool HostWindowStandIn::isShown() const noexcept
{
    return impl->shown;
}

std::uint64_t HostWindowStandIn::getHandle() const noexcept
{
    return impl->window;
}

juce::StringArray HostWindowStandIn::waitForKeyEvents (int count, std::chrono::milliseconds timeout)
{
    juce::StringArray events;
    if (impl->display == nullptr || impl->window == 0)
        return events;

    // Each poll empties the queue into the same array, so events add up across polls and the
    // result can hold more than count. Events read here are gone for later calls.
    waitFor ([&]
             {
                 while (XPending (impl->display) > 0)
                 {
                     XEvent event;
                     XNextEvent (impl->display, &event);
                     if ((event.type == KeyPress || event.type == KeyRelease) && event.xkey.window == impl->window)
                     {
                         // Index 0 takes the key's unshifted symbol, so Shift with A is reported
                         // as "press a".
                         const auto* name = XKeysymToString (XLookupKeysym (&event.xkey, 0));
                         events.add (juce::String (event.type == KeyPress ? "press " : "release ") + (name != nullptr ? name : "?"));
                     }
                 }
                 return events.size() >= count;
             },
             timeout);
    return events;
}

void HostWindowStandIn::close()
{
    if (impl->display == nullptr || impl->window == 0)
        return;

    XDestroyWindow (impl->display, impl->window);
    XSync (impl->display, False);
    // Zero marks the window as gone, which makes a second close(), such as the destructor's,
    // return early.
    impl->window = 0;
    impl->shown = false;
}

} // namespace tsl::test
