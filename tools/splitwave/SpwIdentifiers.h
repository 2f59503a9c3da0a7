/*
 * Names the node types and properties of both trees in one place. The texts are what a stored tree
 * contains, so changing one cuts existing data off from the code that reads it.
 */
#pragma once

#include "model/Identifiers.h"

#include <juce_core/juce_core.h>

// Splitwave's export options tree and its score-state tree of stems.
namespace spw::ids
{

inline const juce::Identifier SPW_STATE { "SPW_STATE" };
inline const juce::Identifier audioFormat { "audioFormat" };
inline const juce::Identifier bitDepth { "bitDepth" };
inline const juce::Identifier bitRate { "bitRate" };
inline const juce::Identifier sampleRate { "sampleRate" };
inline const juce::Identifier SCORE_STATE { "SCORE_STATE" };
inline const juce::Identifier STEM { "STEM" };
using ::ids::id;
using ::ids::name;
inline const juce::Identifier exportStatus { "exportStatus" };
using ::ids::selected;
inline const juce::Identifier STEM_LIST { "STEM_LIST" };
// Kept on the STEM_LIST node, beside the stems it numbers.
inline const juce::Identifier stemIdAutoIncr { "stemIdAutoIncr" };
inline const juce::Identifier exportFolder { "exportFolder" };

} // namespace spw::ids
