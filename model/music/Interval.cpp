/*
 * Computes sizes and texts of diatonic intervals and derives intervals from pitches or text.
 * Degrees start at 1 in both directions, so step arithmetic goes through getSteps and
 * degreeFromSteps. An interval's semitones are its major or perfect size plus the offset of its
 * quality; between works the other way round, taking the degree from the diatonic steps and then
 * the quality from the semitones.
 */
#include "model/music/Interval.h"

#include "model/music/Pitch.h"
#include "model/music/TextNumber.h"

#include <cstdlib>

namespace music
{

namespace
{
// Entry 0 serves multiples of 8, whose semitones come from the octave term in degreeToSemitones
// alone.
constexpr int majorOrPerfectSemitones[] = { 0, 0, 2, 4, 5, 7, 9, 11 }; // by degree modulo 8

int signOf (int value) noexcept
{
    return (value > 0) - (value < 0);
}
} // namespace

bool isPerfectClassDegree (int degree) noexcept
{
    // The remainder keeps the degree's sign; the absolute value puts -5 in the same class as 5.
    const auto r = std::abs (degree % 8);
    return r == 1 || r == 4 || r == 5;
}

int degreeToSemitones (int degree) noexcept
{
    const auto r = std::abs (degree % 8);
    // Both terms carry the sign of the degree, as integer division truncates towards zero: -10
    // gives -2 + 12 * -1 = -14.
    return signOf (degree) * majorOrPerfectSemitones[r] + 12 * (degree / 8);
}

int qualityOffset (int degree, int quality) noexcept
{
    const auto perfectClass = isPerfectClassDegree (degree);
    auto offset = 0;

    switch (quality)
    {
        // A perfect-class degree can hold minor, because the constructor and setDegree do not fit
        // the quality; it then counts as perfect.
        case Interval::minor:
            offset = perfectClass ? 0 : -1;
            break;
        case Interval::diminished:
            offset = perfectClass ? -1 : -2;
            break;
        case Interval::augmented:
            offset = 1;
            break;
        default:
            break;
    }

    // The offset was chosen for an upward interval, so it is mirrored for a downward one: "Min3"
    // spans 4 - 1 = 3 semitones, "-Min3" spans -4 + 1 = -3.
    return degree <= 0 ? -offset : offset;
}

int qualityFromSemitones (int degree, int semitones) noexcept
{
    // How much wider the interval is than its major or perfect size: degree 3 with 3 semitones
    // gives -1, minor; degree 5 with 6 gives -1, diminished.
    const auto d = std::abs (semitones) - std::abs (degreeToSemitones (degree));

    if (isPerfectClassDegree (degree))
    {
        switch (d)
        {
            case -1:
                return Interval::diminished;
            case 0:
                return Interval::perfect;
            case 1:
                return Interval::augmented;
            default:
                return Interval::undefined;
        }
    }

    switch (d)
    {
        case -2:
            return Interval::diminished;
        case -1:
            return Interval::minor;
        case 0:
            return Interval::major;
        case 1:
            return Interval::augmented;
        default:
            return Interval::undefined;
    }
}

// Fits the quality to the degree held now, so the degree has to be set first.
void Interval::setQuality (int newQuality) noexcept
{
    if (isPerfectClass())
        quality = (newQuality == major || newQuality == minor) ? perfect : newQuality;
    else
        quality = newQuality == perfect ? major : newQuality;
}

juce::String Interval::qualityToText (int q)
{
    switch (q)
    {
        case perfect:
            return "Per";
        case major:
            return "Maj";
        case minor:
            return "Min";
        case diminished:
            return "Dim";
        case augmented:
            return "Aug";
        default:
            return "Und";
    }
}

int Interval::qualityFromText (const juce::String& text)
{
    // Comparing with qualityToText's own results keeps both directions in step when a text
    // changes.
    for (const auto q : { perfect, major, minor, diminished, augmented })
        if (text == qualityToText (q))
            return q;

    return undefined;
}

void Interval::degreeFromSteps (int steps) noexcept
{
    // A degree counts the starting note too: 2 steps give 3, -2 give -3.
    degree = steps > 0 ? steps + 1 : (steps < 0 ? steps - 1 : 1);
}

int Interval::getSteps() const noexcept
{
    return degree > 0 ? degree - 1 : (degree < 0 ? degree + 1 : 0);
}

bool Interval::isPerfectClass() const noexcept
{
    return isPerfectClassDegree (degree);
}

int Interval::getQualityOffset() const noexcept
{
    return qualityOffset (degree, quality);
}

int Interval::getSemitones() const noexcept
{
    return qualityOffset (degree, quality) + degreeToSemitones (degree);
}

juce::String Interval::getHostQualityCode() const
{
    switch (quality)
    {
        case perfect:
        case major:
            return "5";
        case minor:
        case diminished:
            return "4";
        case augmented:
            return "6";
        default:
            return "-1";
    }
}

Interval Interval::fromText (const juce::String& text)
{
    // The sign is looked for anywhere and then removed, so that the quality is the first three
    // characters and the degree starts at index 3.
    const auto downwards = text.containsChar ('-');
    const auto unsignedText = text.removeCharacters ("-");

    const auto degreeRead = readTextNumber (unsignedText.substring (3));
    Interval interval (downwards ? -degreeRead : degreeRead);
    // Comes after the degree is in place, since setQuality depends on it: "Maj5" ends up perfect.
    interval.setQuality (qualityFromText (unsignedText.substring (0, 3)));
    return interval;
}

juce::String Interval::toString() const
{
    // Widened first, because the absolute value of the smallest int does not fit in an int.
    return (degree < 0 ? "-" : "") + qualityToText (quality) + juce::String (std::abs ((juce::int64) degree));
}

Interval Interval::toSimple() const noexcept
{
    // Degree 10 has 9 steps, 9 % 7 = 2, which gives degree 3; the remainder keeps the sign, so -10
    // gives -3.
    const auto s = getSteps() % 7;
    Interval simple (*this);
    simple.degreeFromSteps (s);
    return simple;
}

Interval Interval::between (const Pitch& from, const Pitch& to)
{
    Interval interval (1);
    interval.degreeFromSteps (to.getDiatonicIndex() - from.getDiatonicIndex());
    // The direction is already in the degree, so the size alone matters here. From C to the E flat
    // above it: degree 3 and 3 semitones, a minor third.
    const auto semitones = std::abs (to.getMidiNote() - from.getMidiNote());
    interval.setQuality (qualityFromSemitones (interval.degree, semitones));
    return interval;
}

Interval Interval::betweenPitchClasses (const Pitch& from, const Pitch& to)
{
    Pitch fromInOctave (from);
    Pitch toInOctave (to);
    fromInOctave.setOctave (0);
    toInOctave.setOctave (0);

    // Raises the target when it lies below the start, so that the interval goes up: from G to C, C
    // moves to octave 1 and the result is a perfect fourth. Equal MIDI numbers leave it in place.
    if (toInOctave.getMidiNote() < fromInOctave.getMidiNote())
        toInOctave.setOctave (1);

    return between (fromInOctave, toInOctave);
}

} // namespace music
