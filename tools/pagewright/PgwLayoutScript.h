#pragma once

#include <juce_core/juce_core.h>

// The layout script: the wanted pages of the score, each written as its last bar, the
// letter "a" and its number of systems ("8a2 - 16a3"), separated by "-" or line breaks.
// The first page begins at bar 1, every later page after the last bar of the one before.
namespace pgw
{

// A page may ask for at most this many systems: more would only make a request too large to
// send (no score page holds nearly as many).
inline constexpr int maxSystemsPerPage = 1000;

// The argument of "applyLayoutScript": {"error" (only for a faulty entry), "pageList": [{"index",
// "firstBar", "lastBar", "systemCount", "systemList": [{"firstBar", "lastBar"}...]}...]}.
// Reading stops at the first entry that is not "<number>a<number>" or that asks for an
// impossible page (its last bar before its first, no systems, more systems than bars); the
// pages before it stay in "pageList" and "error" names the entry. Numbers are read like atoi,
// clamped to the int range.
juce::var parseLayoutScript (const juce::String& script);

// The page's bars shared out evenly among its systems, in single precision as the host
// plug-in expects: [{"firstBar", "lastBar"}...]. Stops before a system that would begin past
// its last bar.
juce::Array<juce::var> divideIntoSystems (int firstBar, int lastBar, int systemCount);

} // namespace pgw
