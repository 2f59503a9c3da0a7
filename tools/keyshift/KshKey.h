#pragma once

#include <juce_core/juce_core.h>

// A key as Keyshift names it: a letter, its accidental and the key type. The letter is 0
// when the host sent no name; the name is then empty.
struct KshKey
{
    enum Accidental
    {
        none = 0,
        sharp = 1,
        flat = 2
    };

    juce::juce_wchar letter = 'C';
    int accidental = none;
    bool isMinor = false;

    // The letter, then "#" or "b": "F#", "Bb", "C".
    juce::String getName() const;

    // The name, then "_Major" or "_Minor": "F#_Minor".
    juce::String toString() const;

    // The first character is the letter; a second "#" gives a sharp, "b" a flat; any
    // further characters are ignored. The empty name gives the empty letter.
    static KshKey fromName (const juce::String& name, bool isMinor);

    // Reads toString's form; a text without "_" is C major, and only "Minor" after the
    // first "_" makes the key minor.
    static KshKey fromText (const juce::String& text);

    bool operator== (const KshKey&) const = default;
};
