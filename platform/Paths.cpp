#include "platform/Paths.h"

#include <mutex>
#include <optional>

namespace platform
{

Paths::Paths (juce::File folder) : programFolder (std::move (folder)) {}

Paths Paths::forRunningExecutable()
{
    return Paths (juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory());
}

namespace
{
std::mutex pathsMutex;
std::optional<Paths> currentPaths;
} // namespace

Paths getPaths()
{
    std::scoped_lock lock (pathsMutex);
    if (! currentPaths)
        currentPaths.emplace (Paths::forRunningExecutable());
    return *currentPaths;
}

void setPaths (const Paths& paths)
{
    std::scoped_lock lock (pathsMutex);
    currentPaths = paths;
}

} // namespace platform
