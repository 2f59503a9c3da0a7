#include "platform/X11WindowSystem.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

namespace platform
{

void ignoreXErrors()
{
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}


namespace
{
//==============================================================================
// Windows virtual-key code -> X keysym of the same key, unshifted.
constexpr std::array<KeySym, 256> makeKeysymTable()
{
    std::array<KeySym, 256> table {};

    for (int i = 0; i < 10; ++i)
        table[(size_t) (0x30 + i)] = (KeySym) (XK_0 + i); // '0'..'9'
    for (int i = 0; i < 26; ++i)
        table[(size_t) (0x41 + i)] = (KeySym) (XK_a + i); // 'A'..'Z'
    for (int i = 0; i < 10; ++i)
        table[(size_t) (0x60 + i)] = (KeySym) (XK_KP_0 + i); // VK_NUMPAD0..9
    for (int i = 0; i < 24; ++i)
        table[(size_t) (0x70 + i)] = (KeySym) (XK_F1 + i); // VK_F1..VK_F24

    const std::pair<int, KeySym> namedKeys[] = {
        { 0x08, XK_BackSpace }, // VK_BACK
        { 0x09, XK_Tab },
        { 0x0C, XK_Clear },
        { 0x0D, XK_Return },
        { 0x10, XK_Shift_L },   // VK_SHIFT
        { 0x11, XK_Control_L }, // VK_CONTROL
        { 0x12, XK_Alt_L },     // VK_MENU
        { 0x13, XK_Pause },
        { 0x14, XK_Caps_Lock }, // VK_CAPITAL
        { 0x1B, XK_Escape },
        { 0x20, XK_space },
        { 0x21, XK_Prior }, // VK_PRIOR (Page Up)
        { 0x22, XK_Next },  // VK_NEXT (Page Down)
        { 0x23, XK_End },
        { 0x24, XK_Home },
        { 0x25, XK_Left },
        { 0x26, XK_Up },
        { 0x27, XK_Right },
        { 0x28, XK_Down },
        { 0x29, XK_Select },
        { 0x2A, XK_Print }, // VK_PRINT
        { 0x2B, XK_Execute },
        { 0x2C, XK_Print }, // VK_SNAPSHOT
        { 0x2D, XK_Insert },
        { 0x2E, XK_Delete },
        { 0x2F, XK_Help },
        { 0x5B, XK_Super_L }, // VK_LWIN
        { 0x5C, XK_Super_R }, // VK_RWIN
        { 0x5D, XK_Menu },    // VK_APPS
        { 0x6A, XK_KP_Multiply },
        { 0x6B, XK_KP_Add },
        { 0x6C, XK_KP_Separator },
        { 0x6D, XK_KP_Subtract },
        { 0x6E, XK_KP_Decimal },
        { 0x6F, XK_KP_Divide },
        { 0x90, XK_Num_Lock },
        { 0x91, XK_Scroll_Lock },
        { 0xA0, XK_Shift_L }, // VK_LSHIFT
        { 0xA1, XK_Shift_R },
        { 0xA2, XK_Control_L },
        { 0xA3, XK_Control_R },
        { 0xA4, XK_Alt_L },        // VK_LMENU
        { 0xA5, XK_Alt_R },        // VK_RMENU
        { 0xBA, XK_semicolon },    // VK_OEM_1
        { 0xBB, XK_equal },        // VK_OEM_PLUS
        { 0xBC, XK_comma },        // VK_OEM_COMMA
        { 0xBD, XK_minus },        // VK_OEM_MINUS
        { 0xBE, XK_period },       // VK_OEM_PERIOD
        { 0xBF, XK_slash },        // VK_OEM_2
        { 0xC0, XK_grave },        // VK_OEM_3
        { 0xDB, XK_bracketleft },  // VK_OEM_4
        { 0xDC, XK_backslash },    // VK_OEM_5
        { 0xDD, XK_bracketright }, // VK_OEM_6
        { 0xDE, XK_apostrophe },   // VK_OEM_7
        { 0xE2, XK_less },         // VK_OEM_102, the extra key of ISO keyboards
    };

    for (const auto& [virtualKey, keysym] : namedKeys)
        table[(size_t) virtualKey] = keysym;

    return table;
}

constexpr auto keysymTable = makeKeysymTable();

// What releaseModifiers() lets go of: Shift, Ctrl, Alt (AltGr included) and the
// Windows key, each on the key the keyboard map gives it.
constexpr KeySym modifierKeysyms[] = { XK_Shift_L, XK_Shift_R, XK_Control_L, XK_Control_R,
                                       XK_Alt_L, XK_Alt_R, XK_Meta_L, XK_Meta_R,
                                       XK_Super_L, XK_Super_R, XK_ISO_Level3_Shift };

//==============================================================================
// Catches the X errors of one display for as long as it lives, so that a window that
// vanishes between two requests fails those requests instead of ending the process
// (Xlib's default handler exits). Errors of other connections go on to the handler
// that was in force before, which comes back when the trap ends.
class ErrorTrap
{
public:
    explicit ErrorTrap (Display* displayToTrap)
        : display (displayToTrap)
        , lock (trapMutex)
    {
        errorCode = 0;
        trappedDisplay = display;
        previousHandler = XSetErrorHandler (&ErrorTrap::handleError);
    }

