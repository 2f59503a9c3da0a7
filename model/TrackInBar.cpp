/*
 * Filters the track's whole note list by bar id, so a call costs the same however few notes match.
 */
#include "model/TrackInBar.h"

namespace model
{

std::vector<Note> TrackInBar::getNotes() const
{
    auto trackHandle = track;
    std::vector<Note> notes;

    for (const auto& child : trackHandle.getOrCreateNoteList())
    {
        Note note (child);

        if (note.getBarId() == barId)
            notes.push_back (note);
    }

    return notes;
}

} // namespace model
