#pragma once

#include <juce_core/juce_core.h>

namespace products
{

// The plug-in key settings, in section "general" of the settings file "general".
namespace pref::general
{

// "pluginKey": the key name the picker gave, "" when none was set.
juce::String getPluginKey();
bool setPluginKey (const juce::String& keyName);

// "pluginKeyValidated": "1" or "true" (any case) read as true, anything else or a missing
// key as false. Both calls also keep the value in the settings store's flag.
bool isPluginKeyValidated();
void setPluginKeyValidated (bool validated);

} // namespace pref::general

} // namespace products
