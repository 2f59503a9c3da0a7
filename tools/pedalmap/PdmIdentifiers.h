/*
 * Names the properties that PdmState reads and writes and that the controls bind to or watch.
 */
#pragma once

#include "model/Identifiers.h"

#include <juce_core/juce_core.h>

// Pedalmap's state tree.
namespace pdm::ids
{

using ::ids::STATE;
inline const juce::Identifier spell { "spell" };
inline const juce::Identifier writeGlissWord { "writeGlissWord" };
inline const juce::Identifier writePlayback { "writePlayback" };
inline const juce::Identifier noSpellFirstNoteBeams { "noSpellFirstNoteBeams" };
inline const juce::Identifier slur { "slur" };
inline const juce::Identifier lineType { "lineType" };
// One text for all pedals, a character per pedal.
inline const juce::Identifier pedaling { "pedaling" };
// Stored as a text such as "Beams3", not a number.
inline const juce::Identifier beams { "beams" };

} // namespace pdm::ids
