#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace comm
{

// Host message names and the application message ids they stand for.
const std::map<juce::String, int>& hostMessageIdMap();

// The application message id of a host message name; 0 for a name not in the map.
int getAppMsgId (const juce::String& hostMessageName);

} // namespace comm
