/*
 * Pins down how a pitch, held as step, octave and accidental, is built from text, MIDI notes and
 * diatonic indexes and turned back into them. Both number scales start at C-1, which is MIDI note
 * 0 and diatonic index 0, and the octave number changes at C. Most tests run a table of rows
 * through one loop, with a trace that names the failing row. The transposition and spelling tests
 * build their inputs from names and compare texts, so a fault in fromName or toString shows up
 * there as well.
 */
#include "model/music/Pitch.h"
#include "MusicPrinters.h"
#include "model/Exception.h"
#include "model/music/Interval.h"

#include <gtest/gtest.h>

using music::Interval;
using music::Pitch;

TEST (Pitch, FromNameReadsLetterOctaveAndAccidental)
{
    struct Case
    {
        const char* name;
        Pitch pitch;
    };

    // A letter that is not an upper-case A to G falls back to C, so "c4" gives C through the
    // fallback and not because case is ignored. The same rule makes "bb4" a C with two flats:
    // neither b is taken as the step, and both count as accidentals. A missing octave reads as 0,
    // and in "Ab#3" the sharp wins with +1 where adding both signs would give 0.
    const Case cases[] = {
        { "C4", { Pitch::C, 4, 0 } },
        { "c4", { Pitch::C, 4, 0 } },
        { "B4", { Pitch::B, 4, 0 } },
        { "Bb4", { Pitch::B, 4, -1 } },
        { "C#4", { Pitch::C, 4, 1 } },
        { "Eb4", { Pitch::E, 4, -1 } },
        { "Bb-1", { Pitch::B, -1, -1 } },
        { "G##3", { Pitch::G, 3, 2 } },
        { "A###0", { Pitch::A, 0, 3 } },
        { "Dbbb5", { Pitch::D, 5, -3 } },
        { "Ebb2", { Pitch::E, 2, -2 } },
        { "F 7", { Pitch::F, 7, 0 } },
        // Malformed names still read as a pitch.
        { "", { Pitch::C, 0, 0 } },
        { "H3", { Pitch::C, 3, 0 } },
        { "#", { Pitch::C, 0, 1 } },
        { "Bb", { Pitch::B, 0, -1 } },
        { "G4x5", { Pitch::G, 4, 0 } },
        { "Ab#3", { Pitch::A, 3, 1 } },
        { "bb4", { Pitch::C, 4, -2 } },
        { "Gxyz", { Pitch::G, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (Pitch::fromName (c.name), c.pitch);
        // The constructor taking a string must read a name exactly as fromName does.
        EXPECT_EQ (Pitch (juce::String (c.name)), c.pitch);
    }
}

// The octave limit is inclusive: -1000000 is still read, while 1000001 throws. The two longer
// numbers do not fit a 32-bit int, so they must be refused too and not wrap round to a small
// octave that looks valid.
TEST (Pitch, FromNameRejectsAnOctaveBeyondAnyMeaningfulSize)
{
    EXPECT_EQ (Pitch::fromName ("C-1000000").getOctave(), -1000000);

    for (const auto* name : { "C1000001", "Bb99999999999999999999", "G#-2147483649" })
    {
        SCOPED_TRACE (name);
        EXPECT_THROW (Pitch::fromName (name), model::Exception);
    }
}

TEST (Pitch, FromMidiNoteSpellsWithSharps)
{
    // The octave is note / 12 - 1 and the remainder picks the name, so 61 is 5 remainder 1, giving
    // C#4. Notes outside 0 to 127 are accepted: 128 is 10 remainder 8, giving G#9. Below zero the
    // division truncates towards zero and a negative remainder counts as C, so -1 gives C-1 and
    // -13 gives C-2.
    const std::pair<int, const char*> cases[] = {
        { 0, "C-1" },
        { 61, "C#4" },
        { 127, "G9" },
        { 60, "C4" },
        { 69, "A4" },
        { 70, "A#4" },
        { 66, "F#4" },
        { 11, "B-1" },
        { 128, "G#9" },
        { -1, "C-1" },
        { -12, "C-2" },
        { -13, "C-2" },
    };

    for (const auto& [note, name] : cases)
    {
        SCOPED_TRACE (note);
        EXPECT_EQ (Pitch::fromMidiNote (note).toString(), name);
        EXPECT_EQ (Pitch (note), Pitch::fromMidiNote (note));
    }
}

TEST (Pitch, MidiNoteAndDiatonicIndex)
{
    struct Case
    {
        const char* name;
        int midiNote;
        int diatonicIndex;
    };

    // The MIDI note is (octave + 1) * 12 + semitone + accidental, while the diatonic index is
    // (octave + 1) * 7 + letters above C and ignores the accidental. B#3 therefore sounds as 48 +
    // 11 + 1 = 60, the same as C4, yet keeps index 28 + 6 = 34, one below C4. Cb4 is the opposite
    // case, with note 59 and index 35.
    const Case cases[] = {
        { "C4", 60, 35 },
        { "A4", 69, 40 },
        { "Cb4", 59, 35 },
        { "B#3", 60, 34 },
        { "C-1", 0, 0 },
        { "G9", 127, 74 },
        { "Bb-1", 10, 6 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (Pitch (c.name).getMidiNote(), c.midiNote);
        EXPECT_EQ (Pitch (c.name).getDiatonicIndex(), c.diatonicIndex);
    }
}

TEST (Pitch, StepTable)
{
    struct Case
    {
        int step;
        const char* letter;
        const char* solfege;
        int semitone;
    };

    // Semitones count from C, so A is 9 although the octave number does not change at A. Steps
    // outside the seven letters, here 7 and -1, give empty texts and semitone 0 instead of
    // failing.
    const Case cases[] = {
        { Pitch::A, "A", "La", 9 },
        { Pitch::B, "B", "Ti", 11 },
        { Pitch::C, "C", "Do", 0 },
        { Pitch::D, "D", "Re", 2 },
        { Pitch::E, "E", "Mi", 4 },
        { Pitch::F, "F", "Fa", 5 },
        { Pitch::G, "G", "Sol", 7 },
        { 7, "", "", 0 },
        { -1, "", "", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.step);
        EXPECT_EQ (Pitch (c.step, 4, 0).getLetter(), c.letter);
        EXPECT_EQ (Pitch::stepToSolfege (c.step), c.solfege);
        EXPECT_EQ (Pitch::stepToSemitone (c.step), c.semitone);
    }

    EXPECT_EQ (Pitch::stepFromText ("G"), Pitch::G);
    EXPECT_EQ (Pitch::stepFromText ("g"), Pitch::C);
    EXPECT_EQ (Pitch::stepFromText (""), Pitch::C);
}

TEST (Pitch, Texts)
{
    // Accidentals beyond two flats or two sharps have no text, so a pitch with accidental 3 cannot
    // be told from a natural by this text alone.
    const std::pair<int, const char*> accidentals[] = { { -3, "" }, { -2, "bb" }, { -1, "b" }, { 0, "" }, { 1, "#" }, { 2, "##" }, { 3, "" } };

    for (const auto& [accidental, text] : accidentals)
    {
        SCOPED_TRACE (accidental);
        EXPECT_EQ (Pitch (Pitch::D, 4, accidental).getAccidentalText(), text);
    }

    EXPECT_EQ (Pitch (Pitch::C, 4, 1).toString(), "C#4");
    EXPECT_EQ (Pitch (Pitch::B, -1, -1).toString(), "Bb-1");
    EXPECT_EQ (Pitch (Pitch::C, 4, 1).getNameWithoutOctave(), "C#");
    EXPECT_EQ (Pitch (Pitch::C, 4, 1).getSolfegeName(), "Do#");
    EXPECT_EQ (Pitch (Pitch::B, 2, -1).getSolfegeName(), "Tib");
    EXPECT_EQ (Pitch (Pitch::G, 2, 0).getSolfegeName(), "Sol");
}

TEST (Pitch, DiatonicIndexConversions)
{
    struct Case
    {
        int index;
        int step;
        int octave;
        int midiNote;
    };

    // The index splits into octave and step by sevens: 41 is 5 remainder 6, giving B in octave 4.
    // Truncating division makes -1 land on C-1 and -8 on C-2, the same result as -7, so negative
    // indexes do not convert back one to one.
    const Case cases[] = {
        { 0, Pitch::C, -1, 0 },
        { 35, Pitch::C, 4, 60 },
        { 36, Pitch::D, 4, 62 },
        { 41, Pitch::B, 4, 71 },
        { 42, Pitch::C, 5, 72 },
        // Below C-1 a negative remainder counts as C.
        { -1, Pitch::C, -1, 0 },
        { -7, Pitch::C, -2, -12 },
        { -8, Pitch::C, -2, -12 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        EXPECT_EQ (Pitch::stepFromDiatonicIndex (c.index), c.step);
        EXPECT_EQ (Pitch::fromDiatonicIndex (c.index, -1), Pitch (c.step, c.octave, -1));
        EXPECT_EQ (music::diatonicIndexToMidi (c.index, 0), c.midiNote);
        // The second argument shifts the result by semitones.
        EXPECT_EQ (music::diatonicIndexToMidi (c.index, 2), c.midiNote + 2);
    }
}

TEST (Pitch, TransposedByAnInterval)
{
    struct Case
    {
        const char* pitch;
        const char* interval;
        const char* result;
    };

    // The degree fixes the new letter and the accidental makes up the remaining semitones. Aug4
    // and Dim5 both span six semitones, but from C4 they must give F#4 and Gb4.
    const Case cases[] = {
        { "C4", "Maj3", "E4" },
        { "C4", "Aug4", "F#4" },
        { "C4", "Dim5", "Gb4" },
        { "E4", "-Min3", "C#4" },
        { "B3", "Min2", "C4" },
        { "C4", "Maj8", "C5" },
        { "C4", "-Maj2", "Bb3" },
        { "F#4", "Per5", "C#5" },
        { "Eb4", "-Per4", "Bb3" },
        { "C4", "Per1", "C4" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.pitch << " by " << c.interval);
        EXPECT_EQ (Pitch (c.pitch).transposedBy (Interval::fromText (c.interval)).toString(), c.result);
    }
}

TEST (Pitch, SpellFromCKeepsTheIntervalBetweenPitchClasses)
{
    struct Case
    {
        const char* from;
        const char* to;
        const char* result;
    };

    // The interval is taken upwards between pitch classes and laid on C-1, so octaves drop out. E4
    // to C4 goes down on paper but counts as a minor sixth up, giving Ab, and D3 to F#5 is a plain
    // major third, giving E.
    const Case cases[] = {
        { "D4", "F4", "Eb-1" },
        { "E4", "C4", "Ab-1" },
        { "C2", "G7", "G-1" },
        { "D3", "F#5", "E-1" },
        { "F4", "B4", "F#-1" },
        { "A0", "A6", "C-1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.from << " to " << c.to);
        EXPECT_EQ (Pitch::spellFromC (Pitch (c.from), Pitch (c.to)).toString(), c.result);
    }
}

TEST (Pitch, OddNamesGiveAPitchOrTheProgramException)
{
    const juce::String names[] = {
        juce::String::fromUTF8 ("C\xe2\x99\xaf") + "4",
        juce::String::fromUTF8 ("\xef\xbc\xa3") + "4",
        juce::String::fromUTF8 ("\xf0\x9d\x84\x9e"),
        "G" + juce::String::repeatedString ("#", 5000),
        "A" + juce::String::repeatedString ("9", 5000),
        "C--4",
        "D+-2",
    };

    for (const auto& name : names)
    {
        // Some names are thousands of characters long, so the trace shows just their start.
        SCOPED_TRACE (name.substring (0, 40));

        try
        {
            // A name passes either by giving a pitch with a bounded octave or by throwing
            // model::Exception with a message; another exception type fails the test. The
            // transposition and the text are run for the same reason, so their results are
            // dropped.
            const auto pitch = Pitch::fromName (name);
            EXPECT_LE (std::abs (pitch.getOctave()), 1000000);
            (void) pitch.transposedBy (Interval::fromText ("-Maj10"));
            (void) pitch.toString();
        }
        catch (const model::Exception& e)
        {
            EXPECT_TRUE (e.getMessage().isNotEmpty());
        }
    }
}
