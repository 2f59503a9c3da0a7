/*
 * Checks intervals, held as a signed degree and a quality, in their text, semitone and step forms.
 * The size in semitones is the plain size of the degree plus an offset for the quality, and
 * qualityFromSemitones goes the other way to name the interval between two pitches. Much hangs on
 * the degree class: perfect-class degrees take perfect, the others take major or minor, and the
 * offsets differ between the two. The class and the plain size both count degrees modulo eight,
 * while toSimple takes off whole octaves of seven steps.
 */
#include "model/music/Interval.h"
#include "MusicPrinters.h"
#include "model/Exception.h"
#include "model/music/Pitch.h"

#include <gtest/gtest.h>

using music::Interval;
using music::Pitch;

TEST (Interval, FromTextReadsDirectionQualityAndDegreeAndFitsTheQuality)
{
    struct Case
    {
        const char* text;
        int degree;
        // The quality after fitting to the degree, so "Maj5" expects perfect and "Per3" expects
        // major.
        int quality;
    };

    // One or more minus signs, before or after the quality, make the degree negative once:
    // "--Min2" is -2 and "Dim-5" is -5. Spaces, a plus and trailing letters are skipped. An
    // unknown quality keeps the degree, as in "Foo3", and the case of the letters counts. Without
    // a readable degree it is 0, which is not of the perfect class, so "Per" alone turns into
    // major.
    const Case cases[] = {
        { "Maj3", 3, Interval::major },
        { "-Per5", -5, Interval::perfect },
        { "Maj5", 5, Interval::perfect },
        { "Per3", 3, Interval::major },
        { "Per8", 8, Interval::major },
        { "Min10", 10, Interval::minor },
        { "Aug4", 4, Interval::augmented },
        { "Dim-5", -5, Interval::diminished },
        { "--Min2", -2, Interval::minor },
        { "Foo3", 3, Interval::undefined },
        { "maj3", 3, Interval::undefined },
        { "Maj 7", 7, Interval::major },
        { "Aug+4", 4, Interval::augmented },
        { "Min6th", 6, Interval::minor },
        // Malformed texts still read as an interval; degree 0 is no valid degree.
        { "", 0, Interval::undefined },
        { "-", 0, Interval::undefined },
        { "Maj", 0, Interval::major },
        { "Per", 0, Interval::major },
        { "3", 0, Interval::undefined },
        { "Majx", 0, Interval::major },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (Interval::fromText (c.text), Interval (c.degree, c.quality));
    }
}

TEST (Interval, FromTextRejectsADegreeBeyondAnyMeaningfulSize)
{
    // The limit of 1000000 is inclusive and holds for both signs. The texts below also include
    // numbers too large for an int, which must throw and not wrap round to a small degree.
    EXPECT_EQ (Interval::fromText ("Maj1000000").getDegree(), 1000000);
    EXPECT_EQ (Interval::fromText ("-Maj1000000").getDegree(), -1000000);

    for (const auto* text : { "Maj1000001", "Maj99999999999999999999", "-Per2147483648" })
    {
        SCOPED_TRACE (text);
        EXPECT_THROW (Interval::fromText (text), model::Exception);
    }
}

