/*
 * Converts keys to and from the text form that Keyshift's state holds, with fromText as the
 * counterpart of toString.
 */
#include "tools/keyshift/KshKey.h"

juce::String KshKey::getName() const
{
    if (letter == 0)
        return {};

    juce::String name;
    name += letter;

    if (accidental == sharp)
        name += "#";
    else if (accidental == flat)
        name += "b";

    return name;
}

juce::String KshKey::toString() const
{
    return getName() + (isMinor ? "_Minor" : "_Major");
}

KshKey KshKey::fromName (const juce::String& name, bool minor)
{
    KshKey key;
    key.letter = name.isEmpty() ? 0 : name[0];
    key.isMinor = minor;

    if (name.length() >= 2)
    {
        if (name[1] == '#')
            key.accidental = sharp;
        else if (name[1] == 'b')
            key.accidental = flat;
    }

    return key;
}

KshKey KshKey::fromText (const juce::String& text)
{
    if (!text.containsChar ('_'))
        return {};

    // A key with the empty letter is written as "_Major" and comes back with letter 0, whereas an
    // empty text has no "_" and comes back as C major.
    return fromName (text.upToFirstOccurrenceOf ("_", false, false),
                     text.fromFirstOccurrenceOf ("_", false, false) == "Minor");
}
