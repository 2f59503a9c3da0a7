#pragma once

#include <juce_core/juce_core.h>

namespace music
{

class Pitch;

// A signed diatonic interval: the degree (1 unison, 2 second ... 8 octave; negative
// degrees go downwards; 0 is no valid degree) and its quality.
class Interval
{
public:
    // Any value other than these reads as undefined.
    enum Quality
    {
        undefined = 0,
        perfect = 1,
        major = 2,
        minor = 3,
        diminished = 4,
        augmented = 5
    };

    // Stores both values as given; setQuality fits a quality to the degree's class.
    explicit Interval (int degreeValue, int qualityValue = undefined) noexcept
        : degree (degreeValue)
        , quality (qualityValue)
    {
    }

    int getDegree() const noexcept { return degree; }
    void setDegree (int newDegree) noexcept { degree = newDegree; }

    int getQuality() const noexcept { return quality; }

    // Perfect class: Maj and Min become Per. Imperfect class: Per becomes Maj. Any other
    // quality is stored unchanged.
    void setQuality (int newQuality) noexcept;

    // "Per", "Maj", "Min", "Dim", "Aug"; "Und" for anything else.
    static juce::String qualityToText (int quality);

    // The exact, case-sensitive inverse of qualityToText; undefined for any other text.
    static int qualityFromText (const juce::String& text);

    // Sets the degree from a signed count of diatonic steps (0 steps is the unison).
    void degreeFromSteps (int steps) noexcept;

    // The signed count of diatonic steps the interval spans.
    int getSteps() const noexcept;

    bool isPerfectClass() const noexcept;

    int getQualityOffset() const noexcept;
    int getSemitones() const noexcept;

    // The host's interval-type code for the quality: "5" Per and Maj, "4" Min and Dim,
    // "6" Aug, "-1" otherwise.
    juce::String getHostQualityCode() const;

    // Reads texts such as "Maj3", "-Per5" or "Min10". A text without a known quality gives
    // an undefined quality and one without digits degree 0; throws Exception only for a
    // degree too large to mean anything.
    static Interval fromText (const juce::String& text);

    // "Maj3", "-Per5", "Und2".
    juce::String toString() const;

    // The same interval reduced to less than an octave, with its sign and quality.
    Interval toSimple() const noexcept;

    // The interval from one pitch to another; its direction is that of the letters.
    static Interval between (const Pitch& from, const Pitch& to);

    // The upward interval, within an octave, from the pitch class of one pitch to that of
    // another.
    static Interval betweenPitchClasses (const Pitch& from, const Pitch& to);

    bool operator== (const Interval&) const = default;

private:
    int degree;
    int quality;
};

// A degree is in the perfect class when its remainder modulo 8 is 1, 4 or 5 (in absolute
// value): unisons, fourths and fifths. The octave (8) is in the imperfect class.
bool isPerfectClassDegree (int degree) noexcept;

// Semitones of the major or perfect interval of a signed degree. Degrees are reduced
// modulo 8, not by octaves of seven steps: 8 and 9 both give 12, 10 gives 14.
int degreeToSemitones (int degree) noexcept;

// Semitones by which a quality moves an interval of the degree away from its major or
// perfect size (negative degrees, and 0, move the other way).
int qualityOffset (int degree, int quality) noexcept;

// The quality of a degree that spans that many semitones (signs ignored); undefined when
// no quality fits.
int qualityFromSemitones (int degree, int semitones) noexcept;

} // namespace music
