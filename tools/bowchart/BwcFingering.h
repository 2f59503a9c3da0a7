#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <vector>

// One cello chord fingering: the stopped spots with their fingers, the strings marked open
// or muted, the chord's name and an optional bass note. Strings are numbered from the
// highest (1, A) to the lowest (4, C); positions ("frets") from 1 at the nut to 10, 0
// being the open string.
class BwcFingering
{
public:
    struct Spot
    {
        int stringNumber = 0;
        int fretNumber = 0;
        std::optional<int> fingerNumber;

        bool operator== (const Spot&) const = default;
    };

    struct BassNote
    {
        juce::String text;
        int fretNumber = 0;

        bool operator== (const BassNote&) const = default;
    };

    enum StringMode
    {
        none = 0,
        open = 1,
        muted = 2
    };

    // "Open", "Muted", or the empty text for none (and anything else).
    static juce::String stringModeToText (int mode);
    // "Muted" and "Open" (exactly so); any other text is none.
    static StringMode stringModeFromText (const juce::String& text);

    // The JSON object: "chordName", "bassNote" (only when present), "stringModes" in
    // ascending string order and "spots" in list order, members in that order.
    juce::var toVar() const;
    // toVar as multi-line JSON text.
    juce::String toJsonText() const;
    // Any text: what is not a JSON object gives the empty fingering, and members of the
    // wrong kind are skipped. Surrogate-pair escapes read back as the one character.
    static BwcFingering fromJsonText (const juce::String& text);

    const std::vector<Spot>& getSpots() const noexcept { return spots; }
    // Replaces the finger of the first spot at (string, fret), or appends a new spot.
    void setSpot (int stringNumber, int fretNumber, std::optional<int> fingerNumber);
    // Removes every spot at (string, fret).
    void removeSpot (int stringNumber, int fretNumber);
    std::optional<Spot> findSpot (int stringNumber, int fretNumber) const;

    const std::map<int, StringMode>& getStringModes() const noexcept { return stringModes; }
    StringMode getStringMode (int stringNumber) const;
    // Open or muted set the string's entry; none removes it.
    void setStringMode (int stringNumber, int mode);

    const juce::String& getChordName() const noexcept { return chordName; }
    void setChordName (const juce::String& name) { chordName = name; }

    const std::optional<BassNote>& getBassNote() const noexcept { return bassNote; }
    void setBassNote (const BassNote& note) { bassNote = note; }
    void clearBassNote() { bassNote.reset(); }

    bool operator== (const BwcFingering&) const = default;

private:
    std::vector<Spot> spots;
    std::map<int, StringMode> stringModes;
    juce::String chordName;
    std::optional<BassNote> bassNote;
};
