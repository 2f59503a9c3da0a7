#pragma once

#include <juce_events/juce_events.h>

namespace gui
{

// Makes sure the toolkit sees every window-system event that has already reached the
// program. Built once by the application; does nothing where the window system needs no
// help (Windows).
class PendingWindowEventsWatch final : private juce::Timer
{
public:
    PendingWindowEventsWatch();
    ~PendingWindowEventsWatch() override;

    PendingWindowEventsWatch (const PendingWindowEventsWatch&) = delete;
    PendingWindowEventsWatch& operator= (const PendingWindowEventsWatch&) = delete;

    // True when events wait in the program that the toolkit has not been told of; it is
    // then woken up to handle them.
    static bool wakeForWaitingEvents();

private:
    void timerCallback() override;
};

} // namespace gui
