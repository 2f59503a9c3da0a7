/*
 * Defines the tree and property keys for the tool's stored settings, taking fingering and
 * PREFERENCES from the common ids instead of redefining them.
 */
#pragma once

#include "model/Identifiers.h"

#include <juce_core/juce_core.h>

// Cedarwind's state and preferences trees.
namespace cdw::ids
{

inline const juce::Identifier CDW_STATE { "CDW_STATE" };
using ::ids::fingering;
inline const juce::Identifier fluteType { "fluteType" };
using ::ids::PREFERENCES;
inline const juce::Identifier presetMode { "presetMode" };
inline const juce::Identifier userPresetFile { "userPresetFile" };

} // namespace cdw::ids
