#pragma once

#include "tools/reelcast/RclScore.h"

namespace rcl
{

// Marks the notes that sound at the playback position: "currentlyPlaying" is true on every
// note of the staff bar numbered like the position's bar whose span (start and end
// included) holds the position, and false on all others. Follows the position as it moves.
class ScorePlaybackNoteHighlighter final : private juce::ValueTree::Listener
{
public:
    // Listens to the score and marks its notes once.
    explicit ScorePlaybackNoteHighlighter (Score score);
    ~ScorePlaybackNoteHighlighter() override;

    ScorePlaybackNoteHighlighter (const ScorePlaybackNoteHighlighter&) = delete;
    ScorePlaybackNoteHighlighter& operator= (const ScorePlaybackNoteHighlighter&) = delete;

    void refresh();

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    juce::ValueTree tree;
};

} // namespace rcl
