#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace model
{

// The "TRACKER" child of the editor's UI-state tree ("UISTATE"), created when missing: the
// editor window's saved state. A missing "openNearMouse" is written as true and a missing
// "winNormalStateBounds" as the rectangle 200 200 600 400; present values stay. The window
// and its panes keep their further state in this node.
juce::ValueTree getTrackerState (juce::ValueTree uiState);

} // namespace model
