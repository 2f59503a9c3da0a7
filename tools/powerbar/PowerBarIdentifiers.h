#pragma once

#include <juce_core/juce_core.h>

// The button bars' state (Tavrin Bar and Osker Bar share it through PowerBar).
namespace powerbar::ids
{

inline const juce::Identifier POSITION_STATE { "POSITION_STATE" };
inline const juce::Identifier x { "x" };
inline const juce::Identifier y { "y" };
inline const juce::Identifier STATE { "STATE" };
inline const juce::Identifier selectedTab { "selectedTab" };

} // namespace powerbar::ids
