/*
 * Builds small scores and checks the text that serializeTrackNotesForHost makes of one track. The
 * text is the track id and #, then an item for each bar of the score, parted by |. An item with
 * notes starts with the bar id and lists pos,dur,pitch groups in the order the notes were added.
 */
#include "model/TrackNotesText.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

namespace
{
struct NoteValues
{
    int barId, pos, dur, pitch, type;
};

juce::String textOf (std::initializer_list<int> barIds, std::initializer_list<NoteValues> notes, int trackId = 3)
{
    model::Score score { juce::ValueTree (ids::SCORE) };
    for (const auto barId : barIds)
    {
        score.getOrCreateBar (barId);
        score.setBarLength (barId, 1024);
    }
    model::Track track (score.getOrCreateTrack (trackId));
    // NoteValues keeps the order of the text, duration before pitch, whereas addNote takes the
    // pitch first.
    for (const auto& note : notes)
        track.addNote (note.barId, note.pos, note.pitch, note.dur, note.type);
    return model::serializeTrackNotesForHost (score, track);
}
} // namespace

TEST (TrackNotesText, OneItemPerBarWithTheNotesInListOrder)
{
    // The note type does not reach the text. An empty bar still holds its place: two empty bars
    // give "3#|", but "3#" can mean one empty bar or no bars.
    const struct
    {
        const char* name;
        juce::String text;
        juce::String expected;
    } cases[] = {
        { "three bars, the middle one empty",
          textOf ({ 1, 2, 3 }, { { 1, 0, 256, 60, 1 }, { 1, 256, 256, 62, 1 }, { 3, 0, 1024, 55, 1 } }),
          "3#1:0,256,60;256,256,62||3:0,1024,55" },
        { "the only bar without notes", textOf ({ 1 }, {}), "3#" },
        { "no bars", textOf ({}, { { 1, 0, 256, 60, 1 } }), "3#" },
        { "list order, not position order; phantom notes too",
          textOf ({ 4, 5 }, { { 5, 512, 256, 40, 1 }, { 5, 0, 128, 41, 2 }, { 4, -10, 7, 0, 1 } }, 12),
          "12#4:-10,7,0|5:512,256,40;0,128,41" },
        { "notes of bars not in the score are left out", textOf ({ 1, 2 }, { { 9, 0, 256, 60, 1 } }), "3#|" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.text, c.expected);
    }
}
