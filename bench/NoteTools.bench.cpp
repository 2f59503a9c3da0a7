// The note editor moving a selection on a dense score: 10,000 notes on one track, 500 of them
// selected, 25 bars in view on a doc pane of 1920 x 1080, in a tracker window on the display;
// events go to the window's peer as the system's do.
// - BM_NoteMoveDrag: one drag event of the press on a selected note (every selected note's
//   preview moves, the grids are asked to repaint), then the repaint of the whole doc pane;
// - BM_NoteMoveDragEventOnly: the same drag event without painting.

#include "model/Bar.h"
#include "model/Identifiers.h"
#include "model/Note.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/Transport.h"
#include "tracker/Tracker.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int paneWidth = 1920;
constexpr int paneHeight = 1080;
constexpr int barLength = 1024;
constexpr int bars = 25;
constexpr int noteCount = 10000;
constexpr int selectEvery = 20;

struct SelectionOnADenseScore
{
    SelectionOnADenseScore()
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

        // 10,000 notes over 60 rows around pitch 64, side by side across the 25 bars; every
        // twentieth selected.
        constexpr int rows = 60;
        constexpr int perRow = (noteCount + rows - 1) / rows;
        constexpr int length = bars * barLength / perRow;
        for (int i = 0; i < noteCount; ++i)
        {
            const auto global = (i / rows) * length;
            auto note = track.addNote (global / barLength + 1, global % barLength, 34 + i % rows, length - 4,
                                       i % 2 == 0 ? model::Note::phantomNote : model::Note::scoreNote);
            if (i % selectEvery == 0)
                note.setSelected (true);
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

    ~SelectionOnADenseScore()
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

    // The centre of a selected note in the middle of the score, on the doc pane.
    juce::Point<float> selectedNoteCentre()
    {
        auto& grid = tracker->getTrackCon (0).getPane().getRollPort().getGrid();
        const auto& object = grid.getNoteObjects()[(size_t) (noteCount / 2 / selectEvery * selectEvery)];
        return tracker->getLanePane().getLocalPoint (&grid, object->getBounds().getCentre());
    }

    void paintDocPane()
    {
        juce::Graphics g (image);
        tracker->getLanePane().paintEntireComponent (g, true);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::ValueTree scoreTree { ids::SCORE };
    model::Score score { scoreTree };
    model::Transport transport;
    juce::ValueTree uiState { ids::UISTATE };
    std::unique_ptr<tracker::Tracker> tracker;
    juce::Image image { juce::Image::ARGB, paneWidth, paneHeight, true, juce::SoftwareImageType() };
};

const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

void noteMoveDrag (benchmark::State& state, bool paint)
{
    SelectionOnADenseScore bench;
    const auto at = bench.selectedNoteCentre();
    bench.mouse (at + juce::Point<float> (0.0f, 1.0f), {});
    bench.mouse (at, {});
    bench.mouse (at, left);

    const float offsets[] = { 40.0f, -40.0f };
    auto k = 0;

    for (auto _ : state)
    {
        bench.mouse (at + juce::Point<float> (offsets[k], 0.0f), left);
        if (paint)
            bench.paintDocPane();
        k = 1 - k;
    }

    auto& grid = bench.tracker->getTrackCon (0).getPane().getRollPort().getGrid();
    auto edited = 0;
    for (const auto& object : grid.getNoteObjects())
        edited += object->isEdited() ? 1 : 0;
    state.counters["notesPreviewed"] = (double) edited;

    bench.mouse (at, {});
}

void BM_NoteMoveDrag (benchmark::State& state) { noteMoveDrag (state, true); }
BENCHMARK (BM_NoteMoveDrag)->Unit (benchmark::kMillisecond);

void BM_NoteMoveDragEventOnly (benchmark::State& state) { noteMoveDrag (state, false); }
BENCHMARK (BM_NoteMoveDragEventOnly)->Unit (benchmark::kMillisecond);

} // namespace
