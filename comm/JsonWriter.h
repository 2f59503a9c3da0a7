#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace comm
{

// Appends a JSON string: printable ASCII as it is, everything else escaped (non-ASCII as \u
// escapes, characters beyond the BMP as surrogate pairs), so the text stays plain ASCII.
void appendJsonString (std::string& out, const juce::String& text);

// Appends the JSON text of a var on one line; members keep their order. Void, undefined and
// what JSON cannot hold (methods, binary data) become null, numbers that are not finite too.
void appendJson (std::string& out, const juce::var& value);

} // namespace comm
