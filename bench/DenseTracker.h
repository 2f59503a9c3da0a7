#pragma once

// A tracker window on the display over a dense score: one track whose notes lie over 60 rows
// around pitch 64, side by side across 25 bars of 1024 ticks, all in view on a doc pane of
// 1920 x 1080. Events go to the window's peer as the system's do.

#include "model/Bar.h"
#include "model/Identifiers.h"
#include "model/Note.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/Transport.h"
#include "tracker/Tracker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace benchSupport
{
inline constexpr int paneWidth = 1920;
inline constexpr int paneHeight = 1080;
inline constexpr int barLength = 1024;
inline constexpr int bars = 25;

struct DenseTracker
{
    // noteType gives each note's type ("type" of model::Note) from its index; shape, when
    // given, may change the note after.
    DenseTracker (int noteCount, std::function<int (int index)> noteType, std::function<void (model::Note&, int index)> shape = {})
    {
        for (int id = 1; id <= bars; ++id)
        {
            score.getOrCreateBar (id);
            model::Bar (score.getBar (id)).setLength (barLength);
        }

        model::recomputeBarPositionsFrom (score.getBarList().getChild (0));
        score.setActiveRegionBars (1, bars);
        model::Track track (score.getOrCreateTrack (1));
        track.setColor (0xff3a7bd5);

        for (const auto& bar : score.getBarList())
            track.getOrCreateTrackBar (model::Bar (bar).getId(), barLength, model::Bar (bar).getGlobalPos());

        constexpr int rows = 60;
        const int perRow = (noteCount + rows - 1) / rows;
        const int length = bars * barLength / perRow;
        for (int i = 0; i < noteCount; ++i)
        {
            const auto global = (i / rows) * length;
            auto note = track.addNote (global / barLength + 1, global % barLength, 34 + i % rows, length - 4, noteType (i));
            if (shape)
                shape (note, i);
        }

        tracker = std::make_unique<tracker::Tracker> (score, transport, uiState);
        tracker->setBounds (0, 0, paneWidth + 120, paneHeight + 90);
        tracker->getTimePort().setZoomX ((float) paneWidth / (float) (bars * barLength));
        tracker->getTrackCon (0).getPane().getRollPort().setVerticalZoom (0.6f);
        tracker->addToDesktop (0);
        tracker->setVisible (true);
        tracker->refreshAll();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    ~DenseTracker()
    {
        tracker->removeFromDesktop();
        tracker.reset();
    }

    void mouse (juce::Point<float> onDocPane, juce::ModifierKeys buttons)
    {
        auto& docPane = tracker->getLanePane();
        tracker->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                              tracker->getLocalPoint (&docPane, onDocPane), buttons, 1.0f, 0.0f,
                                              juce::Time::currentTimeMillis());
    }

    void paintDocPane()
    {
        juce::Graphics g (image);
        tracker->getLanePane().paintEntireComponent (g, true);
    }

    void paintDocPane (const juce::RectangleList<int>& area)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (area);
        tracker->getLanePane().paintEntireComponent (g, true);
    }

    // How many notes are selected now.
    int countSelected()
    {
        auto n = 0;
        for (const auto& note : model::Track (score.getOrCreateTrack (1)).getOrCreateNoteList())
            n += model::Note (note).getSelected() ? 1 : 0;
        return n;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::ValueTree scoreTree { ids::SCORE };
    model::Score score { scoreTree };
    model::Transport transport;
    juce::ValueTree uiState { ids::UISTATE };
    std::unique_ptr<tracker::Tracker> tracker;
    juce::Image image { juce::Image::ARGB, paneWidth, paneHeight, true, juce::SoftwareImageType() };
};

} // namespace benchSupport