TEST (Interval, SemitonesOfNamedIntervals)
{
    struct Case
    {
        const char* text;
        int semitones;
    };

    // Each value is the size of the degree plus the quality offset: "Dim3" is 4 - 2 = 2, and
    // "-Aug4" is -5 - 1 = -6. Aug4 and Dim5 meet at 6, so semitones alone do not identify an
    // interval. "Und" has offset 0 and keeps the plain 4.
    const Case cases[] = {
        { "Per1", 0 },
        { "Min2", 1 },
        { "Maj3", 4 },
        { "Per4", 5 },
        { "Aug4", 6 },
        { "Dim5", 6 },
        { "Per5", 7 },
        { "Min6", 8 },
        { "Maj7", 11 },
        { "Maj8", 12 },
        { "-Min3", -3 },
        { "-Per5", -7 },
        { "Dim3", 2 },
        { "-Aug4", -6 },
        { "Und3", 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (Interval::fromText (c.text).getSemitones(), c.semitones);
    }
}

TEST (Interval, DegreeToSemitonesReducesModuloEight)
{
    // Each full eight degrees add 12 semitones and the remainder adds its own size: 10 is 12 + 2 =
    // 14, and 16 is 24. Remainders 0 and 1 both add nothing, so 8 and 9 give 12. Negative degrees
    // mirror the positive ones.
    const std::pair<int, int> cases[] = { { 1, 0 }, { 2, 2 }, { 3, 4 }, { 4, 5 }, { 5, 7 }, { 6, 9 }, { 7, 11 }, { 8, 12 }, { -3, -4 }, { -8, -12 }, { 9, 12 }, { 10, 14 }, { 16, 24 }, { 0, 0 } };

    for (const auto& [degree, semitones] : cases)
    {
        SCOPED_TRACE (degree);
        EXPECT_EQ (music::degreeToSemitones (degree), semitones);
    }
}

TEST (Interval, DegreeClassFollowsTheRemainderModuloEight)
{
    // Remainders 1, 4 and 5 make the perfect class, whatever the sign: 9, 12 and 13 leave just
    // these. Degree 8 leaves 0 and is not in it, which is why "Per8" reads as major.
    for (const auto degree : { 1, 4, 5, 9, 12, 13, -1, -4, -5, -12 })
    {
        SCOPED_TRACE (degree);
        EXPECT_TRUE (Interval (degree).isPerfectClass());
    }

    for (const auto degree : { 0, 2, 3, 6, 7, 8, 10, 16, -2, -8 })
    {
        SCOPED_TRACE (degree);
        EXPECT_FALSE (Interval (degree).isPerfectClass());
    }
}

TEST (Interval, SetQualityFitsTheDegreeClass)
{
    struct Case
    {
        int degree;
        int quality;
        int stored;
    };

    // Only a quality that does not suit the class is replaced: major and minor become perfect on a
    // fifth, perfect becomes major on a third. Diminished, augmented and undefined pass unchanged,
    // and so does an unknown number such as 9.
    const Case cases[] = {
        { 5, Interval::major, Interval::perfect },
        { 5, Interval::minor, Interval::perfect },
        { 5, Interval::diminished, Interval::diminished },
        { 5, Interval::augmented, Interval::augmented },
        { 3, Interval::perfect, Interval::major },
        { 3, Interval::minor, Interval::minor },
        { 3, Interval::augmented, Interval::augmented },
        { 8, Interval::perfect, Interval::major },
        { 3, 9, 9 },
        { 5, Interval::undefined, Interval::undefined },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.degree << " " << c.quality);
        Interval interval (c.degree);
        // An interval made from a degree alone starts with an undefined quality.
        EXPECT_EQ (interval.getQuality(), Interval::undefined);
        interval.setQuality (c.quality);
        EXPECT_EQ (interval.getQuality(), c.stored);
    }
}

TEST (Interval, QualityTextsAreExact)
{
    const std::pair<int, const char*> cases[] = {
        { Interval::perfect, "Per" }, { Interval::major, "Maj" }, { Interval::minor, "Min" }, { Interval::diminished, "Dim" }, { Interval::augmented, "Aug" }
    };

    for (const auto& [quality, text] : cases)
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (Interval::qualityToText (quality), text);
        EXPECT_EQ (Interval::qualityFromText (text), quality);
    }

    for (const auto quality : { 0, 6, -1 })
        EXPECT_EQ (Interval::qualityToText (quality), "Und") << quality;

    // "Und" is written for an unknown quality but is no quality name itself; it reads back as
    // undefined just as other unknown texts do.
    for (const auto* text : { "Und", "per", "MAJ", "Maj ", "", "Ma" })
        EXPECT_EQ (Interval::qualityFromText (text), Interval::undefined) << text;
}

