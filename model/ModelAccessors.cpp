/*
 * Reads and writes typed values as ValueTree properties. The setters end in store, either directly
 * or through setText once the value has been turned into text. Colours, codes and the structured
 * types are thus plain text in the tree, parsed anew on each read. A setter takes its tree by
 * value and still changes the caller's node, because a ValueTree is a handle to shared data.
 */
#include "model/ModelAccessors.h"

namespace property
{

namespace
{
void store (juce::ValueTree& node, const juce::Identifier& name, const juce::var& value)
{
    // JUCE asserts in debug builds when a property is set on an invalid tree; the check makes that
    // a quiet no-op.
    if (node.isValid())
        node.setProperty (name, value, nullptr);
}
} // namespace

int getInt (const juce::ValueTree& node, const juce::Identifier& name)
{
    return static_cast<int> (node.getProperty (name));
}

void setInt (juce::ValueTree node, const juce::Identifier& name, int value)
{
    store (node, name, value);
}

bool getBool (const juce::ValueTree& node, const juce::Identifier& name)
{
    return static_cast<bool> (node.getProperty (name));
}

void setBool (juce::ValueTree node, const juce::Identifier& name, bool value)
{
    store (node, name, value);
}

double getDouble (const juce::ValueTree& node, const juce::Identifier& name)
{
    return static_cast<double> (node.getProperty (name));
}

void setDouble (juce::ValueTree node, const juce::Identifier& name, double value)
{
    store (node, name, value);
}

float getFloat (const juce::ValueTree& node, const juce::Identifier& name)
{
    // There is no matching setFloat: a float stored through setDouble widens exactly and narrows
    // back to the same value here.
    return static_cast<float> (getDouble (node, name));
}

juce::String getText (const juce::ValueTree& node, const juce::Identifier& name)
{
    return node.getProperty (name).toString();
}

void setText (juce::ValueTree node, const juce::Identifier& name, const juce::String& value)
{
    store (node, name, value);
}

juce::String colourToText (juce::uint32 argb)
{
    // 0x00ff8000 becomes "ff8000"; colourFromText reads that back as the same number, so the
    // dropped zeros lose nothing.
    return juce::String::toHexString (static_cast<int> (argb));
}

juce::uint32 colourFromText (const juce::String& text)
{
    return static_cast<juce::uint32> (text.getHexValue32());
}

juce::uint32 getColour (const juce::ValueTree& node, const juce::Identifier& name)
{
    return colourFromText (getText (node, name));
}

void setColour (juce::ValueTree node, const juce::Identifier& name, juce::uint32 argb)
{
    setText (node, name, colourToText (argb));
}

int codeToIndex (const juce::StringArray& codes, const juce::String& text)
{
    // indexOf gives -1 for an unknown text, which becomes 0, so a caller can't tell it from the
    // first code.
    return juce::jmax (0, codes.indexOf (text));
}

juce::String indexToCode (const juce::StringArray& codes, int index)
{
    return juce::isPositiveAndBelow (index, codes.size()) ? codes[index] : juce::String();
}

int getCode (const juce::ValueTree& node, const juce::Identifier& name, const juce::StringArray& codes)
{
    return codeToIndex (codes, getText (node, name));
}

void setCode (juce::ValueTree node, const juce::Identifier& name, const juce::StringArray& codes, int index)
{
    setText (node, name, indexToCode (codes, index));
}

model::Poser getPoser (const juce::ValueTree& node, const juce::Identifier& name)
{
    return model::Poser::fromString (getText (node, name));
}

void setPoser (juce::ValueTree node, const juce::Identifier& name, const model::Poser& value)
{
    setText (node, name, value.toString());
}

model::Region getRegion (const juce::ValueTree& node, const juce::Identifier& name)
{
    return model::Region::fromString (getText (node, name));
}

void setRegion (juce::ValueTree node, const juce::Identifier& name, const model::Region& value)
{
    setText (node, name, value.toString());
}

model::Meter getMeter (const juce::ValueTree& node, const juce::Identifier& name)
{
    // An absent property gives the empty text, which splits into no parts and so reads as 0/0.
    return model::Meter::fromString (getText (node, name));
}

void setMeter (juce::ValueTree node, const juce::Identifier& name, const model::Meter& value)
{
    setText (node, name, value.toString());
}

} // namespace property
