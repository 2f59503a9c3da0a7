/*
 * Keeps one process-wide Paths object behind a mutex. getPaths fills it on first use unless
 * setPaths came earlier, and returns a copy, so a later replacement does not affect a caller's
 * paths.
 */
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

std::filesystem::path toFilesystemPath (const juce::File& file)
{
    // The char8_t type makes the path constructor read the bytes as UTF-8 on every platform.
    return std::filesystem::path (reinterpret_cast<const char8_t*> (file.getFullPathName().toRawUTF8()));
}

juce::File fromFilesystemPath (const std::filesystem::path& path)
{
    const auto text = path.u8string();
    return juce::File (juce::String::fromUTF8 (reinterpret_cast<const char*> (text.c_str()), static_cast<int> (text.size())));
}

} // namespace platform
