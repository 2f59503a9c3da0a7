#pragma once

#include "model/CurvePoint.h"

#include <juce_data_structures/juce_data_structures.h>

// Accessors of the editor's tempo-lane state: the "TEMPO" node of the UI-state tree and
// its "SNAPPING" child.

bool getTempoChompMode (const juce::ValueTree& tempo);
void setTempoChompMode (juce::ValueTree tempo, bool chomp);

// The reach shape given to new tempo points, stored as "J" or "R".
CurvePoint::ReachShape getTempoNodeReachShape (const juce::ValueTree& tempo);
void setTempoNodeReachShape (juce::ValueTree tempo, CurvePoint::ReachShape shape);

// Snap step in ticks; 0 means no snapping.
int getSnappingTicks (const juce::ValueTree& snapping);
void setSnappingTicks (juce::ValueTree snapping, int ticks);
