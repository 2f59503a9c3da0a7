#pragma once

#include <juce_core/juce_core.h>

namespace music
{

// A key: tonic letter, its accidental and the mode, with the orders in which sharps and
// flats enter a key signature.
class Key
{
public:
    enum Accidental
    {
        natural = 0,
        sharp = 1,
        flat = 2
    };

    enum Mode
    {
        majorMode = 0,
        minorMode = 1
    };

    Key (juce::juce_wchar letter, int accidental, int mode);

    // The first character is the tonic letter; a second character "#" or "b" its
    // accidental. The empty name gives C major whatever the mode.
    static Key fromName (const juce::String& name, int mode);

    juce::juce_wchar getLetter() const noexcept { return letter; }
    int getAccidental() const noexcept { return accidental; }
    int getMode() const noexcept { return mode; }

    const juce::StringArray& getSharpOrder() const noexcept { return sharpOrder; }
    const juce::StringArray& getFlatOrder() const noexcept { return flatOrder; }

    // The letter, then "#" or "b": "F#", "Bb".
    juce::String getName() const;

    // Sharps (positive) or flats (negative) of the key, from the key-signature table of its
    // mode. A name the table does not hold (such as E# major) has no signature: 0.
    int getSignature() const;

    // 1 when the key signature sharpens the letter, -1 when it flattens it, 0 otherwise.
    int getAlteration (const juce::String& noteLetter) const;

private:
    juce::juce_wchar letter;
    int accidental;
    int mode;
    juce::StringArray sharpOrder { "F", "C", "G", "D", "A", "E", "B" };
    juce::StringArray flatOrder { "B", "E", "A", "D", "G", "C", "F" };
};

} // namespace music
