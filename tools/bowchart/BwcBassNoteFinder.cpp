/*
 * Works out which note sounds lowest in a fingering and how to write it. findBassNote asks
 * getStoppedFret for the sounding position on each of the four strings, adds that to the open
 * string's MIDI note and keeps the minimum. The winner's name then passes through respellForChord,
 * which picks a table by the chord name's root, so "A#" becomes "Bb" under an "Eb7" chord.
 */
#include "tools/bowchart/BwcBassNoteFinder.h"

#include "model/music/Pitch.h"

#include <algorithm>
#include <span>
#include <utility>

namespace
{
bool isInFlatFamily (const juce::String& chordName)
{
    if (chordName.startsWith ("F") && ! chordName.startsWith ("F#"))
        return true;
    for (const auto* root : { "Bb", "Eb", "Ab", "Db", "Gb", "Cb" })
        if (chordName.startsWith (root))
            return true;
    return false;
}

const std::pair<const char*, const char*> sharpToFlat[] {
    { "A#", "Bb" }, { "D#", "Eb" }, { "G#", "Ab" }, { "C#", "Db" }, { "F#", "Gb" }, { "B", "Cb" }
};
const std::pair<const char*, const char*> flatToSharp[] {
    { "Bb", "A#" }, { "Eb", "D#" }, { "Ab", "G#" }, { "Db", "C#" }, { "Gb", "F#" }, { "Cb", "B" }, { "Fb", "E" }
};
} // namespace

BwcBassNoteFinder::BwcBassNoteFinder (BwcState stateToRead)
    : state (std::move (stateToRead))
{
    // The loop runs over openStringNotes, so this list needs a name for each of its elements, in
    // string order: findBassNote indexes by stringNumber - 1.
    const char* names[] { "A3", "D3", "G2", "C2" };
    for (size_t i = 0; i < openStringNotes.size(); ++i)
        openStringNotes[i] = music::Pitch::fromName (names[i]).getMidiNote();
}

std::optional<int> BwcBassNoteFinder::getStoppedFret (int stringNumber) const
{
    const auto fingering = state.getFingering();
    if (fingering.getStringMode (stringNumber) == BwcFingering::muted)
        return std::nullopt;

    std::optional<int> highest;
    for (const auto& spot : fingering.getSpots())
        if (spot.stringNumber == stringNumber && (! highest.has_value() || spot.fretNumber > *highest))
            highest = spot.fretNumber;
    return highest.value_or (0);
}

BwcFingering::BassNote BwcBassNoteFinder::findBassNote() const
{
    std::optional<int> lowestNote;
    int lowestFret = 0;
    for (int stringNumber = 1; stringNumber <= 4; ++stringNumber)
    {
        const auto fret = getStoppedFret (stringNumber);
        if (! fret.has_value())
            continue;
        // Positions from outside may be far off the board: the note stays within an int.
        const auto note = static_cast<int> (std::clamp<juce::int64> (static_cast<juce::int64> (openStringNotes[static_cast<size_t> (stringNumber - 1)]) + *fret,
                                                                     -1000000, 1000000));
        // The strict comparison lets the lower string number win a tie: string 4 at position 7
        // sounds the same G2 as open string 3, which was visited first, so the result is position
        // 0.
        if (! lowestNote.has_value() || note < *lowestNote)
        {
            lowestNote = note;
            lowestFret = *fret;
        }
    }

    // With all four strings muted there is no lowest note, so string 4's open letter is given,
    // without respelling.
    if (! lowestNote.has_value())
        return { music::Pitch::fromMidiNote (openStringNotes[3]).getLetter(), 4 };

    const auto pitch = music::Pitch::fromMidiNote (*lowestNote);
    return { respellForChord (pitch.getLetter() + pitch.getAccidentalText()), lowestFret };
}

juce::String BwcBassNoteFinder::respellForChord (const juce::String& name) const
{
    using Respellings = std::span<const std::pair<const char*, const char*>>;
    const auto table = isInFlatFamily (state.getFingering().getChordName()) ? Respellings (sharpToFlat) : Respellings (flatToSharp);
    for (const auto& [from, to] : table)
        if (name == from)
            return to;
    return name;
}
