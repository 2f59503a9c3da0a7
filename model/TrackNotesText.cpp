/*
 * Builds the text in two passes: the track's notes are grouped by bar id, then the score's bars
 * are walked and look up their group. Bar order thus comes from the score, and a note whose bar id
 * is not in the score's list is left out.
 */
#include "model/TrackNotesText.h"

#include "model/Bar.h"
#include "model/Identifiers.h"

#include <unordered_map>
#include <vector>

namespace model
{

juce::String serializeTrackNotesForHost (const Score& score, const Track& track)
{
    // The notes grouped by bar in one pass, so that long scores stay linear.
    std::unordered_map<int, std::vector<juce::ValueTree>> notesByBar;

    for (const auto& child : track.getNoteList())
        if (child.hasType (ids::NOTE))
            notesByBar[Note (child).getBarId()].push_back (child);

    juce::String text;
    text << track.getId() << "#";

    auto first = true;

    for (const auto& barTree : score.getBarList())
    {
        // Written before the lookup below, so that a bar without notes still takes up an item and
        // positions keep matching bars.
        if (!first)
            text << "|";

        first = false;

        const auto barId = Bar (barTree).getId();
        const auto found = notesByBar.find (barId);

        if (found == notesByBar.end())
            continue;

        text << barId << ":";

        auto firstNote = true;

        for (const auto& noteTree : found->second)
        {
            if (!firstNote)
                text << ";";

            firstNote = false;

            const Note note (noteTree);
            text << note.getPos() << "," << note.getDur() << "," << note.getPitch();
        }
    }

    return text;
}

} // namespace model
