#include "platform/DesktopOpen.h"

namespace platform
{

bool openInDesktop (const juce::File& fileOrFolder)
{
    juce::ChildProcess opener;
    return opener.start (juce::StringArray { "xdg-open", fileOrFolder.getFullPathName() }, 0);
}

} // namespace platform
