#pragma once

#include "model/Identifiers.h"

#include <juce_core/juce_core.h>

// The button bars' state (Tavrin Bar and Osker Bar share it through PowerBar).
namespace powerbar::ids
{

inline const juce::Identifier POSITION_STATE { "POSITION_STATE" };
using ::ids::x;
using ::ids::y;
using ::ids::STATE;
inline const juce::Identifier selectedTab { "selectedTab" };

} // namespace powerbar::ids
