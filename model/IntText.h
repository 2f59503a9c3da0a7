#pragma once

#include <juce_core/juce_core.h>

namespace utils
{

// Reads an integer the way the C library's atoi does: leading white space is skipped, an
// optional sign is taken, then digits up to the first other character; no digits give 0.
// Unlike atoi, a number beyond the int range saturates at the nearest limit instead of
// being undefined.
int parseIntLikeAtoi (const juce::String& text) noexcept;

} // namespace utils

// Reads an integer by JUCE's rules: leading white space skipped, an optional "-" (a "+"
// is not a sign and gives 0), then decimal digits up to the first other character; 0
// when there are none.
int stringToInt (juce::String text);
