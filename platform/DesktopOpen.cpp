/*
 * Passes a path to the replacement opener when one is set, else to xdg-open.
 */
#include "platform/DesktopOpen.h"

#include <utility>

namespace platform
{

namespace
{
DesktopOpener& replacedOpener()
{
    static DesktopOpener opener;
    return opener;
}
} // namespace

bool openInDesktop (const juce::File& fileOrFolder)
{
    if (const auto& opener = replacedOpener())
        return opener (fileOrFolder);

    juce::ChildProcess opener;
    // True means only that the child started; with flags 0 its output is not captured.
    return opener.start (juce::StringArray { "xdg-open", fileOrFolder.getFullPathName() }, 0);
}

DesktopOpener setDesktopOpener (DesktopOpener opener)
{
    return std::exchange (replacedOpener(), std::move (opener));
}

} // namespace platform
