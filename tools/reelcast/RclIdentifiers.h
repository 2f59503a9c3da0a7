/*
 * Holds the node and property names by which Reelcast's code finds its way in its trees. Writers
 * and readers must use the same constants, since a value set under one name is found only under
 * that name. Names brought in by "using" are the very objects of the general ids namespace, so
 * both spellings can be mixed.
 */
#pragma once

#include "model/Identifiers.h"

#include <juce_core/juce_core.h>

// Reelcast's state tree and its copy of the score.
namespace rcl::ids
{

inline const juce::Identifier RCL_STATE { "RCL_STATE" };
using ::ids::BAR;
using ::ids::length;
// Compared with currentPlaybackLocBar to find the staff bars at the playback position.
inline const juce::Identifier barNumber { "barNumber" };
inline const juce::Identifier keySignature { "keySignature" };
inline const juce::Identifier time { "time" };
inline const juce::Identifier BAR_LIST { "BAR_LIST" };
using ::ids::NOTE;
// A note's start, on the same scale as currentPlaybackLocPos; adding the duration gives its end.
inline const juce::Identifier position { "position" };
inline const juce::Identifier duration { "duration" };
using ::ids::name;
inline const juce::Identifier diatonicPitch { "diatonicPitch" };
inline const juce::Identifier accidental { "accidental" };
using ::ids::color;
// Set on single notes by the highlighter; not to be confused with "playing", which drives the
// panel's play button.
inline const juce::Identifier currentlyPlaying { "currentlyPlaying" };
inline const juce::Identifier NOTE_LIST { "NOTE_LIST" };
inline const juce::Identifier LYRIC_ITEM { "LYRIC_ITEM" };
inline const juce::Identifier text { "text" };
inline const juce::Identifier LYRIC_ITEM_LIST { "LYRIC_ITEM_LIST" };
inline const juce::Identifier STAFF_BAR { "STAFF_BAR" };
inline const juce::Identifier STAFF_BAR_LIST { "STAFF_BAR_LIST" };
inline const juce::Identifier STAFF { "STAFF" };
inline const juce::Identifier staffNum { "staffNum" };
inline const juce::Identifier instrumentName { "instrumentName" };
inline const juce::Identifier STAFF_LIST { "STAFF_LIST" };
inline const juce::Identifier PLAYBACK_STATE { "PLAYBACK_STATE" };
// A change of this or of currentPlaybackLocPos makes the highlighter mark all notes afresh.
inline const juce::Identifier currentPlaybackLocBar { "currentPlaybackLocBar" };
inline const juce::Identifier currentPlaybackLocPos { "currentPlaybackLocPos" };
inline const juce::Identifier playing { "playing" };
using ::ids::SCORE;
inline const juce::Identifier title { "title" };
inline const juce::Identifier fileName { "fileName" };
inline const juce::Identifier soundSet { "soundSet" };
using ::ids::STATE;
using ::ids::scrollTicks;
using ::ids::horizontalZoom;

} // namespace rcl::ids
