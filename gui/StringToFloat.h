#pragma once

#include <juce_core/juce_core.h>

// The number at the start of text, read as juce::String reads a floating-point value:
// leading blanks, an optional sign, digits, a decimal point and an exponent. 0 when the text
// does not start with a number ("12.5 px" gives 12.5, "px 12" gives 0).
float stringToFloat (juce::String text);
