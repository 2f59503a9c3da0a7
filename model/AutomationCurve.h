#pragma once

#include <juce_data_structures/juce_data_structures.h>

// An automation "CURVE" of a track's "CURVELIST": the nodes of one controller.
namespace auCurve
{

// The controller number 0 to 127, or -2 for pitch bend.
int getControlNum (const juce::ValueTree& curve);
void setControlNum (juce::ValueTree curve, int controlNum);

} // namespace auCurve
