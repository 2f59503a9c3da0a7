#pragma once

#include <juce_core/juce_core.h>

// The editor product's state ("TSL_STATE", stored in "tsl-state.xml"), its UI state
// ("UISTATE") with the window's node, its preferences and its editing tools.
namespace tracker::ids
{

inline const juce::Identifier TSL_STATE { "TSL_STATE" };
inline const juce::Identifier welcomeWizardFinished { "welcomeWizardFinished" };

inline const juce::Identifier UISTATE { "UISTATE" };
inline const juce::Identifier TRACKER { "TRACKER" };
inline const juce::Identifier openNearMouse { "openNearMouse" };
inline const juce::Identifier winNormalStateBounds { "winNormalStateBounds" };
inline const juce::Identifier windowState { "windowState" };
inline const juce::Identifier verticalZoom { "verticalZoom" };

inline const juce::Identifier PREFERENCES { "PREFERENCES" };

inline const juce::Identifier TOOL { "TOOL" };
inline const juce::Identifier active { "active" };
inline const juce::Identifier SNAPPROPS { "SNAPPROPS" };
inline const juce::Identifier snapTicks { "snapTicks" };

inline const juce::Identifier pianoRollVerticalZoom { "pianoRollVerticalZoom" };
inline const juce::Identifier pianoRollScrollY { "pianoRollScrollY" };

} // namespace tracker::ids