    ~ErrorTrap()
    {
        XSync (display, False);
        XSetErrorHandler (previousHandler.load());
        trappedDisplay = nullptr;
    }

    ErrorTrap (const ErrorTrap&) = delete;
    ErrorTrap& operator= (const ErrorTrap&) = delete;

    // Makes the requests and tells whether all of them succeeded; errors of earlier
    // requests (a lookup that found a window gone) do not count.
    template <typename Requests>
    bool succeeds (Requests&& requests)
    {
        XSync (display, False);
        errorCode = 0;
        requests();
        XSync (display, False);
        return errorCode == 0;
    }

private:
    static int handleError (Display* errorDisplay, XErrorEvent* event)
    {
        if (errorDisplay == trappedDisplay.load())
        {
            if (errorCode == 0)
                errorCode = event->error_code;
            return 0;
        }

        if (auto* previous = previousHandler.load())
            return previous (errorDisplay, event);
        return 0;
    }

    Display* display;
    std::unique_lock<std::mutex> lock;

    static inline std::mutex trapMutex;
    static inline std::atomic<Display*> trappedDisplay { nullptr };
    static inline std::atomic<XErrorHandler> previousHandler { nullptr };
    static inline int errorCode = 0;
};

// A property value as Xlib hands it out, freed with XFree.
struct PropertyValue
{
    struct Free
    {
        void operator() (unsigned char* bytes) const { XFree (bytes); }
    };

    std::unique_ptr<unsigned char, Free> data;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
};

juce::String stringFromLatin1 (const unsigned char* text, size_t length)
{
    std::vector<juce::juce_wchar> characters (text, text + length);
    return juce::String (juce::CharPointer_UTF32 (characters.data()), characters.size());
}

// Titles come from other programs: text that is not valid UTF-8 is taken as Latin-1
// rather than trusted.
juce::String stringFromUtf8 (const unsigned char* text, size_t length)
{
    if (length == 0)
        return {};
    const auto* chars = reinterpret_cast<const char*> (text);
    if (juce::CharPointer_UTF8::isValidString (chars, (int) length))
        return juce::String::fromUTF8 (chars, (int) length);
    return stringFromLatin1 (text, length);
}
} // namespace

//==============================================================================
struct X11WindowSystem::Connection
{
    Display* display = nullptr;
    Window root = None;
    bool hasXTest = false;

    Atom netClientList = None;
    Atom netWmName = None;
    Atom utf8String = None;
    Atom netSupportingWmCheck = None;
    Atom netSupported = None;
    Atom netActiveWindow = None;

    std::mutex mutex;

    Connection()
    {
        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;

        ErrorTrap trap (display);
        root = DefaultRootWindow (display);

        char* names[] = { const_cast<char*> ("_NET_CLIENT_LIST"), const_cast<char*> ("_NET_WM_NAME"),
                          const_cast<char*> ("UTF8_STRING"), const_cast<char*> ("_NET_SUPPORTING_WM_CHECK"),
                          const_cast<char*> ("_NET_SUPPORTED"), const_cast<char*> ("_NET_ACTIVE_WINDOW") };
        Atom atoms[std::size (names)] {};
        XInternAtoms (display, names, (int) std::size (names), False, atoms);
        netClientList = atoms[0];
        netWmName = atoms[1];
        utf8String = atoms[2];
        netSupportingWmCheck = atoms[3];
        netSupported = atoms[4];
        netActiveWindow = atoms[5];

        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        hasXTest = XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor) != False;
    }

    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Connection (const Connection&) = delete;
    Connection& operator= (const Connection&) = delete;

