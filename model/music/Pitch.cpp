/*
 * Converts spelled pitches between text, MIDI notes and diatonic indices, and transposes them. The
 * tables turn a step into its letter, semitone and place in the octave, and numbers back into
 * steps. Transposing goes through the diatonic index first, which fixes letter and octave, and
 * then through the MIDI note, which fixes the accidental.
 */
#include "model/music/Pitch.h"

#include "model/music/Interval.h"
#include "model/music/TextNumber.h"

namespace music
{

namespace
{
struct StepInfo
{
    const char* letter;
    const char* solfege;
    int semitone;
    // Letters counted upwards from C, where the octave number changes, whereas Step counts from A.
    int positionFromC;
};

// Indexed by step, so the rows must stay in the order of Pitch::Step.
constexpr StepInfo stepTable[] = {
    { "A", "La", 9, 5 },
    { "B", "Ti", 11, 6 },
    { "C", "Do", 0, 0 },
    { "D", "Re", 2, 1 },
    { "E", "Mi", 4, 2 },
    { "F", "Fa", 5, 3 },
    { "G", "Sol", 7, 4 },
};

bool isStep (int step) noexcept
{
    return step >= Pitch::A && step <= Pitch::G;
}

// By diatonic index modulo 7.
constexpr int stepsFromC[] = { Pitch::C, Pitch::D, Pitch::E, Pitch::F, Pitch::G, Pitch::A, Pitch::B };
constexpr int naturalSemitonesFromC[] = { 0, 2, 4, 5, 7, 9, 11 };

struct SharpSpelling
{
    int step;
    int accidental;
};

// By MIDI note modulo 12.
constexpr SharpSpelling sharpSpellings[] = {
    { Pitch::C, 0 },
    { Pitch::C, 1 },
    { Pitch::D, 0 },
    { Pitch::D, 1 },
    { Pitch::E, 0 },
    { Pitch::F, 0 },
    { Pitch::F, 1 },
    { Pitch::G, 0 },
    { Pitch::G, 1 },
    { Pitch::A, 0 },
    { Pitch::A, 1 },
    { Pitch::B, 0 },
};
} // namespace

int diatonicIndexToMidi (int index, int offset) noexcept
{
    // The remainder takes the sign of the index, so a negative index can leave -6 to -1, which the
    // table cannot take. Index 37 leaves 2 and gives 4 + 12 * 5 = 64 before the offset.
    const auto r = index % 7;
    return naturalSemitonesFromC[r < 0 ? 0 : r] + 12 * (index / 7) + offset;
}

Pitch::Pitch (const juce::String& name)
    : Pitch (fromName (name))
{
}

Pitch::Pitch (int midiNote) noexcept
    : Pitch (fromMidiNote (midiNote))
{
}

juce::String Pitch::stepToLetter (int s)
{
    return isStep (s) ? stepTable[s].letter : "";
}

juce::String Pitch::stepToSolfege (int s)
{
    return isStep (s) ? stepTable[s].solfege : "";
}

int Pitch::stepToSemitone (int s) noexcept
{
    return isStep (s) ? stepTable[s].semitone : 0;
}

juce::String Pitch::getAccidentalText() const
{
    switch (accidental)
    {
        case -2:
            return "bb";
        case -1:
            return "b";
        case 1:
            return "#";
        case 2:
            return "##";
        default:
            return {};
    }
}

juce::String Pitch::toString() const
{
    return getNameWithoutOctave() + juce::String (octave);
}

juce::String Pitch::getNameWithoutOctave() const
{
    return getLetter() + getAccidentalText();
}

juce::String Pitch::getSolfegeName() const
{
    return stepToSolfege (step) + getAccidentalText();
}

int Pitch::getDiatonicIndex() const noexcept
{
    return 7 * (octave + 1) + (isStep (step) ? stepTable[step].positionFromC : 0);
}

int Pitch::getMidiNote() const noexcept
{
    // The octave is that of the letter, so Cb4 is 60 + 0 - 1 = 59, below C4.
    return 12 * (octave + 1) + stepToSemitone (step) + accidental;
}

int Pitch::stepFromText (const juce::String& text)
{
    const auto first = text[0];
    return (first >= 'A' && first <= 'G') ? (int) (first - 'A') : (int) C;
}

int Pitch::octaveFromText (const juce::String& text)
{
    // "Bb-1" is cut to "b-1" and then to "-1"; a name without a number gets octave 0.
    return readTextNumber (text.substring (1).removeCharacters ("b#"));
}

int Pitch::accidentalFromText (const juce::String& text)
{
    struct Mark
    {
        const char* signs;
        int value;
    };

    // Longer marks come first because "##" also contains "#".
    static constexpr Mark marks[] = { { "###", 3 }, { "##", 2 }, { "#", 1 }, { "bbb", -3 }, { "bb", -2 }, { "b", -1 } };

    for (const auto& mark : marks)
        if (text.contains (mark.signs))
            return mark.value;

    return 0;
}

Pitch Pitch::fromName (const juce::String& text)
{
    return { stepFromText (text), octaveFromText (text), accidentalFromText (text) };
}

Pitch Pitch::fromMidiNote (int midiNote) noexcept
{
    const auto octaveOfNote = midiNote / 12 - 1;

    // The spelling table cannot take a negative remainder. Note 61 goes on to octave 61 / 12 - 1 =
    // 4 and entry 1, which is C#4.
    if (midiNote < 0)
        return { C, octaveOfNote, 0 };

    const auto& spelling = sharpSpellings[midiNote % 12];
    return { spelling.step, octaveOfNote, spelling.accidental };
}

int Pitch::stepFromDiatonicIndex (int index) noexcept
{
    const auto r = index % 7;
    return r < 0 ? (int) C : stepsFromC[r];
}

Pitch Pitch::fromDiatonicIndex (int index, int accidentalValue) noexcept
{
    return { stepFromDiatonicIndex (index), index / 7 - 1, accidentalValue };
}

Pitch Pitch::transposedBy (const Interval& interval) const noexcept
{
    auto result = fromDiatonicIndex (getDiatonicIndex() + interval.getSteps(), 0);
    // The result is still natural here, so the difference is the accidental it needs. From E4, 2
    // steps and 4 semitones reach G4, and 64 + 4 - 67 = 1 makes it G#4.
    result.setAccidental (getMidiNote() + interval.getSemitones() - result.getMidiNote());
    return result;
}

Pitch Pitch::spellFromC (const Pitch& from, const Pitch& to)
{
    // The interval's steps are the difference of the two diatonic indices once both
    // pitches are placed as betweenPitchClasses places them.
    const auto interval = Interval::betweenPitchClasses (from, to);
    // For D to F, 2 steps give E in octave 2 / 7 - 1 = -1, and the offset -1 makes it Eb-1.
    return fromDiatonicIndex (interval.getSteps(), interval.getQualityOffset());
}

} // namespace music
