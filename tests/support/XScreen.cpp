/*
 * Asks the X server directly what is on the screen: pixels, window places and window manager
 * state. Each public query opens a connection of its own, which DisplayPtr closes on every way
 * out, and gives an empty result when there is no display. OpenboxSession runs a window manager as
 * a child process. Ask canStart before constructing one, since it refuses once a window manager is
 * running, and call waitUntilRunning before relying on managed windows.
 */
#include "support/XScreen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tsl::test
{
namespace
{
struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Cuts one colour component out of a pixel and scales it to 0..255. With mask 0xf800 the shift is
// 11 and the largest value 31, so a component of 31 gives 255 and one of 16 gives 16 * 255 / 31 =
// 131.
juce::uint8 channel (unsigned long pixel, unsigned long mask)
{
    // Without this the loop below would look for a set bit that a zero mask does not have.
    if (mask == 0)
        return 0;
    auto shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    return static_cast<juce::uint8> (((pixel & mask) >> shift) * 255 / (mask >> shift));
}

Window readWindowProperty (Display* display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = None;
    // Xlib returns 32-bit items as longs, the type behind Window, so the cast reads one whole item
    // on 64-bit systems too.
    if (XGetWindowProperty (display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success
        && type == XA_WINDOW && count == 1 && data != nullptr)
        found = *reinterpret_cast<const Window*> (data);
    // Xlib allocates a buffer even for a property of zero length, so freeing must not depend on
    // the checks above.
    if (data != nullptr)
        XFree (data);
    return found;
}

// A window manager that ended leaves its check window's id on the root window: only one
// whose check window still names itself is running.
bool hasWindowManager (Display* display)
{
    const auto check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", False);
    const auto checkWindow = readWindowProperty (display, DefaultRootWindow (display), check);
    return checkWindow != None && readWindowProperty (display, checkWindow, check) == checkWindow;
}
// Openbox announces itself before it is ready for new windows: a window mapped in that
// moment may stay unmanaged and unmapped for good. Ready means a probe window gets
// reparented into a frame; a probe that was missed is mapped again.
bool managesNewWindows (Display* display)
{
    const auto root = DefaultRootWindow (display);
    const auto probe = XCreateSimpleWindow (display, root, 0, 0, 10, 10, 0, 0, 0);
    // ReparentNotify reaches this client only with this mask selected, so it comes before the
    // first mapping.
    XSelectInput (display, probe, StructureNotifyMask);

    auto reparented = false;
    // Ten attempts of twenty 50 ms waits: about ten seconds before giving up.
    for (auto attempt = 0; attempt < 10 && ! reparented; ++attempt)
    {
        XMapWindow (display, probe);
        XFlush (display);
        for (auto i = 0; i < 20 && ! reparented; ++i)
        {
            XEvent event {};
            // A move back to the root window is not a frame and does not count.
            while (! reparented && XCheckTypedWindowEvent (display, probe, ReparentNotify, &event))
                reparented = event.xreparent.parent != root;
            if (! reparented)
                juce::Thread::sleep (50);
        }
        if (! reparented)
        {
            // Mapping a window that is already mapped does nothing, so it is unmapped first to
            // make the next attempt a new request.
            XUnmapWindow (display, probe);
            XSync (display, False);
        }
    }

    XDestroyWindow (display, probe);
    XSync (display, False);
    return reparented;
}
} // namespace

// The area must lie wholly on the root window: XGetImage answers a rectangle that reaches outside
// with a BadMatch error.
juce::Image captureScreenArea (juce::Rectangle<int> area)
{
    DisplayPtr display (XOpenDisplay (nullptr));
    if (display == nullptr || area.isEmpty())
        return {};

    auto* picture = XGetImage (display.get(), DefaultRootWindow (display.get()), area.getX(), area.getY(),
                               static_cast<unsigned> (area.getWidth()), static_cast<unsigned> (area.getHeight()), AllPlanes,
                               ZPixmap);
    if (picture == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());
    for (auto y = 0; y < area.getHeight(); ++y)
    {
        for (auto x = 0; x < area.getWidth(); ++x)
        {
            const auto pixel = XGetPixel (picture, x, y);
            image.setPixelAt (x, y, juce::Colour (channel (pixel, picture->red_mask), channel (pixel, picture->green_mask), channel (pixel, picture->blue_mask)));
        }
    }
    XDestroyImage (picture);
    return image;
}

// Translates the window's own (0, 0) to root coordinates. Inside a window manager's frame its x
// and y attributes would be relative to that frame.
juce::Point<int> getWindowOriginOnScreen (void* nativeWindowHandle)
{
    DisplayPtr display (XOpenDisplay (nullptr));
    if (display == nullptr || nativeWindowHandle == nullptr)
        return {};

    const auto window = static_cast<Window> (reinterpret_cast<juce::pointer_sized_uint> (nativeWindowHandle));
    int x = 0, y = 0;
    Window child = None;
    if (! XTranslateCoordinates (display.get(), window, DefaultRootWindow (display.get()), 0, 0, &x, &y, &child))
        return {};
    return { x, y };
}

// Lists the direct children of the root window, so a window that was given a frame appears with
// the frame's bounds.
std::optional<std::vector<juce::Rectangle<int>>> getViewableTopLevelWindows()
{
    DisplayPtr display (XOpenDisplay (nullptr));
    if (display == nullptr)
        return std::nullopt;

    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (! XQueryTree (display.get(), DefaultRootWindow (display.get()), &root, &parent, &children, &count))
        return std::nullopt;

    // A window may go between the listing and the question about it: that error is expected
    // and must not end the process.
    const auto previousHandler = XSetErrorHandler ([] (Display*, XErrorEvent*)
                                                   { return 0; });
    std::vector<juce::Rectangle<int>> windows;
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (display.get(), children[i], &attributes) && attributes.map_state == IsViewable)
            windows.emplace_back (attributes.x, attributes.y, attributes.width, attributes.height);
    }
    // Brings in errors still on their way while the ignoring handler is in place.
    XSync (display.get(), False);
    // The handler belongs to the whole process, not to this display connection.
    XSetErrorHandler (previousHandler);

    if (children != nullptr)
        XFree (children);
    return windows;
}

