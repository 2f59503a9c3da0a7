#pragma once

#include <juce_core/juce_core.h>

// The Osker Bar's own names.
namespace okb::ids
{

// Reserved: defined but neither read nor written.
inline const juce::Identifier OKB_STATE { "OKB_STATE" };

} // namespace okb::ids
