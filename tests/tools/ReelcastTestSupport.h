/*
 * Builds the host's JSON from the inside out: notes and lyrics go into staff bars, those into
 * staves, and bars and staves into a score. loadScore then turns the result into an rcl::Score
 * through the same loadFromJson as a real reply, and setPosition moves its playback position
 * afterwards.
 */
#pragma once

#include "model/music/Pitch.h"
#include "tools/reelcast/RclScore.h"

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <utility>

// Reelcast scores as the host side sends them, built in a few lines.
namespace tsl::test::reelcast
{

inline juce::var object (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    // The var takes a counted reference to the object, which is freed with the last var that holds
    // it. Copies of the var share the one object.
    auto* result = new juce::DynamicObject();
    for (const auto& [name, value] : properties)
        result->setProperty (name, value);
    return juce::var (result);
}

inline juce::var bar (int number, int length, int timeMs, const char* key = "C")
{
    return object ({ { "barNumber", number }, { "length", length }, { "time", timeMs }, { "keySignature", key } });
}

// A note named as the host names it; its diatonic pitch and accidental follow the name.
inline juce::var note (const char* name, int position = 0, int duration = 256)
{
    // Stays in use when fromName throws: the note then has the pitch values of this C but still
    // carries the name it was given.
    auto pitch = music::Pitch (music::Pitch::C, 0, 0);
    try
    {
        pitch = music::Pitch::fromName (name);
    }
    catch (const std::exception&)
    {
    }
    return object ({ { "position", position },
                     { "duration", duration },
                     { "diatonicPitch", pitch.getDiatonicIndex() },
                     { "accidental", pitch.getAccidental() },
                     { "name", name } });
}

inline juce::var lyric (const char* text, int position)
{
    return object ({ { "position", position }, { "text", text } });
}

inline juce::var staffBar (int number, juce::Array<juce::var> notes, juce::Array<juce::var> lyrics = {})
{
    // Both lists are written even when empty, so a loaded staff bar has seen the member as an
    // empty array, not as a missing one.
    return object ({ { "barNumber", number }, { "noteList", notes }, { "lyricItemList", lyrics } });
}

inline juce::var staff (int number, juce::Array<juce::var> staffBars)
{
    return object ({ { "staffNum", number }, { "instrumentName", "Flute" }, { "staffBarList", staffBars } });
}

inline juce::var score (juce::Array<juce::var> bars, juce::Array<juce::var> staves, int durationMs = 4000)
{
    // The duration is not worked out from the bars; a test that needs the two to agree has to pass
    // it.
    return object ({ { "duration", durationMs },
                     { "title", "Waltz" },
                     { "fileName", "C:\\Scores\\Waltz.sib" },
                     { "soundSet", "Sibelius Player" },
                     { "barList", bars },
                     { "staffList", staves } });
}

// Four bars of 1024 ticks, two seconds each, in C.
inline juce::Array<juce::var> fourBars (const char* key = "C")
{
    return { bar (1, 1024, 0, key), bar (2, 1024, 2000, key), bar (3, 1024, 4000, key), bar (4, 1024, 6000, key) };
}

inline rcl::Score loadScore (const juce::var& json)
{
    rcl::Score result;
    // The returned bool is dropped, so JSON that is not an object shows up only as an empty score.
    result.loadFromJson (json);
    return result;
}

inline void setPosition (rcl::Score& score, int bar, int pos)
{
    // The wrapper is local, but it writes into the score's own playback tree, so the changes
    // outlast it.
    rcl::PlaybackState playback (score.getPlaybackState());
    playback.setBar (bar);
    playback.setPos (pos);
}

} // namespace tsl::test::reelcast
