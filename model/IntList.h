#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace model
{

// Lists of integers as texts ("1,0,3") and as arrays of JUCE values.

// Every part between "," reads like atoi, so an empty part gives 0; the empty text gives
// the empty list.
std::vector<int> intListFromString (const juce::String& text);

// The decimal values joined by "," with no spaces.
juce::String intListToString (const std::vector<int>& values);

// Every element as a JUCE value converts to int: a text through its leading number, a
// missing value to 0, a number truncated towards zero. Numbers beyond the int range
// saturate at the nearest limit.
std::vector<int> intListFromVarArray (const juce::Array<juce::var>& values);

} // namespace model
