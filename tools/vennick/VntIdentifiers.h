#pragma once

#include <juce_core/juce_core.h>

// Vennick Tool's state tree.
namespace vnt::ids
{

inline const juce::Identifier VNT_STATE { "VNT_STATE" };
inline const juce::Identifier applyToAll { "applyToAll" };

} // namespace vnt::ids
