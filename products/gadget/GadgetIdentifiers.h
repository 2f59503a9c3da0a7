#pragma once

#include "model/Identifiers.h"

#include <juce_core/juce_core.h>

namespace products
{

// A gadget's placement, kept in its product's state tree.
namespace gadget::ids
{

using ::ids::x;
using ::ids::y;
inline const juce::Identifier maximized { "maximized" };

} // namespace gadget::ids

} // namespace products
