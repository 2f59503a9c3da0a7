#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The score's tempo curve: the "CURVE" child of "SCORE".
namespace tempoCurve
{

// Beats per minute in force at the start of the first bar held, before any point; stored
// as a double, read as a single-precision number (0 when absent).
float getStartLevel (const juce::ValueTree& curve);
void setStartLevel (juce::ValueTree curve, float bpm);

} // namespace tempoCurve
