#pragma once

#include "platform/WindowSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace tsl::test
{

// A desktop that records what the program asks of it, in order:
//   "bringToFront <handle>", "releaseModifiers", "press <vk>", "release <vk>"
// (numbers in decimal; releaseKey records "release <vk>" too). The windows it lists are the ones a test sets.
class FakeWindowSystem final : public platform::WindowSystem
{
public:
    void setWindows (std::vector<platform::TopLevelWindow> newWindows) { windows = std::move (newWindows); }

    // bringToFront() succeeds for a listed window unless this says otherwise.
    void setBringToFrontFails (bool shouldFail) { bringToFrontFails = shouldFail; }

    const std::vector<std::string>& getCalls() const noexcept { return calls; }
    void clearCalls() { calls.clear(); }

    std::vector<platform::TopLevelWindow> getTopLevelWindows() override;
    bool bringToFront (platform::WindowHandle handle) override;
    void releaseModifiers() override;
    void releaseKey (int virtualKeyCode) override;
    void pressAndReleaseKey (int virtualKeyCode) override;

private:
    std::vector<platform::TopLevelWindow> windows;
    std::vector<std::string> calls;
    bool bringToFrontFails = false;
};

// Makes a FakeWindowSystem the process-wide window system for its lifetime; the one
// before comes back afterwards.
class ScopedFakeWindowSystem
{
public:
    ScopedFakeWindowSystem();
    ~ScopedFakeWindowSystem();

    ScopedFakeWindowSystem (const ScopedFakeWindowSystem&) = delete;
    ScopedFakeWindowSystem& operator= (const ScopedFakeWindowSystem&) = delete;

    FakeWindowSystem& operator*() const noexcept { return *fake; }
    FakeWindowSystem* operator->() const noexcept { return fake; }

private:
    FakeWindowSystem* fake;
    std::unique_ptr<platform::WindowSystem> previous;
};

} // namespace tsl::test