TEST (Interval, QualityOffsetByClassReversedForDegreesUpToZero)
{
    struct Case
    {
        int quality;
        int perfectClass;
        int imperfectClass;
    };

    // Offsets for a fifth and a third. A minor third is one semitone below major, so a diminished
    // one is two below; a fifth has no minor and diminished is one below. Major and perfect are
    // the reference at 0.
    const Case cases[] = {
        { Interval::perfect, 0, 0 },
        { Interval::major, 0, 0 },
        { Interval::minor, 0, -1 },
        { Interval::diminished, -1, -2 },
        { Interval::augmented, 1, 1 },
        { Interval::undefined, 0, 0 },
        { 7, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (Interval::qualityToText (c.quality));
        EXPECT_EQ (music::qualityOffset (5, c.quality), c.perfectClass);
        EXPECT_EQ (music::qualityOffset (3, c.quality), c.imperfectClass);
        // The offset widens or narrows the interval away from its start, so it changes sign with
        // the direction. Degree 0 counts as downward and as imperfect: minor gives +1 there.
        EXPECT_EQ (music::qualityOffset (-5, c.quality), -c.perfectClass);
        EXPECT_EQ (music::qualityOffset (-3, c.quality), -c.imperfectClass);
        EXPECT_EQ (music::qualityOffset (0, c.quality), -c.imperfectClass);
        EXPECT_EQ (Interval (3, c.quality).getQualityOffset(), c.imperfectClass);
    }
}

TEST (Interval, QualityFromSemitonesComparesSizesWithoutSign)
{
    struct Case
    {
        int degree;
        int semitones;
        int quality;
    };

    // The quality comes from how far the semitones are from the plain size of the degree. A third
    // is 4, so 2, 3, 4 and 5 give diminished, minor, major and augmented; a fifth is 7 and allows
    // 6 to 8. Beyond that the result is undefined. Signs are dropped first, so -3 with +3 is still
    // minor.
    const Case cases[] = {
        { 5, 6, Interval::diminished },
        { 5, 7, Interval::perfect },
        { 5, 8, Interval::augmented },
        { 5, 5, Interval::undefined },
        { 5, 9, Interval::undefined },
        { 3, 2, Interval::diminished },
        { 3, 3, Interval::minor },
        { 3, 4, Interval::major },
        { 3, 5, Interval::augmented },
        { 3, 1, Interval::undefined },
        { 3, 6, Interval::undefined },
        { -3, -3, Interval::minor },
        { -3, 3, Interval::minor },
        { 8, 12, Interval::major },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.degree << " spanning " << c.semitones);
        EXPECT_EQ (music::qualityFromSemitones (c.degree, c.semitones), c.quality);
    }
}

TEST (Interval, StepsAndDegrees)
{
    // Steps count from 0 and degrees from 1, so the two differ by one away from zero: 1 step is
    // degree 2 and -1 step is degree -2. The start degree 99 is there to be overwritten.
    const std::pair<int, int> stepsToDegree[] = { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 7, 8 }, { -1, -2 }, { -7, -8 } };

    for (const auto& [steps, degree] : stepsToDegree)
    {
        SCOPED_TRACE (steps);
        Interval interval (99, Interval::minor);
        interval.degreeFromSteps (steps);
        EXPECT_EQ (interval, Interval (degree, Interval::minor));
        EXPECT_EQ (interval.getSteps(), steps);
    }

    // Degree 0 has no step count of its own and gives 0, the same as degree 1.
    EXPECT_EQ (Interval (0).getSteps(), 0);
}

TEST (Interval, Texts)
{
    EXPECT_EQ (Interval (3, Interval::major).toString(), "Maj3");
    EXPECT_EQ (Interval (-5, Interval::perfect).toString(), "-Per5");
    EXPECT_EQ (Interval (2).toString(), "Und2");
    EXPECT_EQ (Interval (10, Interval::minor).toString(), "Min10");
    EXPECT_EQ (Interval (0, 42).toString(), "Und0");
}

TEST (Interval, HostQualityCodes)
{
    // The codes are texts and cannot be turned back into a quality, since perfect shares "5" with
    // major and diminished shares "4" with minor.
    const std::pair<int, const char*> cases[] = {
        { Interval::perfect, "5" }, { Interval::major, "5" }, { Interval::minor, "4" }, { Interval::diminished, "4" }, { Interval::augmented, "6" }, { Interval::undefined, "-1" }, { 8, "-1" }
    };

    for (const auto& [quality, code] : cases)
    {
        SCOPED_TRACE (quality);
        EXPECT_EQ (Interval (3, quality).getHostQualityCode(), code);
    }
}