    // We select no events, but keyboard mapping changes reach every client; they keep
    // Xlib's keycode lookup current and must not pile up.
    void processPendingEvents()
    {
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            if (event.type == MappingNotify)
                XRefreshKeyboardMapping (&event.xmapping);
        }
    }

    std::optional<PropertyValue> getProperty (Window window, Atom property, Atom type) const
    {
        PropertyValue value;
        unsigned char* data = nullptr;
        unsigned long bytesAfter = 0;
        const auto status = XGetWindowProperty (display, window, property, 0, 0x7fffffffL, False, type,
                                                &value.type, &value.format, &value.count, &bytesAfter, &data);
        value.data.reset (data);
        if (status != Success || value.type == None || (type != AnyPropertyType && value.type != type))
            return std::nullopt;
        return value;
    }

    std::vector<unsigned long> getLongs (Window window, Atom property, Atom type) const
    {
        const auto value = getProperty (window, property, type);
        if (! value || value->format != 32 || value->data == nullptr)
            return {};
        // Xlib hands out 32-bit items as longs.
        const auto* items = reinterpret_cast<const unsigned long*> (value->data.get());
        return { items, items + value->count };
    }

    // An EWMH window manager announces itself with a check window on the root that
    // names itself; a manager that has gone leaves the root's property behind, naming a
    // window that no longer exists.
    bool hasWindowManager() const
    {
        const auto checkWindow = getLongs (root, netSupportingWmCheck, XA_WINDOW);
        if (checkWindow.size() != 1)
            return false;
        const auto confirmed = getLongs ((Window) checkWindow[0], netSupportingWmCheck, XA_WINDOW);
        return confirmed.size() == 1 && confirmed[0] == checkWindow[0];
    }

    bool windowManagerSupports (Atom feature) const
    {
        if (! hasWindowManager())
            return false;
        const auto supported = getLongs (root, netSupported, XA_ATOM);
        return std::find (supported.begin(), supported.end(), feature) != supported.end();
    }

    std::optional<std::vector<Window>> getManagedClients() const
    {
        if (! hasWindowManager())
            return std::nullopt;
        const auto value = getProperty (root, netClientList, XA_WINDOW);
        if (! value || value->format != 32)
            return std::nullopt;
        const auto* items = reinterpret_cast<const unsigned long*> (value->data.get());
        return std::vector<Window> (items, items + value->count);
    }

    std::vector<Window> getChildren (Window window) const
    {
        Window rootReturn = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, window, &rootReturn, &parent, &children, &count) == 0)
            return {};
        std::vector<Window> result (children, children + count);
        if (children != nullptr)
            XFree (children);
        return result;
    }

    Window getParent (Window window) const
    {
        Window rootReturn = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, window, &rootReturn, &parent, &children, &count) == 0)
            return None;
        if (children != nullptr)
            XFree (children);
        return parent;
    }

    // The child of the root that holds the window (the window itself when it is one).
    Window getTopLevelAncestor (Window window) const
    {
        for (int depth = 0; depth < 64 && window != None; ++depth)
        {
            const auto parent = getParent (window);
            if (parent == root || parent == None)
                return window;
            window = parent;
        }
        return window;
    }

    juce::String getTitle (Window window) const
    {
        if (const auto name = getProperty (window, netWmName, utf8String); name && name->format == 8 && name->count > 0)
            return stringFromUtf8 (name->data.get(), name->count);

        XTextProperty text {};
        if (XGetWMName (display, window, &text) == 0 || text.value == nullptr)
            return {};

        juce::String title;
        if (text.format == 8 && text.encoding == XA_STRING)
            title = stringFromLatin1 (text.value, text.nitems);
        else if (text.format == 8 && text.encoding == utf8String)
            title = stringFromUtf8 (text.value, text.nitems);
        else
        {
            // COMPOUND_TEXT and the like: let Xlib convert it.
            char** list = nullptr;
            int count = 0;
            if (Xutf8TextPropertyToTextList (display, &text, &list, &count) >= Success && list != nullptr)
            {
                for (int i = 0; i < count; ++i)
                    title += stringFromUtf8 (reinterpret_cast<const unsigned char*> (list[i]), std::strlen (list[i]));
                XFreeStringList (list);
            }
        }
        XFree (text.value);
        return title;
    }

    std::optional<TopLevelWindow> describe (Window window, const juce::String& title) const
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (display, window, &attributes) == 0)
            return std::nullopt; // gone meanwhile
        return TopLevelWindow { (WindowHandle) window, title, attributes.map_state == IsViewable };
    }

    std::vector<TopLevelWindow> listWindows() const
    {
        std::vector<TopLevelWindow> result;

        if (const auto clients = getManagedClients())
        {
            for (auto window : *clients)
                if (auto described = describe (window, getTitle (window)))
                    result.push_back (std::move (*described));
            return result;
        }

        // No window manager: the children of the root are the top-level windows. Some
        // programs put their named window one level down inside an unnamed one.
        for (auto child : getChildren (root))
        {
            auto window = child;
            auto title = getTitle (child);

            if (title.isEmpty())
            {
                for (auto grandChild : getChildren (child))
                {
                    if (auto grandChildTitle = getTitle (grandChild); grandChildTitle.isNotEmpty())
                    {
                        window = grandChild;
                        title = std::move (grandChildTitle);
                        break;
                    }
                }
            }

            if (auto described = describe (window, title))
                result.push_back (std::move (*described));
        }
        return result;
    }

    KeyCode keycodeOf (KeySym keysym) const
    {
        return keysym == NoSymbol ? 0 : XKeysymToKeycode (display, keysym);
    }
};

