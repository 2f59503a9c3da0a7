/*
 * Names the state properties that hold the knob's keys and key type as text.
 */
#pragma once

#include <juce_core/juce_core.h>

// Keyshift's key knob.
namespace ksh::ids
{

inline const juce::Identifier sourceKey { "sourceKey" };
inline const juce::Identifier selectedKey { "selectedKey" };
inline const juce::Identifier knobKeyType { "knobKeyType" };

} // namespace ksh::ids
