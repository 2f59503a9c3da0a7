#pragma once

#include <juce_core/juce_core.h>

namespace gui
{

// A folder path for showing in a panel, at most 80 characters, with "/" as separator: a
// longer path keeps its first and last parts around "/.../", or, when that is still too
// long, its first 77 characters and "...".
juce::String shortenPathForDisplay (const juce::String& path);

} // namespace gui