juce::StringArray getWindowManagerState (void* nativeWindowHandle)
{
    juce::StringArray names;
    DisplayPtr display (XOpenDisplay (nullptr));
    if (display == nullptr || nativeWindowHandle == nullptr)
        return names;

    const auto window = static_cast<Window> (reinterpret_cast<juce::pointer_sized_uint> (nativeWindowHandle));
    const auto state = XInternAtom (display.get(), "_NET_WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads at most 64 atoms. A missing property or one of another type gives a count of zero, and
    // so no names.
    if (XGetWindowProperty (display.get(), window, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data)
            == Success
        && data != nullptr)
    {
        const auto* atoms = reinterpret_cast<const Atom*> (data);
        for (unsigned long i = 0; i < count; ++i)
        {
            if (auto* name = XGetAtomName (display.get(), atoms[i]))
            {
                names.add (name);
                XFree (name);
            }
        }
    }
    if (data != nullptr)
        XFree (data);
    return names;
}

//==============================================================================
OpenboxSession::OpenboxSession()
{
    process = std::make_unique<juce::ChildProcess>();
    // After a failed start the null pointer makes waitUntilRunning return false at once.
    if (! process->start (juce::StringArray { "openbox", "--sm-disable" }, 0))
        process.reset();
}

OpenboxSession::~OpenboxSession()
{
    if (process != nullptr && process->isRunning())
        process->kill();
}

bool OpenboxSession::canStart()
{
    DisplayPtr display (XOpenDisplay (nullptr));
    if (display == nullptr || hasWindowManager (display.get()))
        return false;

    for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
        if (folder.isNotEmpty() && juce::File (folder).getChildFile ("openbox").existsAsFile())
            return true;
    return false;
}

bool OpenboxSession::waitUntilRunning()
{
    DisplayPtr display (XOpenDisplay (nullptr));
    if (process == nullptr || display == nullptr)
        return false;

    auto announced = false;
    // 200 polls of 50 ms make ten seconds for the announcement; the probing afterwards has its own
    // limit.
    for (auto i = 0; i < 200 && ! announced; ++i)
    {
        announced = hasWindowManager (display.get());
        if (! announced)
            juce::Thread::sleep (50);
    }
    return announced && managesNewWindows (display.get());
}

} // namespace tsl::test
