#pragma once

#include "model/music/Pitch.h"
#include "tools/reelcast/RclIdentifiers.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace rcl
{

// A place in the score: a bar number and ticks from the start of that bar.
struct BarAndPos
{
    int bar = 1;
    int pos = 0;

    bool operator== (const BarAndPos&) const = default;
};

// The int that a host value stands for: whole numbers as they are, fractions cut towards
// zero, texts read from their leading digits (as juce::String::getIntValue does), bools 1
// or 0, anything else 0. Values beyond the range of int are held at its ends instead of
// wrapping or overflowing.
int toInt (const juce::var& value) noexcept;

// Whether a host value is a JSON object (juce::var counts arrays as objects too).
inline bool isJsonObject (const juce::var& value) noexcept
{
    return value.getDynamicObject() != nullptr;
}

// The "PLAYBACK_STATE" child of Reelcast's score: where Sibelius playback is and whether it
// runs.
class PlaybackState
{
public:
    explicit PlaybackState (juce::ValueTree stateTree)
        : tree (std::move (stateTree))
    {
    }

    bool isPlaying() const { return tree[ids::playing]; }
    void setPlaying (bool playing) { tree.setProperty (ids::playing, playing, nullptr); }

    int getBar() const { return tree[ids::currentPlaybackLocBar]; }
    void setBar (int bar) { tree.setProperty (ids::currentPlaybackLocBar, bar, nullptr); }

    int getPos() const { return tree[ids::currentPlaybackLocPos]; }
    void setPos (int pos) { tree.setProperty (ids::currentPlaybackLocPos, pos, nullptr); }

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};

// Reelcast's own copy of the open score: a "SCORE" tree filled from the host's answer to
// "init", with the conversions between bars, ticks and milliseconds that the roll and the
// playback follower use. Copies share the tree.
//
// Ticks count 256 to a quarter note; bar times and the duration are milliseconds of
// playback.
class Score
{
public:
    // A new empty "SCORE" tree.
    Score();
    explicit Score (juce::ValueTree scoreTree);

    juce::ValueTree getTree() const { return tree; }

    // Replaces the whole content by the host's score object. Every child goes first (the
    // properties stay); false, and nothing else changes, when the reply is not an object.
    bool loadFromJson (const juce::var& reply);

    int getDuration() const { return tree[ids::duration]; }
    void setDuration (int durationMs) { tree.setProperty (ids::duration, durationMs, nullptr); }

    juce::String getTitle() const { return tree[ids::title]; }
    void setTitle (const juce::String& title) { tree.setProperty (ids::title, title, nullptr); }

    juce::String getFileName() const { return tree[ids::fileName]; }
    void setFileName (const juce::String& fileName) { tree.setProperty (ids::fileName, fileName, nullptr); }

    juce::String getSoundSet() const { return tree[ids::soundSet]; }
    void setSoundSet (const juce::String& soundSet) { tree.setProperty (ids::soundSet, soundSet, nullptr); }

    // The children below are created (empty) when missing.
    juce::ValueTree getPlaybackState();
    juce::ValueTree getBarList();
    juce::ValueTree getStaffList();
    static juce::ValueTree getStaffBarList (juce::ValueTree staff);
    static juce::ValueTree getNoteList (juce::ValueTree staffBar);
    static juce::ValueTree getLyricItemList (juce::ValueTree staffBar);

    // The "BAR_LIST" child, or an invalid tree; nothing is created.
    juce::ValueTree findBarList() const;
    juce::ValueTree findPlaybackState() const;
    // The first "BAR" with that "barNumber", or an invalid tree.
    juce::ValueTree findBar (int barNumber) const;
    // The largest "barNumber" of the bars; 0 without bars.
    int getLastBarNumber() const;

    // Quarter notes a minute, from the length of bar 1 and the time between the starts of
    // bars 1 and 2; none when either bar is missing, the times are equal or bar 1 has no
    // length. Gives the score an empty bar list when it has none.
    std::optional<float> getTempoBpm();

    // Ticks from the start of the score: pos plus the lengths of the bars before the first
    // bar numbered barNumber (all bars when none is). Held within the range of int.
    int getGlobalTicks (int barNumber, int pos) const;

    // The bar and the position in it of a tick count from the start of the score. A count
    // past the end stays in the last bar. {1, 0} without a bar list, {1, ticks} with an
    // empty one.
    BarAndPos getBarAndPos (int globalTicks) const;

    // Ticks from the start of the score at a playback time, at the rate of the bar playing
    // then (a time in the last bar goes at the rate of the bar before it). None before the
    // first bar, without bars, or where a bar has no length or does not start after the one
    // before. Gives the score an empty bar list when it has none.
    std::optional<float> msToTicks (float ms);

private:
    juce::ValueTree tree;
};

// The MIDI note of a "NOTE": from its "diatonicPitch" (white-key steps, C4 = 35) and its
// "accidental" in semitones. Held within the range of int.
int getMidiPitch (const juce::ValueTree& note);

// The spelled pitch of a "NOTE".
music::Pitch getPitch (const juce::ValueTree& note);

// One roll's view of the score: the score and the roll's own view state ("STATE": the zoom
// and the scroll position), which is not saved.
class ScoreView
{
public:
    // A new view state.
    explicit ScoreView (Score score);
    ScoreView (Score score, juce::ValueTree viewState);

    Score& getScore() noexcept { return score; }
    const Score& getScore() const noexcept { return score; }
    juce::ValueTree getViewState() const { return viewState; }

    // Pixels per tick; 1.0 when not set.
    double getHorizontalZoom() const { return viewState.getProperty (ids::horizontalZoom, 1.0); }
    void setHorizontalZoom (double pixelsPerTick) { viewState.setProperty (ids::horizontalZoom, pixelsPerTick, nullptr); }

    // Global ticks at the play line; 0.0 when not set.
    double getScrollTicks() const { return viewState.getProperty (ids::scrollTicks, 0.0); }
    void setScrollTicks (double ticks) { viewState.setProperty (ids::scrollTicks, ticks, nullptr); }

private:
    Score score;
    juce::ValueTree viewState;
};

} // namespace rcl
