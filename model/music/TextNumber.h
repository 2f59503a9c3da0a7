#pragma once

#include <juce_core/juce_core.h>

namespace music
{

// Largest magnitude accepted for a number read from note or interval text. Degrees and
// octaves beyond it mean nothing musically, and keeping them this small keeps every
// later sum and product of this library within an int.
inline constexpr int maxTextNumberMagnitude = 1000000;

// Reads the number at the start of the text as atoi does (utils::parseIntLikeAtoi).
// Throws Exception when its magnitude exceeds maxTextNumberMagnitude.
int readTextNumber (const juce::String& text);

} // namespace music
