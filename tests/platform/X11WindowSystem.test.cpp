/*
 * Drives the X11 window system against a real X server and checks the outcome over a second,
 * independent connection. The fixture opens that connection, creates titled windows and cleans up
 * after each test, while an error handler turns X errors in the test's own requests into failures.
 * Since the two connections are not synchronised with each other, requests are followed by XSync
 * and results are mostly polled. Tests that need a display without a window manager skip
 * themselves when a live one is found, and the last test starts Openbox for the opposite case. Key
 * tests read the server's key state, which all clients share.
 */
#include "platform/X11WindowSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

namespace
{
using namespace std::chrono_literals;

// Tries the condition before looking at the clock, so it runs at least once and a state reached
// during the last sleep still counts. The condition may have side effects: several callers use it
// to store the latest result in a captured variable.
bool waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (5ms);
    }
}

// Returns a copy, so the result outlives the temporary list it was found in. No value means the
// handle was absent, which callers keep apart from a listed window that is hidden.
std::optional<platform::TopLevelWindow> findListed (platform::WindowSystem& system, Window window)
{
    for (auto& listed : system.getTopLevelWindows())
        if (listed.handle == (platform::WindowHandle) window)
            return listed;
    return std::nullopt;
}

// Xlib's default handler would end the process; this one records a failure and lets the test go
// on. Errors arrive asynchronously, so one may surface in a later call than the request that
// caused it, unless an XSync comes between.
int failOnXError (Display* display, XErrorEvent* event)
{
    char text[256] {};
    XGetErrorText (display, event->error_code, text, (int) sizeof (text));
    ADD_FAILURE() << "X error in the test's own requests: " << text << " (request " << (int) event->request_code << ")";
    return 0;
}

// Reads a window-valued property as a list. A missing property or one of another type gives an
// empty list, so callers can't tell those from a list with no entries.
std::vector<Window> getWindowList (Display* display, Window window, const char* property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<Window> windows;
    // The length counts 32-bit units, so at most 4096 windows are read. Xlib hands back format 32
    // data as an array of long, eight bytes each on 64-bit Linux, which is why the cast to Window
    // fits.
    if (XGetWindowProperty (display, window, XInternAtom (display, property, False), 0, 4096, False, XA_WINDOW,
                            &type, &format, &count, &after, &data)
            == Success
        && type == XA_WINDOW && format == 32)
        windows.assign (reinterpret_cast<Window*> (data), reinterpret_cast<Window*> (data) + count);
    // Xlib may allocate the buffer even when the type does not match or there are no items, so it
    // is freed outside the success branch.
    if (data != nullptr)
        XFree (data);
    return windows;
}

