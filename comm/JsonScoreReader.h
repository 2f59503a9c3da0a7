#pragma once

#include "model/Score.h"
#include "model/Track.h"

#include <juce_core/juce_core.h>

// The host's JSON form of a passage (bars with their lengths, and per staff the chord
// symbols of its bars):
//   {"bars":[{"n":5,"length":1024},...],
//    "staves":[{"n":2,"bars":[{"n":5,"chordSymbols":[{"pos":0,"name":"C7","chromBass":0,
//                                                      "diatBass":0,"pitches":[60,64,67,70]}]}]}]}
// Keys not listed are ignored; a missing key reads as 0 or the empty text.

// Clears the score and fills it from the JSON text. Text that is not JSON leaves the score
// cleared; bars and staves whose "n" is missing, 0 or below are skipped. Never throws.
void loadScoreFromJson (model::Score& score, const juce::String& jsonText);

// Appends the chord frames of one staff-bar object to the track, in the order of its
// "chordSymbols".
void readJsonChordFrames (model::Track& track, const juce::var& staffBar);
