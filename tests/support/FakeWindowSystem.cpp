/*
 * Records requests to the window system as text instead of acting on a real desktop, and swaps
 * that recorder in for the process-wide one. Tests read the recorded calls through the scoped
 * object, whose destructor puts the earlier window system back.
 */
#include "support/FakeWindowSystem.h"

#include <algorithm>

namespace tsl::test
{

std::vector<platform::TopLevelWindow> FakeWindowSystem::getTopLevelWindows()
{
    return windows;
}

bool FakeWindowSystem::bringToFront (platform::WindowHandle handle)
{
    calls.push_back ("bringToFront " + std::to_string (handle));
    // The call is recorded even when it then fails for an unlisted handle.
    const auto listed = std::any_of (windows.begin(), windows.end(), [handle] (const auto& window)
                                     { return window.handle == handle; });
    return listed && ! bringToFrontFails;
}

void FakeWindowSystem::releaseModifiers()
{
    calls.emplace_back ("releaseModifiers");
}

void FakeWindowSystem::releaseKey (int virtualKeyCode)
{
    if (virtualKeyCode == 0)
        return;
    calls.push_back ("release " + std::to_string (virtualKeyCode));
}

void FakeWindowSystem::pressAndReleaseKey (int virtualKeyCode)
{
    if (virtualKeyCode == 0)
        return;
    calls.push_back ("press " + std::to_string (virtualKeyCode));
    calls.push_back ("release " + std::to_string (virtualKeyCode));
}

ScopedFakeWindowSystem::ScopedFakeWindowSystem()
{
    auto owned = std::make_unique<FakeWindowSystem>();
    // Keeps a plain pointer for the test, since ownership moves to the platform on the next line.
    fake = owned.get();
    previous = platform::setWindowSystem (std::move (owned));
}

ScopedFakeWindowSystem::~ScopedFakeWindowSystem()
{
    platform::setWindowSystem (std::move (previous));
}

} // namespace tsl::test
