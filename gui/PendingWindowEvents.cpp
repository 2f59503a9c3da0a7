#include "gui/PendingWindowEvents.h"

#if JUCE_LINUX
// This file alone sees JUCE's X11 declarations (their macros would break other code), so it
// is compiled without the shared precompiled header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
extern ::Window juce_messageWindowHandle;
}
#endif

namespace gui
{

// JUCE handles X events when the X connection's socket becomes readable. Any request that
// waits for a reply (a pointer query from a timer, a property read while painting) lets
// Xlib read every event that had arrived into its own queue; if that happens outside JUCE's
// handler, the socket is empty again and the events wait until the next one arrives. A
// click then does nothing until the pointer moves, or for good on a quiet display. The
// watch looks at Xlib's queue, which costs no request, and when events wait it sends the
// toolkit's hidden message window an event of its own: the server's echo makes the socket
// readable, and JUCE's handler takes the whole queue, ignoring the wake-up itself.
PendingWindowEventsWatch::PendingWindowEventsWatch()
{
#if JUCE_LINUX
    constexpr int checkIntervalMs = 50;
    startTimer (checkIntervalMs);
#endif
}

PendingWindowEventsWatch::~PendingWindowEventsWatch() = default;

bool PendingWindowEventsWatch::wakeForWaitingEvents()
{
#if JUCE_LINUX
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr || juce::juce_messageWindowHandle == 0)
        return false;

    auto& x11 = *juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    if (x11.xEventsQueued (display, QueuedAlready) == 0)
        return false;

    XEvent wakeUp {};
    wakeUp.xclient.type = ClientMessage;
    wakeUp.xclient.display = display;
    wakeUp.xclient.window = juce::juce_messageWindowHandle;
    wakeUp.xclient.message_type = XA_INTEGER;
    wakeUp.xclient.format = 32;
    x11.xSendEvent (display, juce::juce_messageWindowHandle, False, NoEventMask, &wakeUp);
    x11.xFlush (display);
    return true;
#else
    return false;
#endif
}

void PendingWindowEventsWatch::timerCallback()
{
    wakeForWaitingEvents();
}

} // namespace gui
