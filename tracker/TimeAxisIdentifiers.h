#pragma once

#include <juce_core/juce_core.h>

// The editor's time axis: zoom, scroll position and grid.
namespace tracker::ids
{

inline const juce::Identifier horizontalZoom { "horizontalZoom" };
inline const juce::Identifier scrollTicks { "scrollTicks" };
inline const juce::Identifier gridColor { "gridColor" };

// Reserved: defined but neither read nor written.
inline const juce::Identifier timeScrollX_ { "timeScrollX_" };
inline const juce::Identifier LANE { "LANE" };

} // namespace tracker::ids
