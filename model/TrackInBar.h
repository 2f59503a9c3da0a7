#pragma once

#include "model/Note.h"
#include "model/Track.h"

#include <vector>

namespace model
{

// The notes of one track in one bar.
class TrackInBar
{
public:
    TrackInBar (int barIdToUse, Track trackToUse)
        : barId (barIdToUse)
        , track (std::move (trackToUse))
    {
    }

    int getBarId() const noexcept { return barId; }
    const Track& getTrack() const noexcept { return track; }

    // The notes that start in the bar, in list order; a note sounding into the bar from an
    // earlier one is not among them. Creates the track's "NOTELIST" when it has none.
    std::vector<Note> getNotes() const;

private:
    int barId;
    Track track;
};

} // namespace model
