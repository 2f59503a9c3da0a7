#pragma once

#include "model/Meter.h"
#include "model/Poser.h"
#include "model/Region.h"

#include <juce_data_structures/juce_data_structures.h>

// The one way model properties are read and written. Every wrapper's accessor pair is
// built from these.
//
// - An absent property, or an invalid tree, reads as 0, 0.0, false or the empty text. A
//   value stored as text converts with JUCE's conversions (a numeric text reads as its
//   number).
// - A setter stores a var of its own type without an undo manager. JUCE tells the node's
//   listeners only when the stored value changes, so writing the same value again
//   notifies nobody. A setter on an invalid tree does nothing.
// - Colours are lower-case hexadecimal ARGB text without prefix or leading zeros.
// - Code properties store one text of a fixed list and read back as its index; a text
//   outside the list (the empty text too) reads as 0, an index outside the list writes
//   the empty text.
// - Positions, regions and meters are stored in their text forms.
namespace property
{

int getInt (const juce::ValueTree& node, const juce::Identifier& name);
void setInt (juce::ValueTree node, const juce::Identifier& name, int value);

bool getBool (const juce::ValueTree& node, const juce::Identifier& name);
void setBool (juce::ValueTree node, const juce::Identifier& name, bool value);

double getDouble (const juce::ValueTree& node, const juce::Identifier& name);
void setDouble (juce::ValueTree node, const juce::Identifier& name, double value);

// A real property read as a single-precision number.
float getFloat (const juce::ValueTree& node, const juce::Identifier& name);

juce::String getText (const juce::ValueTree& node, const juce::Identifier& name);
void setText (juce::ValueTree node, const juce::Identifier& name, const juce::String& value);

juce::String colourToText (juce::uint32 argb);
juce::uint32 colourFromText (const juce::String& text);

juce::uint32 getColour (const juce::ValueTree& node, const juce::Identifier& name);
void setColour (juce::ValueTree node, const juce::Identifier& name, juce::uint32 argb);

int codeToIndex (const juce::StringArray& codes, const juce::String& text);
juce::String indexToCode (const juce::StringArray& codes, int index);

int getCode (const juce::ValueTree& node, const juce::Identifier& name, const juce::StringArray& codes);
void setCode (juce::ValueTree node, const juce::Identifier& name, const juce::StringArray& codes, int index);

model::Poser getPoser (const juce::ValueTree& node, const juce::Identifier& name);
void setPoser (juce::ValueTree node, const juce::Identifier& name, const model::Poser& value);

model::Region getRegion (const juce::ValueTree& node, const juce::Identifier& name);
void setRegion (juce::ValueTree node, const juce::Identifier& name, const model::Region& value);

model::Meter getMeter (const juce::ValueTree& node, const juce::Identifier& name);
void setMeter (juce::ValueTree node, const juce::Identifier& name, const model::Meter& value);

} // namespace property
