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
