#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace model
{

// Accessors of the score's "SOUNDSET" node.

// "NotePerformer" or "default".
juce::String getSoundSetName (const juce::ValueTree& soundSet);
void setSoundSetName (juce::ValueTree soundSet, const juce::String& name);

// How long the shown play line lags while playing, in milliseconds.
int getSoundSetDelayMillis (const juce::ValueTree& soundSet);
void setSoundSetDelayMillis (juce::ValueTree soundSet, int millis);

} // namespace model
