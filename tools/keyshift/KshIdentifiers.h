#pragma once

#include "model/Identifiers.h"

#include <juce_core/juce_core.h>

// Keyshift's state tree.
namespace ksh::ids
{

using ::ids::STATE;
inline const juce::Identifier selectedInterval { "selectedInterval" };
inline const juce::Identifier lastPressedInterval { "lastPressedInterval" };
using ::ids::x;
using ::ids::y;
inline const juce::Identifier transposingMode { "transposingMode" };
inline const juce::Identifier transposeWrittenSignatures { "transposeWrittenSignatures" };
inline const juce::Identifier autoPlay { "autoPlay" };

// Reserved: defined but neither read nor written.
inline const juce::Identifier myProperty { "myProperty" };

} // namespace ksh::ids
