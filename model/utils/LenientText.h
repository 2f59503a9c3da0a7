#pragma once

#include <juce_core/juce_core.h>

namespace utils
{

// Decodes bytes as UTF-8 without trusting them: a leading byte-order mark is skipped, and
// every NUL byte and every byte that does not start a well-formed sequence becomes
// U+FFFD, so that text read from a damaged or foreign file can still be parsed line by
// line.
juce::String decodeUtf8Leniently (const void* data, size_t numBytes);

// The whole file decoded as above; the empty text when the file is missing or unreadable.
juce::String loadFileAsTextLeniently (const juce::File& file);

} // namespace utils
