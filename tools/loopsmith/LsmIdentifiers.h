/*
 * The tree type and property names under which LsmState keeps its two values.
 */
#pragma once

#include <juce_core/juce_core.h>

// Loopsmith's state tree.
namespace lsm::ids
{

inline const juce::Identifier LSM_STATE { "LSM_STATE" };
inline const juce::Identifier numRepeats { "numRepeats" };
inline const juce::Identifier dashedLines { "dashedLines" };

} // namespace lsm::ids
