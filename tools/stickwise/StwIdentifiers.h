#pragma once

#include <juce_core/juce_core.h>

// Stickwise Tool's state tree.
namespace stw::ids
{

inline const juce::Identifier STW_STATE { "STW_STATE" };

} // namespace stw::ids
