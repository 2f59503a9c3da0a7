/*
 * Names the properties shared by the knobs, which edit the weights, and the line generator, which
 * reads them; a mismatch would silently give the defaults.
 */
#pragma once

#include "model/Identifiers.h"

#include <juce_core/juce_core.h>

// Strideline's state tree.
namespace sdl::ids
{

using ::ids::STATE;
using ::ids::x;
using ::ids::y;
inline const juce::Identifier jumpToOctaveWeight { "jumpToOctaveWeight" };
inline const juce::Identifier jumpToFifthWeight { "jumpToFifthWeight" };
inline const juce::Identifier jumpToClosestWeight { "jumpToClosestWeight" };
inline const juce::Identifier showerX { "showerX" };
inline const juce::Identifier showerY { "showerY" };

} // namespace sdl::ids