// Gives None when the property is missing or does not hold exactly one window.
Window getActiveWindow (Display* display)
{
    const auto active = getWindowList (display, DefaultRootWindow (display), "_NET_ACTIVE_WINDOW");
    return active.size() == 1 ? active[0] : None;
}
// The test's own display connection and windows (the system under test has its own).
class X11WindowSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "no X display (these tests run under xvfb-run)";

        // The server resets when its last client leaves (as between two test processes)
        // and refuses connections for a moment.
        waitUntil ([this]
                   { return (display = XOpenDisplay (nullptr)) != nullptr; });
        ASSERT_NE (display, nullptr) << "cannot open the X display";
        // Installed after the connection has succeeded, so the early return in TearDown for a null
        // display has no handler to restore.
        previousHandler = XSetErrorHandler (&failOnXError);
    }

    // Runs after a skip or a failed assertion too, hence the check for a display that was never
    // opened.
    void TearDown() override
    {
        if (display == nullptr)
            return;

        // Key state belongs to the server and not to this connection, so a key left down could
        // disturb later tests. Releasing a key that is already up does no harm.
        for (auto keycode : keysToRelease)
            XTestFakeKeyEvent (display, keycode, False, CurrentTime);
        for (auto window = windows.rbegin(); window != windows.rend(); ++window) // children before parents
            XDestroyWindow (display, *window);
        // Makes the server work through the requests above and report their errors while
        // failOnXError is still installed.
        XSync (display, False);
        XCloseDisplay (display);
        XSetErrorHandler (previousHandler);
    }

    Window root() const { return DefaultRootWindow (display); }

    // A window titled like a program's main window: UTF-8 _NET_WM_NAME and/or WM_NAME
    // (the latter as Latin-1 STRING, as XStoreName sets it). Not mapped yet.
    Window createWindow (const char* utf8Title, const char* latin1Name, Window parent = None)
    {
        const auto screen = DefaultScreen (display);
        const auto window = XCreateSimpleWindow (display, parent == None ? root() : parent, 10, 10, 300, 200, 0,
                                                 BlackPixel (display, screen), WhitePixel (display, screen));
        windows.push_back (window);

        // Null leaves a title property unset, while an empty string sets it with length 0. The
        // title tests rely on that difference.
        if (latin1Name != nullptr)
            XStoreName (display, window, latin1Name);
        if (utf8Title != nullptr)
            XChangeProperty (display, window, XInternAtom (display, "_NET_WM_NAME", False),
                             XInternAtom (display, "UTF8_STRING", False), 8, PropModeReplace,
                             reinterpret_cast<const unsigned char*> (utf8Title), (int) std::strlen (utf8Title));
        // Once this returns, the server has the window and its titles, so the other connection can
        // see them without a wait.
        XSync (display, False);
        return window;
    }

    // Viewable means mapped with every ancestor mapped as well: a mapped child of an unmapped
    // frame gives false. The window must exist, since asking about a destroyed one raises an X
    // error that failOnXError counts as a failure.
    bool isViewable (Window window)
    {
        XWindowAttributes attributes {};
        return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    // A failed ASSERT in here leaves this helper, not the calling test, which runs on with the
    // failure recorded.
    void mapAndWait (Window window)
    {
        XMapWindow (display, window);
        XSync (display, False);
        ASSERT_TRUE (waitUntil ([&]
                                { return isViewable (window); }))
            << "window never became viewable";
    }

    // Openbox announces itself before it has finished starting and drops the map requests
    // that come in meanwhile: ask again until it manages the window.
    bool mapUnderWindowManager (Window window)
    {
        // An hour in the past, so the first pass sends a map request at once.
        auto lastRequest = std::chrono::steady_clock::now() - 1h;
        return waitUntil ([&]
                          {
                              const auto managed = getWindowList (display, root(), "_NET_CLIENT_LIST");
                              // Being in the manager's list is not enough; the window must also
                              // have become viewable. Once it is listed, no further map requests
                              // are sent.
                              if (std::find (managed.begin(), managed.end(), window) != managed.end())
                                  return isViewable (window);
                              // The condition is polled about every 5 ms, but a request goes out
                              // at most once per 200 ms to give the manager time to answer.
                              if (std::chrono::steady_clock::now() - lastRequest > 200ms)
                              {
                                  XMapWindow (display, window);
                                  XSync (display, False);
                                  lastRequest = std::chrono::steady_clock::now();
                              }
                              return false; },
                          10s);
    }

    bool isKeyDown (KeyCode keycode)
    {
        char keys[32] {};
        XQueryKeymap (display, keys);
        // The keymap holds one bit for each of 256 keycodes, lowest bit first: keycode 50 is byte
        // 6, bit 2.
        return (keys[keycode / 8] & (1 << (keycode % 8))) != 0;
    }

    // The result may also be None or PointerRoot, which are not windows, so compare it and don't
    // pass it on to window requests.
    Window getFocus()
    {
        Window focus = None;
        int revertTo = 0;
        XGetInputFocus (display, &focus, &revertTo);
        return focus;
    }

    // Null until SetUp has connected, and still null in TearDown when the test was skipped for
    // want of a display.
    Display* display = nullptr;
    XErrorHandler previousHandler = nullptr;
    // Windows for TearDown to destroy, in creation order. A test that destroys one itself must
    // take it out of here, or the second destroy raises an X error and fails the test.
    std::vector<Window> windows;
    // Keys a test has pressed. They are added right after the press, so that a failed assertion
    // further on still gets them released.
    std::vector<KeyCode> keysToRelease;
};

