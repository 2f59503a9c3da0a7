#pragma once

#include "model/Identifiers.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/Transport.h"
#include "tracker/timePort/TimePort.h"
#include "tracker/tracks/TrackCon.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace tsl::test
{

// What the tracker gives the track rows: a score, the time port, the helmets column and the
// doc pane, and one TrackCon per "TRACK" child of the score's "TRACKLIST", stacked.
class TrackRowsHarness
{
public:
    static constexpr int rowHeight = 120;

    model::Score score { juce::ValueTree (ids::SCORE) };
    model::Transport transport;
    juce::ValueTree trackerState { "TRACKER" };
    tracker::timePort::TimePort timePort { score, transport, trackerState };
    HelmetsArea helmetsArea;
    DocPane docPane { timePort };
    std::vector<std::unique_ptr<TrackCon>> rows;

    TrackRowsHarness()
    {
        helmetsArea.setBounds (0, 70, 100, 400);
        docPane.setBounds (100, 70, 500, 400);
        helmetsArea.setVisible (true);
        docPane.setVisible (true);
    }

    // A track of the score, named and coloured.
    model::Track addTrack (int id, const juce::String& name, juce::uint32 colour = 0xff2f8fd5)
    {
        model::Track track { juce::ValueTree (ids::TRACK) };
        track.setId (id);
        track.setName (name);
        track.setShortName (name.substring (0, 3) + ".");
        track.setColor (colour);
        track.setMute (model::Track::notMuted);
        score.getOrCreateTrackList().appendChild (track.getTree(), nullptr);
        return track;
    }

    // One row per track, as the tracker builds them.
    void buildRows()
    {
        rows.clear();
        auto y = 0;

        for (const auto& track : score.getTrackList())
        {
            if (!track.hasType (ids::TRACK))
                continue;

            auto& row = *rows.emplace_back (std::make_unique<TrackCon> (helmetsArea, docPane, track, trackerState));
            row.setY (y);
            row.setHeight (rowHeight);
            y += rowHeight;
        }
    }
};

} // namespace tsl::test
