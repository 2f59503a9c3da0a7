#pragma once

#include "model/Identifiers.h"

#include <juce_core/juce_core.h>

// Pagewright's state tree.
namespace pgw::ids
{

inline const juce::Identifier PAGE { "PAGE" };
using ::ids::index;
inline const juce::Identifier firstBar { "firstBar" };
inline const juce::Identifier barCount { "barCount" };
inline const juce::Identifier systemCount { "systemCount" };
inline const juce::Identifier PAGE_LIST { "PAGE_LIST" };
inline const juce::Identifier loading { "loading" };
using ::ids::STATE;
inline const juce::Identifier pageCount { "pageCount" };
inline const juce::Identifier layoutScript { "layoutScript" };
// Why the last applied script was not sent; empty once a script was sent.
inline const juce::Identifier scriptError { "scriptError" };

} // namespace pgw::ids
