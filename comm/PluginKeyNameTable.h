#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace comm
{

// The keys that can serve as the plug-in key: each key's text description (as
// juce::KeyPress::getTextDescription gives it for the key pressed alone) and the key's
// Windows virtual-key code. Built on first use; callers get a copy.
std::map<juce::String, int> pluginKeyNameTable();

// The names the plug-in key picker accepts: the table's names in its sorted order. Built
// once (thread-safe); callers get a copy.
juce::StringArray allowedPluginKeyNames();

} // namespace comm
