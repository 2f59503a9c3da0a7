#pragma once

#include "model/CurvePoint.h"

#include <juce_data_structures/juce_data_structures.h>

namespace model
{

// Accessors of the editor's tempo-lane state: the "TEMPO" node of the UI-state tree and
// its "SNAPPING" child.

// The "TEMPO" child of the editor's UI-state tree ("UISTATE"), created when missing. Each
// missing entry gets its default, in this order: "show" empty, "SNAPPING" (enabled, 64
// ticks), "bpmViewRange" 0 to 200, "nodeReachShape" "J", "chompMode" true and
// "togglePosition" "T". Present values are never touched.
juce::ValueTree getTempoState (juce::ValueTree uiState);

// The tray's three-position size knob: 1 "T" (top), 2 "M" (middle), 3 "B" (bottom); any
// other text reads as 0, and any other position writes the empty text.
int getTempoTogglePosition (const juce::ValueTree& tempo);
void setTempoTogglePosition (juce::ValueTree tempo, int position);

bool getTempoChompMode (const juce::ValueTree& tempo);
void setTempoChompMode (juce::ValueTree tempo, bool chomp);

// The reach shape given to new tempo points, stored as "J" or "R".
CurvePoint::ReachShape getTempoNodeReachShape (const juce::ValueTree& tempo);
void setTempoNodeReachShape (juce::ValueTree tempo, CurvePoint::ReachShape shape);

// Snap step in ticks; 0 means no snapping.
int getSnappingTicks (const juce::ValueTree& snapping);
void setSnappingTicks (juce::ValueTree snapping, int ticks);

} // namespace model
