/*
 * Keeps the note marks in step with the playback position stored in the same tree. A change of bar
 * or position reaches the listener, which walks staves, staff bars and notes and rewrites each
 * mark, so no record of earlier marks is needed.
 */
#include "tools/reelcast/RclNoteHighlighter.h"

namespace rcl
{

ScorePlaybackNoteHighlighter::ScorePlaybackNoteHighlighter (Score score)
    : tree (score.getTree())
{
    tree.addListener (this);
    refresh();
}

ScorePlaybackNoteHighlighter::~ScorePlaybackNoteHighlighter()
{
    tree.removeListener (this);
}

void ScorePlaybackNoteHighlighter::refresh()
{
    const PlaybackState playback (tree.getChildWithName (ids::PLAYBACK_STATE));
    const auto bar = playback.getBar();
    const juce::int64 pos = playback.getPos();

    for (const auto& staff : tree.getChildWithName (ids::STAFF_LIST))
    {
        for (const auto& staffBar : staff.getChildWithName (ids::STAFF_BAR_LIST))
        {
            // A staff bar without a number (the host gave a text) matches bar 0 only.
            const auto inBar = static_cast<int> (staffBar[ids::barNumber]) == bar;

            for (auto note : staffBar.getChildWithName (ids::NOTE_LIST))
            {
                // The sum is made in 64 bits, so a late start plus a long duration cannot
                // overflow.
                const juce::int64 start = static_cast<int> (note[ids::position]);
                const auto end = start + static_cast<int> (note[ids::duration]);
                // With both ends included, position 512 marks a note spanning 256 to 512 and also
                // one starting at 512. The null undo manager keeps marks out of any undo history.
                note.setProperty (ids::currentlyPlaying, inBar && start <= pos && pos <= end, nullptr);
            }
        }
    }
}

void ScorePlaybackNoteHighlighter::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // The marks written by refresh() come back here as changes too; this test keeps them from
    // starting another refresh inside the running one.
    if (property == ids::currentPlaybackLocBar || property == ids::currentPlaybackLocPos)
        refresh();
}

} // namespace rcl
