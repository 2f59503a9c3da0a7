#pragma once

#include <juce_core/juce_core.h>

namespace products
{

// A gadget's placement, kept in its product's state tree.
namespace gadget::ids
{

inline const juce::Identifier x { "x" };
inline const juce::Identifier y { "y" };
inline const juce::Identifier maximized { "maximized" };

} // namespace gadget::ids

} // namespace products