// Follows the EWMH convention: the root names a check window, and that window carries the same
// property naming itself. A root property alone proves nothing, as it stays behind when the
// manager exits.
bool hasLiveWindowManager (Display* display)
{
    const auto check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", False);
    // Reads the check property of one window and gives None when it is missing or of another type,
    // so a root without it ends the test early.
    auto readWindow = [&] (Window window) -> Window
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Window result = None;
        if (XGetWindowProperty (display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success
            && type == XA_WINDOW && count == 1)
            result = *reinterpret_cast<Window*> (data);
        if (data != nullptr)
            XFree (data);
        return result;
    };
    const auto checkWindow = readWindow (DefaultRootWindow (display));
    if (checkWindow == None)
        return false;

    // The check window may be gone with a window manager that has exited.
    auto* handler = XSetErrorHandler ([] (Display*, XErrorEvent*)
                                      { return 0; });
    const auto confirmed = readWindow (checkWindow);
    // Lets any error still under way reach the silent handler before the strict one returns. The
    // handler is process-wide, so it must not stay replaced for longer than this probe.
    XSync (display, False);
    XSetErrorHandler (handler);
    // Comparing the ids also rules out an unrelated window that has since taken the stale id,
    // because it would not name itself.
    return confirmed == checkWindow;
}
} // namespace

