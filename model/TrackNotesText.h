#pragma once

#include "model/Score.h"
#include "model/Track.h"

#include <juce_core/juce_core.h>

namespace model
{

// The notes of one track as a host plug-in method takes them: the track id, "#", then one
// item for every bar of the score in list order, joined by "|". An item is empty when the
// track has no note in that bar, otherwise the bar id, ":" and the bar's notes in list order
// joined by ";", each written "pos,dur,pitch":
//     3#1:0,256,60;256,256,62||3:0,1024,55
// Notes of every kind are written. Reads the trees and changes nothing.
juce::String serializeTrackNotesForHost (const Score& score, const Track& track);

} // namespace model
