#pragma once

#include "tools/bowchart/BwcState.h"

#include <array>
#include <optional>

// Finds the lowest sounding note of the state's current fingering, spelled to suit the
// chord's name.
class BwcBassNoteFinder
{
public:
    explicit BwcBassNoteFinder (BwcState state);

    BwcFingering::BassNote findBassNote() const;

    // None for a muted string; else its highest spot's position, 0 without spots.
    std::optional<int> getStoppedFret (int stringNumber) const;

    // Sharp names become flat ones for chords in the flat family (F, Bb, Eb ... but not F#),
    // flat names sharp ones for every other chord.
    juce::String respellForChord (const juce::String& name) const;

private:
    BwcState state;
    // The open strings' MIDI notes, string 1 (A3) first.
    std::array<int, 4> openStringNotes {};
};
