#pragma once

#include <juce_core/juce_core.h>

// The tempo lane's node ("TEMPO") in the editor's UI state and its "SNAPPING" child.
namespace tracker::ids
{

inline const juce::Identifier TEMPO { "TEMPO" };
inline const juce::Identifier show { "show" };
inline const juce::Identifier nodeReachShape { "nodeReachShape" };
inline const juce::Identifier chompMode { "chompMode" };
inline const juce::Identifier togglePosition { "togglePosition" };
inline const juce::Identifier SNAPPING { "SNAPPING" };
inline const juce::Identifier enabled { "enabled" };
inline const juce::Identifier ticks { "ticks" };
inline const juce::Identifier bpmViewRange { "bpmViewRange" };

} // namespace tracker::ids