//==============================================================================
TEST (X11KeysymTable, MapsWindowsVirtualKeysToTheKeysymsOfTheSameKeys)
{
    // Letters map to the lowercase keysym, which is the key without Shift: 0x41 gives XK_a, not
    // XK_A. The last four rows must give NoSymbol: zero, an unassigned code, and the values just
    // outside the range 0 to 0xFF on either side.
    const struct
    {
        int virtualKey;
        unsigned long keysym;
        const char* name;
    } cases[] = {
        { 0x41, XK_a, "'A'" },
        { 0x5A, XK_z, "'Z'" },
        { 0x30, XK_0, "'0'" },
        { 0x70, XK_F1, "VK_F1" },
        { 0x87, XK_F24, "VK_F24" },
        { 0x0D, XK_Return, "VK_RETURN" },
        { 0x1B, XK_Escape, "VK_ESCAPE" },
        { 0x2E, XK_Delete, "VK_DELETE" },
        { 0x21, XK_Prior, "VK_PRIOR" },
        { 0xBA, XK_semicolon, "VK_OEM_1" },
        { 0xDE, XK_apostrophe, "VK_OEM_7" },
        { 0x60, XK_KP_0, "VK_NUMPAD0" },
        { 0x6F, XK_KP_Divide, "VK_DIVIDE" },
        { 0xA3, XK_Control_R, "VK_RCONTROL" },
        { 0x5B, XK_Super_L, "VK_LWIN" },
        { 0, NoSymbol, "no key" },
        { 0x07, NoSymbol, "unassigned" },
        { -1, NoSymbol, "negative" },
        { 0x100, NoSymbol, "beyond the table" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (platform::keysymForVirtualKey (c.virtualKey), c.keysym) << c.name << " (0x" << std::hex << c.virtualKey << ")";
}

TEST (X11WindowSystemWithoutDisplay, FindsNothingAndDoesNothing)
{
    const char* display = std::getenv ("DISPLAY");
    // Copied before the variable is removed, because unsetenv may invalidate the pointer that
    // getenv returned.
    const std::string savedDisplay = display != nullptr ? display : "";
    unsetenv ("DISPLAY");
    // Must be constructed while DISPLAY is unset. The variable is put back straight afterwards, so
    // the checks below and later tests run in the normal environment.
    platform::X11WindowSystem system;
    if (display != nullptr)
        setenv ("DISPLAY", savedDisplay.c_str(), 1);

    EXPECT_FALSE (system.isConnected());
    EXPECT_TRUE (system.getTopLevelWindows().empty());
    EXPECT_FALSE (system.bringToFront (42));
    // These calls return nothing to check; the test passes if they come back without a crash.
    system.releaseModifiers();
    system.releaseKey (0xA0);
    system.pressAndReleaseKey (0x41);
}

//==============================================================================
TEST_F (X11WindowSystemTest, ListsAMappedWindowAsVisibleAndAnUnmappedOneAsHiddenOrGone)
{
    const auto window = createWindow ("Song - Sibelius", "Song - Sibelius");
    mapAndWait (window);

    platform::X11WindowSystem system;
    ASSERT_TRUE (system.isConnected());

    // Filled in by the polling lambda, so after a successful wait it holds the very listing that
    // met the condition.
    std::optional<platform::TopLevelWindow> listed;
    ASSERT_TRUE (waitUntil ([&]
                            { return (listed = findListed (system, window)) && listed->visible; }))
        << "mapped window not listed as visible";
    EXPECT_EQ (listed->title, "Song - Sibelius");

    XUnmapWindow (display, window);
    XSync (display, False);
    // Both outcomes count: without a window manager an unmapped window stays listed as hidden,
    // while a manager may drop it from its list.
    EXPECT_TRUE (waitUntil ([&]
                            { listed = findListed (system, window); return ! listed || ! listed->visible; }))
        << "unmapped window still listed as visible";
}

TEST_F (X11WindowSystemTest, ReadsTitlesFromNetWmNameElseWmName)
{
    if (hasLiveWindowManager (display))
        GTEST_SKIP() << "a window manager lists only the windows it manages";

    // When both names are set, _NET_WM_NAME wins; when it is missing or empty, WM_NAME is used and
    // converted from Latin-1, so the single byte E9 becomes é. A window with neither is still
    // listed, with an empty title.
    const struct
    {
        const char* netWmName;
        const char* wmName;
        const char* expected;
    } cases[] = {
        { "Ständchen ♪ - Sibelius", "Standchen - Sibelius", "Ständchen ♪ - Sibelius" },
        { nullptr, "Caf\xe9 - Sibelius", "Café - Sibelius" }, // WM_NAME is Latin-1
        { "", "Plain - Sibelius", "Plain - Sibelius" },
        { nullptr, nullptr, "" },
    };

    platform::X11WindowSystem system;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        const auto window = createWindow (c.netWmName, c.wmName);
        // No polling is needed, since createWindow has already synchronised with the server. The
        // windows of earlier rows still exist, so the lookup goes by handle.
        const auto listed = findListed (system, window);
        ASSERT_TRUE (listed.has_value()) << "window not listed";
        EXPECT_EQ (listed->title, juce::String::fromUTF8 (c.expected));
        EXPECT_FALSE (listed->visible) << "never mapped";
    }
}

TEST_F (X11WindowSystemTest, WithoutWindowManagerFindsANamedWindowInsideAnUnnamedOne)
{
    if (hasLiveWindowManager (display))
        GTEST_SKIP() << "only the listing without a window manager looks inside windows";

    const auto frame = createWindow (nullptr, nullptr);
    const auto inner = createWindow ("Nested - Sibelius", "Nested - Sibelius", frame);
    // The inner window is mapped first but can't be viewable until its frame is. Once mapAndWait
    // sees the frame viewable, the inner one is too.
    XMapWindow (display, inner);
    mapAndWait (frame);

    platform::X11WindowSystem system;
    const auto listed = findListed (system, inner);
    ASSERT_TRUE (listed.has_value()) << "named inner window not listed";
    EXPECT_EQ (listed->title, "Nested - Sibelius");
    EXPECT_TRUE (listed->visible);
    EXPECT_FALSE (findListed (system, frame).has_value()) << "the frame stands for the inner window";
}

TEST_F (X11WindowSystemTest, WithoutWindowManagerBringToFrontRaisesAndFocusesAVisibleWindowOnly)
{
    if (hasLiveWindowManager (display))
        GTEST_SKIP() << "the window manager does this itself";

    // New windows are stacked on top of their siblings and mapping does not reorder them, so the
    // first starts below the other two. It can end up topmost only by being raised.
    const auto first = createWindow ("First - Sibelius", "First - Sibelius");
    const auto second = createWindow ("Second - Sibelius", "Second - Sibelius");
    const auto hidden = createWindow ("Hidden - Sibelius", "Hidden - Sibelius");
    mapAndWait (first);
    mapAndWait (second);

    platform::X11WindowSystem system;
    EXPECT_TRUE (system.bringToFront (first));
    EXPECT_EQ (getFocus(), first);

    Window rootReturn = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    // XQueryTree lists the children from bottom to top, so the last one is the topmost.
    ASSERT_NE (XQueryTree (display, root(), &rootReturn, &parent, &children, &count), 0);
    const auto topmost = count > 0 ? children[count - 1] : None;
    XFree (children);
    EXPECT_EQ (topmost, first) << "not raised above the other window";

    // X refuses the input focus to a window that is not viewable. The call must report failure
    // without mapping the window or taking the focus from the first one.
    EXPECT_FALSE (system.bringToFront (hidden));
    EXPECT_FALSE (isViewable (hidden)) << "a hidden window must stay hidden";
    EXPECT_EQ (getFocus(), first);
}

TEST_F (X11WindowSystemTest, AWindowManagerThatHasGoneIsIgnored)
{
    if (hasLiveWindowManager (display))
        GTEST_SKIP() << "a window manager runs";

    // What an exited window manager leaves on the root: properties naming windows that
    // are gone.
    const auto gone = createWindow (nullptr, nullptr);
    XDestroyWindow (display, gone);
    // The window is already destroyed, so TearDown must not destroy it again.
    windows.clear();
    // Xlib expects format 32 data as an array of long, so the value is passed as unsigned long and
    // not as a 32-bit integer.
    auto setRootProperty = [this] (const char* name, Atom type, unsigned long value)
    {
        XChangeProperty (display, root(), XInternAtom (display, name, False), type, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (&value), 1);
    };
    setRootProperty ("_NET_SUPPORTING_WM_CHECK", XA_WINDOW, gone);
    setRootProperty ("_NET_CLIENT_LIST", XA_WINDOW, gone);
    // Claims support for activation requests, so code that trusts this property alone would send
    // its request to a manager that is not there and the focus check below would fail.
    setRootProperty ("_NET_SUPPORTED", XA_ATOM, XInternAtom (display, "_NET_ACTIVE_WINDOW", False));
    XSync (display, False);

    const auto window = createWindow ("Song - Sibelius", "Song - Sibelius");
    mapAndWait (window);

    // Constructed after the stale properties are in place, so it meets them from the start.
    platform::X11WindowSystem system;
    const auto listed = findListed (system, window);
    EXPECT_TRUE (listed && listed->visible) << "not listed from the window tree";
    EXPECT_TRUE (system.bringToFront (window));
    EXPECT_EQ (getFocus(), window);

    // Properties on the root outlive the test's windows, so they are removed by hand; otherwise
    // later tests could find them.
    for (auto name : { "_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST", "_NET_SUPPORTED" })
        XDeleteProperty (display, root(), XInternAtom (display, name, False));
}

TEST_F (X11WindowSystemTest, AVanishedWindowFailsQuietlyAndTheErrorHandlerComesBack)
{
    const auto window = createWindow ("Gone - Sibelius", "Gone - Sibelius");
    mapAndWait (window);
    XDestroyWindow (display, window);
    XSync (display, False);
    // Both the test and TearDown would otherwise treat the destroyed window as live. The local
    // handle is kept on purpose, as a stale one to pass in.
    windows.clear();

    platform::X11WindowSystem system;
    EXPECT_FALSE (system.bringToFront (window));
    EXPECT_FALSE (system.bringToFront (0));
    EXPECT_FALSE (findListed (system, window).has_value());

    // XSetErrorHandler returns the handler it replaces, so installing the same one again reads the
    // current handler and changes nothing.
    EXPECT_EQ (XSetErrorHandler (&failOnXError), &failOnXError) << "the handler in force before was not put back";
}

TEST_F (X11WindowSystemTest, ListingSurvivesWindowsVanishingMeanwhile)
{
    std::atomic<bool> stop { false };
    // Creates and destroys windows in rounds of eight, so that a window can vanish between being
    // listed and being queried. The thread has its own connection and shares nothing with the test
    // but the stop flag.
    std::thread churn ([&stop]
                       {
                           auto* churnDisplay = XOpenDisplay (nullptr);
                           if (churnDisplay == nullptr)
                               return;
                           while (! stop)
                           {
                               Window created[8];
                               for (auto& window : created)
                               {
                                   window = XCreateSimpleWindow (churnDisplay, DefaultRootWindow (churnDisplay), 0, 0, 10, 10, 0, 0, 0);
                                   XStoreName (churnDisplay, window, "Churn");
                                   XMapWindow (churnDisplay, window);
                               }
                               // Sends the new windows off before the destroy requests are queued,
                               // which gives the listing a chance to meet them alive.
                               XFlush (churnDisplay);
                               for (auto window : created)
                                   XDestroyWindow (churnDisplay, window);
                               // Waits for the server to catch up, so that requests don't pile up
                               // from round to round.
                               XSync (churnDisplay, False);
                           }
                           XCloseDisplay (churnDisplay); });

    platform::X11WindowSystem system;
    const auto deadline = std::chrono::steady_clock::now() + 300ms;
    int listings = 0;
    while (std::chrono::steady_clock::now() < deadline)
    {
        // Windows other than the churning ones are replaced by handle 0, so the test does not
        // raise or focus anything else on the display. The result is ignored, since a window may
        // be gone by then.
        for (auto& listed : system.getTopLevelWindows())
            system.bringToFront (listed.title == "Churn" ? listed.handle : 0);
        ++listings;
    }
    // The thread must be joined before it and the flag go out of scope: destroying a joinable
    // std::thread ends the process. No ASSERT stands between its start and here, as that would
    // return early.
    stop = true;
    churn.join();
    EXPECT_GT (listings, 0);
}

//==============================================================================
TEST_F (X11WindowSystemTest, PressAndReleaseTypesOneKeyIntoTheFocusedWindow)
{
    const auto window = createWindow ("Keys - Sibelius", "Keys - Sibelius");
    // Key events reach this connection only for windows that asked for them, so this comes before
    // any key is sent.
    XSelectInput (display, window, KeyPressMask | KeyReleaseMask);
    mapAndWait (window);

    platform::X11WindowSystem system;
    ASSERT_TRUE (system.bringToFront (window));
    // A synthetic key goes to whichever window has the focus when the server handles it, so typing
    // waits until the focus has moved.
    ASSERT_TRUE (waitUntil ([&]
                            { return getFocus() == window; }))
        << "window never got the focus";

    system.pressAndReleaseKey (0); // nothing
    system.pressAndReleaseKey (0x41);

    std::vector<XKeyEvent> received;
    waitUntil ([&]
               {
                   XEvent event;
                   // XCheckWindowEvent does not block, and each pass drains all the matching
                   // events that have arrived. Surplus ones found in the same pass push the count
                   // above two and fail the check below.
                   while (XCheckWindowEvent (display, window, KeyPressMask | KeyReleaseMask, &event))
                       received.push_back (event.xkey);
                   return received.size() >= 2; });

    ASSERT_EQ (received.size(), 2u) << "expected exactly one press and one release";
    EXPECT_EQ (received[0].type, KeyPress);
    // Index 0 is the keysym without Shift, so the comparison does not depend on the modifier
    // state.
    EXPECT_EQ (XLookupKeysym (&received[0], 0), (KeySym) XK_a);
    EXPECT_EQ (received[1].type, KeyRelease);
    EXPECT_EQ (XLookupKeysym (&received[1], 0), (KeySym) XK_a);
    EXPECT_FALSE (isKeyDown (XKeysymToKeycode (display, XK_a))) << "key left down";
}

TEST_F (X11WindowSystemTest, ReleaseModifiersLetsGoOfEveryModifierKey)
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (! XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
        GTEST_SKIP() << "the X server has no XTest";

    const struct
    {
        KeySym keysym;
        const char* name;
    } modifiers[] = { { XK_Shift_L, "Shift_L" }, { XK_Shift_R, "Shift_R" }, { XK_Control_L, "Control_L" }, { XK_Control_R, "Control_R" }, { XK_Alt_L, "Alt_L" }, { XK_Alt_R, "Alt_R" }, { XK_Super_L, "Super_L" }, { XK_Super_R, "Super_R" } };

    std::vector<std::pair<KeyCode, const char*>> pressed;
    for (const auto& modifier : modifiers)
    {
        // Keycode 0 means the current keyboard layout has no such key, so it is passed over.
        if (const auto keycode = XKeysymToKeycode (display, modifier.keysym); keycode != 0)
        {
            XTestFakeKeyEvent (display, keycode, True, CurrentTime);
            keysToRelease.push_back (keycode);
            pressed.emplace_back (keycode, modifier.name);
        }
    }
    XSync (display, False);
    ASSERT_GE (pressed.size(), 4u) << "the keyboard lacks most modifier keys";
    // Confirms that the keys really are down first; otherwise the check after the release would
    // prove nothing.
    ASSERT_TRUE (waitUntil ([&]
                            { return std::all_of (pressed.begin(), pressed.end(), [&] (auto& key)
                                                  { return isKeyDown (key.first); }); }));

    platform::X11WindowSystem system;
    system.releaseModifiers();

    // The result is ignored on purpose: on a timeout, the loop below names each key that is still
    // down.
    waitUntil ([&]
               { return std::none_of (pressed.begin(), pressed.end(), [&] (auto& key)
                                      { return isKeyDown (key.first); }); });
    for (const auto& [keycode, name] : pressed)
        EXPECT_FALSE (isKeyDown (keycode)) << name << " still down";
}

TEST_F (X11WindowSystemTest, ReleaseKeyLetsGoOfThatKeyOnly)
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (! XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
        GTEST_SKIP() << "the X server has no XTest";

    const auto leftShift = XKeysymToKeycode (display, XK_Shift_L);
    const auto leftCtrl = XKeysymToKeycode (display, XK_Control_L);
    ASSERT_NE (leftShift, 0);
    ASSERT_NE (leftCtrl, 0);

    // Two keys are held so that the test can tell releasing one key from releasing all of them.
    for (const auto keycode : { leftShift, leftCtrl })
    {
        XTestFakeKeyEvent (display, keycode, True, CurrentTime);
        keysToRelease.push_back (keycode);
    }
    XSync (display, False);
    ASSERT_TRUE (waitUntil ([&] { return isKeyDown (leftShift) && isKeyDown (leftCtrl); }));

    platform::X11WindowSystem system;
    system.releaseKey (0xA0); // VK_LSHIFT
    system.releaseKey (0x10); // VK_SHIFT: the same key, already up
    system.releaseKey (0);

    EXPECT_TRUE (waitUntil ([&] { return ! isKeyDown (leftShift); })) << "Shift_L still down";
    EXPECT_TRUE (isKeyDown (leftCtrl)) << "another key was let go";
}

//==============================================================================
namespace
{
// A window manager run as a child process for one test; always ended with the test.
class OpenboxProcess
{
public:
    // Searches the folders of PATH for an executable file and skips empty entries. An unset PATH
    // counts as not installed.
    static bool isInstalled()
    {
        const char* path = std::getenv ("PATH");
        juce::StringArray folders;
        folders.addTokens (path != nullptr ? path : "", ":", "");
        for (const auto& folder : folders)
            if (folder.isNotEmpty() && access ((folder + "/openbox").toRawUTF8(), X_OK) == 0)
                return true;
        return false;
    }

    // Starts the program without waiting for it to be ready, so callers must poll for the manager
    // to announce itself. Its output goes to /dev/null to keep it out of the test log.
    OpenboxProcess()
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        char* arguments[] = { const_cast<char*> ("openbox"), const_cast<char*> ("--sm-disable"), nullptr };
        // posix_spawnp returns an error number directly, and the pid is unspecified after a
        // failure, so it is set back to -1.
        if (posix_spawnp (&pid, "openbox", &actions, nullptr, arguments, environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy (&actions);
    }

    ~OpenboxProcess()
    {
        // With a pid of -1, kill would signal every process the user may signal, so a failed start
        // must stop here.
        if (pid <= 0)
            return;
        kill (pid, SIGTERM);
        // With WNOHANG, waitpid returns 0 while the child is still running and its pid once it has
        // been reaped.
        const auto exited = waitUntil ([this]
                                       { return waitpid (pid, nullptr, WNOHANG) == pid; },
                                       5s);
        if (! exited)
        {
            // SIGKILL can't be caught or ignored, so the blocking wait that follows ends and
            // leaves no zombie.
            kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }
    }

    // A copy would end and reap the same process a second time.
    OpenboxProcess (const OpenboxProcess&) = delete;
    OpenboxProcess& operator= (const OpenboxProcess&) = delete;

    // Tells that the start succeeded; it does not notice a process that has exited since.
    bool isRunning() const { return pid > 0; }

private:
    pid_t pid = -1;
};

} // namespace

TEST_F (X11WindowSystemTest, WithOpenboxListsManagedWindowsAndActivatesThroughIt)
{
    if (! OpenboxProcess::isInstalled())
        GTEST_SKIP() << "openbox is not installed";
    if (hasLiveWindowManager (display))
        GTEST_SKIP() << "another window manager runs on this display";

    // A local of the test body, so the manager is ended before TearDown destroys the windows, also
    // when an assertion returns early.
    OpenboxProcess openbox;
    ASSERT_TRUE (openbox.isRunning());
    ASSERT_TRUE (waitUntil ([&]
                            { return hasLiveWindowManager (display); },
                            10s))
        << "openbox never announced itself";

    const auto first = createWindow ("Song - Sibelius", "Song - Sibelius");
    const auto second = createWindow ("Other - Sibelius", "Other - Sibelius");
    for (auto window : { first, second })
        ASSERT_TRUE (mapUnderWindowManager (window)) << "openbox never managed the window";

    platform::X11WindowSystem system;
    std::optional<platform::TopLevelWindow> listed;
    ASSERT_TRUE (waitUntil ([&]
                            { return (listed = findListed (system, first)) && listed->visible && findListed (system, second); }))
        << "managed window not listed as visible";
    EXPECT_EQ (listed->title, "Song - Sibelius");

    // Whichever window is active at the start, the second and third steps need a real switch, so a
    // call that does nothing can't pass.
    for (auto window : { second, first, second })
    {
        SCOPED_TRACE (window == first ? "first window" : "second window");
        EXPECT_TRUE (system.bringToFront (window));
        // The manager handles the request in its own time, so the active window it publishes is
        // polled.
        EXPECT_TRUE (waitUntil ([&]
                                { return getActiveWindow (display) == window; }))
            << "not activated";
    }

    XUnmapWindow (display, first);
    XSync (display, False);
    EXPECT_TRUE (waitUntil ([&]
                            { listed = findListed (system, first); return ! listed || ! listed->visible; }))
        << "unmapped window still listed as visible";
}
