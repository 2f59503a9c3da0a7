#pragma once

#include <juce_core/juce_core.h>

// Ovrelle's state tree.
namespace ovl::ids
{

inline const juce::Identifier OVL_STATE { "OVL_STATE" };

} // namespace ovl::ids
