/*
 * Reads and writes the name and play line delay as properties of the given node. The setters take
 * the tree by value but change the caller's node, since copies share it.
 */
#include "model/SoundSet.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"

namespace model
{

juce::String getSoundSetName (const juce::ValueTree& soundSet) { return property::getText (soundSet, ids::name); }
void setSoundSetName (juce::ValueTree soundSet, const juce::String& name) { property::setText (soundSet, ids::name, name); }

int getSoundSetDelayMillis (const juce::ValueTree& soundSet) { return property::getInt (soundSet, ids::playLineDelayMillis); }
void setSoundSetDelayMillis (juce::ValueTree soundSet, int millis) { property::setInt (soundSet, ids::playLineDelayMillis, millis); }

} // namespace model
