#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace platform
{

// Opens a file or folder the way the desktop does (xdg-open), without a shell: the path
// goes to the opener as one argument. False when the opener could not be started.
bool openInDesktop (const juce::File& fileOrFolder);

// What openInDesktop does instead of starting xdg-open (tests record the paths). Returns
// the opener it replaces; an empty opener brings back xdg-open.
using DesktopOpener = std::function<bool (const juce::File&)>;
DesktopOpener setDesktopOpener (DesktopOpener opener);

} // namespace platform
