#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// JSON from the host read with JUCE's own parser, which accepts what the host's hand-made
// JSON may hold (trailing commas, unescaped control characters and backslashes in
// texts, apostrophe-quoted texts), with two repairs made before parsing:
// - "\uD834\uDD1E" escape pairs become the one character they stand for (JUCE 7 would
//   turn each half into a broken character of its own); a lone half becomes U+FFFD;
// - a text nested deeper than maxJsonNesting objects and arrays is refused instead of
//   running the recursive parser out of stack;
// - a member named "" is refused before JUCE's parser asserts on it (it would refuse the
//   text anyway), and so is a "-" that no digit follows (JUCE would assert and read the
//   next character as a digit).
// On failure the result is void and the Result says why.
inline constexpr int maxJsonNesting = 64;

juce::Result parseLenientHostJson (const juce::String& text, juce::var& result);

// The text with its surrogate-pair escapes combined as described above; empty when the
// text is refused.
std::optional<juce::String> prepareHostJsonText (const juce::String& text);
