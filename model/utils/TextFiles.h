#pragma once

#include <juce_core/juce_core.h>

namespace utils
{

// Returns the text with every LF that is not already preceded by CR written as CR LF;
// CR LF pairs and lone CRs stay as they are.
juce::String withCrlfLineEnds (const juce::String& text);

// Writes the text as the whole content of the target (UTF-8, no byte-order mark, CR LF
// line ends) through a hidden temporary sibling that then replaces the target, so the
// target is either the old file or the complete new one. Returns false when the target
// could not be replaced (missing or read-only folder): it then stays as it was.
bool replaceFileWithText (const juce::File& target, const juce::String& text);

} // namespace utils
