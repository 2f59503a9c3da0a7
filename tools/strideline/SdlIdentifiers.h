#pragma once

#include <juce_core/juce_core.h>

// Strideline's state tree.
namespace sdl::ids
{

inline const juce::Identifier STATE { "STATE" };
inline const juce::Identifier x { "x" };
inline const juce::Identifier y { "y" };
inline const juce::Identifier jumpToOctaveWeight { "jumpToOctaveWeight" };
inline const juce::Identifier jumpToFifthWeight { "jumpToFifthWeight" };
inline const juce::Identifier jumpToClosestWeight { "jumpToClosestWeight" };
inline const juce::Identifier showerX { "showerX" };
inline const juce::Identifier showerY { "showerY" };

} // namespace sdl::ids
