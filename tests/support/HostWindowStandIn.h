#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <memory>

namespace tsl::test
{

// A plain X window titled like a Sibelius window ("Song - Sibelius"), on the display of
// the test (xvfb-run). It stands for the running host program.
class HostWindowStandIn
{
public:
    // Creates, maps and waits until the window is viewable.
    explicit HostWindowStandIn (const juce::String& title);
    ~HostWindowStandIn();

    HostWindowStandIn (const HostWindowStandIn&) = delete;
    HostWindowStandIn& operator= (const HostWindowStandIn&) = delete;

    // False when there is no display or the window did not appear.
    bool isShown() const noexcept;
    std::uint64_t getHandle() const noexcept;

    // Destroys the window, as when the user closes Sibelius.
    void close();

    // The key events the window received, oldest first, as "press <keysym name>" and
    // "release <keysym name>" ("press F5"); waits until there are count of them or the
    // time is up, and gives what came.
    juce::StringArray waitForKeyEvents (int count, std::chrono::milliseconds timeout);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// True when an X display is set (the X tests skip without one).
bool hasDisplay();

} // namespace tsl::test
