#pragma once

#include <juce_core/juce_core.h>

namespace platform
{

// Opens a file or folder the way the desktop does (xdg-open), without a shell: the path
// goes to the opener as one argument. False when the opener could not be started.
bool openInDesktop (const juce::File& fileOrFolder);

} // namespace platform
