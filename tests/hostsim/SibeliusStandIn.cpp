/*
 * Shows an X11 window and makes all its Xlib calls on one thread of its own, so that other threads
 * never touch the display connection. Callers leave their requests, new text or a close, in fields
 * under a mutex and write a byte to a pipe to wake that thread. Its loop handles the pending X
 * events first, then the requests. Results travel back through the same mutex and a condition
 * variable, while the callbacks run on the window's thread.
 */
#include "hostsim/SibeliusStandIn.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace hostsim
{

// The title, the callbacks and the pipe are set before the thread starts and stay fixed while it
// runs, so they are read without the mutex. The fields from shown to keyPresses need it.
struct SibeliusStandIn::Impl
{
    std::string title;
    Callbacks callbacks;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool shown = false;
    // Also set when no display could be opened, so that waiting callers are released in that case
    // too.
    bool finished = false;
    bool closeRequested = false;
    // Several setText() calls between two passes of the loop lead to one redraw, with the latest
    // text.
    bool textChanged = false;
    std::uint64_t windowId = 0;
    std::vector<std::string> text;
    std::vector<std::string> keyPresses;

    // Read end, then write end. Both stay -1 without a pipe; poll() skips negative descriptors,
    // and the loop then notices requests through its 100 ms timeout.
    int wakeFds[2] { -1, -1 };
    std::thread thread;

    // The byte's value is irrelevant. The write doesn't block, and when the pipe is full the
    // unread bytes already wake the thread, so the result can be ignored.
    void wake() const
    {
        if (wakeFds[1] >= 0)
        {
            const char byte = 1;
            [[maybe_unused]] const auto written = ::write (wakeFds[1], &byte, 1);
        }
    }

    void finish()
    {
        {
            const std::scoped_lock lock (mutex);
            finished = true;
            shown = false;
        }
        changed.notify_all();
    }

    static Display* openDisplay()
    {
        if (std::getenv ("DISPLAY") == nullptr)
            return nullptr;

        // A bare Xvfb refuses connections for a moment after its last client left.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);
        for (;;)
        {
            if (auto* display = XOpenDisplay (nullptr))
                return display;
            if (std::chrono::steady_clock::now() > deadline)
                return nullptr;
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }
    }

    // Copies the text first, so that setText() callers don't wait for the X calls. Baselines start
    // at 24 and are 18 pixels apart: the third line is at 60.
    void draw (Display* display, Window window, GC gc) const
    {
        std::vector<std::string> lines;
        {
            const std::scoped_lock lock (mutex);
            lines = text;
        }

        XClearWindow (display, window);
        auto y = 24;
        for (const auto& line : lines)
        {
            XDrawString (display, window, gc, 16, y, line.c_str(), static_cast<int> (line.size()));
            y += 18;
        }
        XFlush (display);
    }

    void run()
    {
        auto* display = openDisplay();
        if (display == nullptr)
        {
            // Without a display the closed callback isn't called, as no window ever existed.
            finish();
            return;
        }

        const auto screen = DefaultScreen (display);
        const auto window = XCreateSimpleWindow (display, RootWindow (display, screen), 40, 40, 820, 420, 1,
                                                 BlackPixel (display, screen), WhitePixel (display, screen));

        XStoreName (display, window, title.c_str());
        XChangeProperty (display, window, XInternAtom (display, "_NET_WM_NAME", False),
                         XInternAtom (display, "UTF8_STRING", False), 8, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (title.c_str()), static_cast<int> (title.size()));

        XClassHint classHint {};
        std::string className = "Sibelius";
        classHint.res_name = className.data();
        classHint.res_class = className.data();
        XSetClassHint (display, window, &classHint);

        // Asks the window manager to send a message when the user closes the window, instead of
        // cutting the connection.
        auto deleteWindow = XInternAtom (display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols (display, window, &deleteWindow, 1);
        // Selected before the window is mapped; otherwise the MapNotify that sets shown could be
        // missed.
        XSelectInput (display, window, KeyPressMask | ExposureMask | StructureNotifyMask);

        const auto gc = XCreateGC (display, window, 0, nullptr);
        XSetForeground (display, gc, BlackPixel (display, screen));
        XSetBackground (display, gc, WhitePixel (display, screen));

        {
            // Stored before mapping, so a caller that sees shown as true also finds the id.
            const std::scoped_lock lock (mutex);
            windowId = window;
        }

        XMapWindow (display, window);
        XFlush (display);

        auto windowGone = false;
        while (! windowGone)
        {
            pollfd fds[2] { { ConnectionNumber (display), POLLIN, 0 }, { wakeFds[0], POLLIN, 0 } };
            // Xlib may already hold events it has read from the socket, which poll() wouldn't
            // report; it is called only when that queue is empty. When it is skipped, revents
            // keeps its initial 0.
            if (XPending (display) == 0)
                ::poll (fds, 2, 100);

            if (fds[1].revents & POLLIN)
            {
                char bytes[64];
                // Empties the pipe, or poll() would return at once on every later pass. The read
                // end is non-blocking, so the loop ends when nothing is left.
                while (::read (wakeFds[0], bytes, sizeof (bytes)) > 0)
                {
                }
            }

            while (! windowGone && XPending (display) > 0)
            {
                XEvent event {};
                XNextEvent (display, &event);

                switch (event.type)
                {
                    case MapNotify:
                    {
                        {
                            const std::scoped_lock lock (mutex);
                            shown = true;
                        }
                        changed.notify_all();
                        break;
                    }

                    case Expose:
                        // The count tells how many Expose events still follow; drawing at 0 paints
                        // once per series.
                        if (event.xexpose.count == 0)
                            draw (display, window, gc);
                        break;

                    case KeyPress:
                    {
                        // Index 0 ignores the modifiers: Shift with the E key still gives "e".
                        const auto keysym = XLookupKeysym (&event.xkey, 0);
                        const auto* name = keysym != NoSymbol ? XKeysymToString (keysym) : nullptr;
                        const std::string keyName = name != nullptr ? name : "keycode " + std::to_string (event.xkey.keycode);
                        {
                            const std::scoped_lock lock (mutex);
                            keyPresses.push_back (keyName);
                        }
                        changed.notify_all();
                        // Called with the mutex released, because the callback may call close() or
                        // setText(), which lock it.
                        if (callbacks.keyPressed)
                            callbacks.keyPressed (keyName);
                        break;
                    }

                    case ClientMessage:
                        if (static_cast<Atom> (event.xclient.data.l[0]) == deleteWindow)
                        {
                            const std::scoped_lock lock (mutex);
                            closeRequested = true;
                        }
                        break;

                    case DestroyNotify:
                        if (event.xdestroywindow.window == window)
                            windowGone = true;
                        break;

                    default:
                        break;
                }
            }

            bool closeNow = false;
            bool redraw = false;
            {
                // Reading and clearing textChanged under one lock keeps a text set during the
                // redraw for the next pass.
                const std::scoped_lock lock (mutex);
                closeNow = closeRequested;
                redraw = textChanged;
                textChanged = false;
            }

            if (closeNow && ! windowGone)
            {
                XDestroyWindow (display, window);
                // Waits until the server has processed the destruction. The loop then ends without
                // waiting for DestroyNotify.
                XSync (display, False);
                windowGone = true;
            }
            else if (redraw && ! windowGone)
            {
                draw (display, window, gc);
            }
        }

        XFreeGC (display, gc);
        XCloseDisplay (display);
        // Comes before the closed callback, so waitUntilClosed() can return while that callback is
        // still running; only the destructor's join waits for it.
        finish();

        if (callbacks.closed)
            callbacks.closed();
    }
};

std::string SibeliusStandIn::titleFor (const std::string& scoreName)
{
    return scoreName + " - Sibelius";
}

SibeliusStandIn::SibeliusStandIn (const std::string& scoreName, Callbacks callbacks)
    : impl (std::make_unique<Impl>())
{
    impl->title = titleFor (scoreName);
    impl->callbacks = std::move (callbacks);

    if (::pipe2 (impl->wakeFds, O_NONBLOCK | O_CLOEXEC) != 0)
        impl->wakeFds[0] = impl->wakeFds[1] = -1;

    impl->thread = std::thread ([this] { impl->run(); });

    std::unique_lock lock (impl->mutex);
    // Returns once the window is mapped or the thread has given up, and after five seconds in any
    // case, so isShown() may still be false.
    impl->changed.wait_for (lock, std::chrono::seconds (5), [this] { return impl->shown || impl->finished; });
}

// The pipe is closed only after the join, as the thread polls it until its loop ends. Must not run
// on the window's own thread, which cannot join itself.
SibeliusStandIn::~SibeliusStandIn()
{
    close();
    if (impl->thread.joinable())
        impl->thread.join();

    for (const auto fd : impl->wakeFds)
        if (fd >= 0)
            ::close (fd);
}

bool SibeliusStandIn::isShown() const
{
    const std::scoped_lock lock (impl->mutex);
    return impl->shown;
}

// True from construction on, even before the window is mapped, until the thread finishes.
bool SibeliusStandIn::isOpen() const
{
    const std::scoped_lock lock (impl->mutex);
    return ! impl->finished;
}

std::uint64_t SibeliusStandIn::getWindowId() const
{
    const std::scoped_lock lock (impl->mutex);
    return impl->windowId;
}

const std::string& SibeliusStandIn::getTitle() const noexcept
{
    return impl->title;
}

void SibeliusStandIn::setText (std::vector<std::string> lines)
{
    {
        const std::scoped_lock lock (impl->mutex);
        impl->text = std::move (lines);
        impl->textChanged = true;
    }
    impl->wake();
}

std::vector<std::string> SibeliusStandIn::getKeyPresses() const
{
    const std::scoped_lock lock (impl->mutex);
    return impl->keyPresses;
}

// Can be called repeatedly and from any thread. Other threads wait up to five seconds for the
// window to go.
void SibeliusStandIn::close()
{
    {
        const std::scoped_lock lock (impl->mutex);
        if (impl->finished)
            return;
        impl->closeRequested = true;
    }
    impl->wake();

    // From the window's own callbacks the window goes once the callback has returned.
    if (std::this_thread::get_id() != impl->thread.get_id())
        waitUntilClosed (std::chrono::seconds (5));
}

// Returns false on timeout, and true at once when the thread has already finished.
bool SibeliusStandIn::waitUntilClosed (std::chrono::milliseconds timeout) const
{
    std::unique_lock lock (impl->mutex);
    return impl->changed.wait_for (lock, timeout, [this] { return impl->finished; });
}

} // namespace hostsim
