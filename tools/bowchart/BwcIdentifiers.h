#pragma once

#include "model/Identifiers.h"

#include <juce_core/juce_core.h>

// Bowchart's state tree and its library of diagrams.
namespace bwc::ids
{

inline const juce::Identifier BWC_STATE { "BWC_STATE" };
using ::ids::fingering;
inline const juce::Identifier diagramSize { "diagramSize" };
inline const juce::Identifier ITEM_LIST { "ITEM_LIST" };
inline const juce::Identifier ITEM { "ITEM" };
inline const juce::Identifier storeName { "storeName" };
inline const juce::Identifier filterLetter { "filterLetter" };
using ::ids::STATE;

} // namespace bwc::ids
