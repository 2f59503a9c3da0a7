#pragma once

#include <juce_core/juce_core.h>

// Cedarwind's state and preferences trees.
namespace cdw::ids
{

inline const juce::Identifier CDW_STATE { "CDW_STATE" };
inline const juce::Identifier fingering { "fingering" };
inline const juce::Identifier fluteType { "fluteType" };
inline const juce::Identifier PREFERENCES { "PREFERENCES" };
inline const juce::Identifier presetMode { "presetMode" };
inline const juce::Identifier userPresetFile { "userPresetFile" };

} // namespace cdw::ids
