#pragma once

#include <juce_core/juce_core.h>

namespace music
{

class Interval;

// A spelled pitch: note letter (step), octave and accidental (semitones added to the
// natural note). Octaves are numbered as in MIDI: C4 is note 60, C-1 note 0.
class Pitch
{
public:
    enum Step
    {
        A = 0,
        B = 1,
        C = 2,
        D = 3,
        E = 4,
        F = 5,
        G = 6
    };

    // Pitch::fromName.
    explicit Pitch (const juce::String& name);

    Pitch (int stepValue, int octaveValue, int accidentalValue) noexcept
        : step (stepValue)
        , octave (octaveValue)
        , accidental (accidentalValue)
    {
    }

    // Pitch::fromMidiNote.
    explicit Pitch (int midiNote) noexcept;

    int getStep() const noexcept { return step; }

    int getOctave() const noexcept { return octave; }
    void setOctave (int newOctave) noexcept { octave = newOctave; }

    int getAccidental() const noexcept { return accidental; }
    void setAccidental (int newAccidental) noexcept { accidental = newAccidental; }

    // The columns of the step table; a step outside 0 to 6 gives the empty text and
    // semitone 0.
    static juce::String stepToLetter (int step);
    static juce::String stepToSolfege (int step);
    static int stepToSemitone (int step) noexcept;

    juce::String getLetter() const { return stepToLetter (step); }

    // "bb", "b", "", "#", "##"; the empty text for any other accidental.
    juce::String getAccidentalText() const;

    // "C#4", "Bb-1".
    juce::String toString() const;

    // "C#".
    juce::String getNameWithoutOctave() const;

    // "Do#", "Tib".
    juce::String getSolfegeName() const;

    // Natural notes numbered upwards from C-1 (index 0); C4 is 35.
    int getDiatonicIndex() const noexcept;

    int getMidiNote() const noexcept;

    // The step of an upper-case first letter "A" to "G"; C for anything else.
    static int stepFromText (const juce::String& text);

    // The text after its first character, without any "b" or "#", read as atoi does.
    static int octaveFromText (const juce::String& text);

    // 3 for "###", 2 for "##", 1 for "#", -3 for "bbb", -2 for "bb", -1 for "b" anywhere in
    // the text (first match in that order); 0 otherwise.
    static int accidentalFromText (const juce::String& text);

    // Reads names such as "C#4", "Eb4", "Bb-1", "G##3". Every text gives a pitch; throws
    // Exception only for an octave too large to mean anything.
    static Pitch fromName (const juce::String& text);

    // Spelled with sharps; a negative note gives a C.
    static Pitch fromMidiNote (int midiNote) noexcept;

    // C for a negative remainder.
    static int stepFromDiatonicIndex (int index) noexcept;
    static Pitch fromDiatonicIndex (int index, int accidentalValue) noexcept;

    // The pitch an interval above (or, for a negative degree, below) this one.
    Pitch transposedBy (const Interval& interval) const noexcept;

    // The pitch above C-1 by the interval, within an octave, from the first pitch's class to
    // the second's: D to F gives Eb-1.
    static Pitch spellFromC (const Pitch& from, const Pitch& to);

    bool operator== (const Pitch&) const = default;

private:
    int step;
    int octave;
    int accidental;
};

// The MIDI note of a diatonic index (a negative remainder counts as C) plus an offset.
int diatonicIndexToMidi (int index, int offset) noexcept;

} // namespace music
