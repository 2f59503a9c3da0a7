/*
 * Keeps the process-wide window system in one slot guarded by a mutex, and builds the X11 one
 * whenever a caller finds the slot empty.
 */
#include "platform/WindowSystem.h"
#include "platform/X11WindowSystem.h"

#include <mutex>

namespace platform
{

namespace
{
std::mutex windowSystemMutex;
std::unique_ptr<WindowSystem> currentWindowSystem;
} // namespace

WindowSystem& getWindowSystem()
{
    std::scoped_lock lock (windowSystemMutex);
    if (currentWindowSystem == nullptr)
        currentWindowSystem = std::make_unique<X11WindowSystem>();
    return *currentWindowSystem;
}

std::unique_ptr<WindowSystem> setWindowSystem (std::unique_ptr<WindowSystem> windowSystem)
{
    std::scoped_lock lock (windowSystemMutex);
    // After the swap the parameter owns the old object, so returning it hands that ownership to
    // the caller.
    std::swap (currentWindowSystem, windowSystem);
    return windowSystem;
}

} // namespace platform