//==============================================================================
X11WindowSystem::X11WindowSystem()
    : connection (std::make_unique<Connection>())
{
    if (connection->display == nullptr)
        connection.reset();
}

X11WindowSystem::~X11WindowSystem() = default;

bool X11WindowSystem::isConnected() const noexcept
{
    return connection != nullptr;
}

std::vector<TopLevelWindow> X11WindowSystem::getTopLevelWindows()
{
    if (connection == nullptr)
        return {};

    std::scoped_lock lock (connection->mutex);
    ErrorTrap trap (connection->display);
    connection->processPendingEvents();
    return connection->listWindows();
}

bool X11WindowSystem::bringToFront (WindowHandle handle)
{
    if (connection == nullptr || handle == 0)
        return false;

    std::scoped_lock lock (connection->mutex);
    auto* display = connection->display;
    ErrorTrap trap (display);
    connection->processPendingEvents();

    const auto window = (Window) handle;
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, window, &attributes) == 0)
        return false;

    if (connection->windowManagerSupports (connection->netActiveWindow))
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = connection->netActiveWindow;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // on behalf of the user, as a pager does: not refused as focus stealing
        event.xclient.data.l[1] = CurrentTime;
        return trap.succeeds ([&]
                              { XSendEvent (display, connection->root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event); });
    }

    // Without a window manager: raise and focus it ourselves. A hidden window stays
    // hidden (it cannot take the focus either).
    if (attributes.map_state != IsViewable)
        return false;

    const auto topLevel = connection->getTopLevelAncestor (window);
    return trap.succeeds ([&]
                          {
                              XRaiseWindow (display, topLevel);
                              XSetInputFocus (display, window, RevertToParent, CurrentTime); });
}

void X11WindowSystem::releaseModifiers()
{
    if (connection == nullptr || ! connection->hasXTest)
        return;

    std::scoped_lock lock (connection->mutex);
    auto* display = connection->display;
    ErrorTrap trap (display);
    connection->processPendingEvents();

    // Only keys that are down get a release: a release of a key that is up would reach
    // the focused program as a stray key event.
    char keysDown[32] {};
    XQueryKeymap (display, keysDown);

    std::bitset<256> released;
    for (auto keysym : modifierKeysyms)
    {
        const auto keycode = connection->keycodeOf (keysym);
        if (keycode == 0 || released[keycode])
            continue;
        if ((keysDown[keycode / 8] & (1 << (keycode % 8))) != 0)
        {
            XTestFakeKeyEvent (display, keycode, False, CurrentTime);
            released[keycode] = true;
        }
    }
    XSync (display, False);
}

void X11WindowSystem::releaseKey (int virtualKeyCode)
{
    withKeycodeOf (virtualKeyCode, [] (Display* display, KeyCode keycode)
                   {
                       // A release of a key that is up would reach the focused program as a stray event.
                       char keysDown[32] {};
                       XQueryKeymap (display, keysDown);
                       if ((keysDown[keycode / 8] & (1 << (keycode % 8))) == 0)
                           return;

                       XTestFakeKeyEvent (display, keycode, False, CurrentTime);
                   });
}

void X11WindowSystem::pressAndReleaseKey (int virtualKeyCode)
{
    withKeycodeOf (virtualKeyCode, [] (Display* display, KeyCode keycode)
                   {
                       // Both go out in one flush: nothing can come between the press and its release.
                       XTestFakeKeyEvent (display, keycode, True, CurrentTime);
                       XTestFakeKeyEvent (display, keycode, False, CurrentTime);
                   });
}

template <typename KeyAction>
void X11WindowSystem::withKeycodeOf (int virtualKeyCode, KeyAction&& action)
{
    const auto keysym = keysymForVirtualKey (virtualKeyCode);
    if (keysym == NoSymbol || connection == nullptr || ! connection->hasXTest)
        return;

    std::scoped_lock lock (connection->mutex);
    auto* display = connection->display;
    ErrorTrap trap (display);
    connection->processPendingEvents();

    const auto keycode = connection->keycodeOf (keysym);
    if (keycode == 0)
        return; // no such key on this keyboard

    action (display, static_cast<KeyCode> (keycode));
    XSync (display, False);
}

unsigned long keysymForVirtualKey (int virtualKeyCode) noexcept
{
    if (virtualKeyCode <= 0 || virtualKeyCode >= (int) keysymTable.size())
        return NoSymbol;
    return keysymTable[(size_t) virtualKeyCode];
}

} // namespace platform