TEST (Interval, ToSimpleReducesBelowAnOctaveKeepingSignAndQuality)
{
    // The reduction works on steps, modulo seven: 17 is 16 steps, which leaves 2 and gives degree
    // 3. A downward octave leaves 0 steps, which have no direction, so -8 becomes 1 and not -1.
    const std::pair<int, int> cases[] = { { 9, 2 }, { -9, -2 }, { 8, 1 }, { -8, 1 }, { 3, 3 }, { -3, -3 }, { 1, 1 }, { 15, 1 }, { 17, 3 } };

    for (const auto& [degree, simple] : cases)
    {
        SCOPED_TRACE (degree);
        EXPECT_EQ (Interval (degree, Interval::augmented).toSimple(), Interval (simple, Interval::augmented));
    }
}

TEST (Interval, BetweenTwoPitches)
{
    struct Case
    {
        const char* from;
        const char* to;
        const char* interval;
    };

    // The letters and octaves give the degree, the semitones then give the quality. B#3 and C4
    // sound the same but are one letter apart, so the result is a second of 0 semitones, two below
    // the plain 2: "Dim2". C4 to D5 spans 14 semitones, two more than the plain 12 of degree 9,
    // and no quality covers that, hence "Und9".
    const Case cases[] = {
        { "C4", "E4", "Maj3" },
        { "E4", "C5", "Min6" },
        { "C4", "B3", "-Min2" },
        { "B#3", "C4", "Dim2" },
        { "C4", "C5", "Maj8" },
        { "C4", "C4", "Per1" },
        { "C4", "F#4", "Aug4" },
        { "C4", "Gb4", "Dim5" },
        { "G4", "C4", "-Per5" },
        { "G4", "D4", "-Per4" },
        { "C4", "D5", "Und9" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.from << " to " << c.to);
        EXPECT_EQ (Interval::between (Pitch (c.from), Pitch (c.to)).toString(), c.interval);
    }
}

TEST (Interval, BetweenPitchClassesIsUpwardWithinAnOctave)
{
    struct Case
    {
        const char* from;
        const char* to;
        const char* interval;
    };

    // The octaves of both pitches are ignored and the second is taken as the next one at or above
    // the first. D7 to F-1 is thus an upward minor third, and equal letters give a unison however
    // far apart they are.
    const Case cases[] = {
        { "E4", "C2", "Min6" },
        { "C5", "G2", "Per5" },
        { "D7", "F-1", "Min3" },
        { "G3", "G6", "Per1" },
        { "B3", "C9", "Min2" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.from << " to " << c.to);
        EXPECT_EQ (Interval::betweenPitchClasses (Pitch (c.from), Pitch (c.to)).toString(), c.interval);
    }
}

TEST (Interval, OddTextsGiveAnIntervalOrTheProgramException)
{
    const juce::String texts[] = {
        juce::String::fromUTF8 ("Maj\xe2\x99\xaf") + "3",
        juce::String::fromUTF8 ("\xf0\x9d\x84\x9e"),
        "\t-Maj 3",
        "Per" + juce::String::repeatedString ("9", 5000),
        juce::String::repeatedString ("-", 5000),
        "Maj-",
        "Min+-3",
    };

    // Both outcomes are accepted, an interval or a model::Exception. What must hold is that the
    // degree stays within the limit, that the other calls cope with the result and that the
    // exception has a message. Another exception type would leave the loop and fail the test.
    for (const auto& text : texts)
    {
        // Shortened, because some of the texts are thousands of characters long.
        SCOPED_TRACE (text.substring (0, 40));

        try
        {
            const auto interval = Interval::fromText (text);
            EXPECT_LE (std::abs (interval.getDegree()), 1000000);
            (void) interval.getSemitones();
            (void) interval.toString();
        }
        catch (const model::Exception& e)
        {
            EXPECT_TRUE (e.getMessage().isNotEmpty());
        }
    }
}
