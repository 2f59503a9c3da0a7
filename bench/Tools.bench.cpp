// The pointer tool over a dense piano roll: one track of 5,000 notes in view on a doc pane of
// 1920 x 1080, in a tracker window on the display; events go to the window's peer as the
// system's do.
// - BM_LassoDrag: one drag event of a lasso whose corner swings between two points (about
//   half the notes change selection each time), then the repaint of the whole doc pane;
// - BM_LassoDragSelectionOnly: the same drag event without the repaint;
// - BM_LassoDragRepaintedArea: a drag event followed by the paint of the area the doc pane
//   was asked to repaint, as the window repaints it: the corner swinging as above (0), or
//   sweeping the pane a few pixels per event as a hand does (1);
// - BM_PointerMove: one mouse move over the roll: the doc pane tool's routing, the pointer
//   tool's routing with its note search, alternately over empty space and over a note.

#include "model/Bar.h"
#include "model/Identifiers.h"
#include "model/Note.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/Transport.h"
#include "tracker/Tracker.h"
#include "support/RepaintedArea.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

namespace
{
constexpr int paneWidth = 1920;
constexpr int paneHeight = 1080;
constexpr int barLength = 1024;
constexpr int bars = 25;
constexpr int noteCount = 5000;

struct DenseTracker
{
    DenseTracker()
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

        // 5,000 notes over 60 rows around pitch 64, side by side across the 25 bars.
        constexpr int rows = 60;
        constexpr int perRow = (noteCount + rows - 1) / rows;
        constexpr int length = bars * barLength / perRow;
        for (int i = 0; i < noteCount; ++i)
        {
            const auto global = (i / rows) * length;
            track.addNote (global / barLength + 1, global % barLength, 34 + i % rows, length - 4, model::Note::phantomNote);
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

const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

void lassoDrag (benchmark::State& state, bool repaint)
{
    DenseTracker bench;
    // Over empty space above the notes, then a press: the lasso has the gesture.
    bench.mouse ({ 5.0f, 4.0f }, {});
    bench.mouse ({ 4.0f, 3.0f }, {});
    bench.mouse ({ 4.0f, 3.0f }, left);

    const juce::Point<float> corners[] = { { 960.0f, 1070.0f }, { 1900.0f, 1070.0f } };
    auto k = 0;
    auto selected = 0;

    for (auto _ : state)
    {
        bench.mouse (corners[k], left);
        if (repaint)
            bench.paintDocPane();
        k = 1 - k;
    }

    selected = bench.countSelected();
    bench.mouse (corners[k], {});
    state.counters["notesSelectedAtEnd"] = (double) selected;
    state.counters["notesPainted"] = (double) bench.tracker->getTrackCon (0).getPane().getRollPort().getGrid().getLastPaintedNoteCount();
}

void BM_LassoDrag (benchmark::State& state) { lassoDrag (state, true); }
BENCHMARK (BM_LassoDrag)->Unit (benchmark::kMillisecond);

void BM_LassoDragSelectionOnly (benchmark::State& state) { lassoDrag (state, false); }
BENCHMARK (BM_LassoDragSelectionOnly)->Unit (benchmark::kMillisecond);

void BM_LassoDragRepaintedArea (benchmark::State& state)
{
    DenseTracker bench;
    auto& docPane = bench.tracker->getLanePane();
    auto* recorder = new tsl::test::RepaintedArea (docPane);
    docPane.setCachedComponentImage (recorder);

    bench.mouse ({ 5.0f, 4.0f }, {});
    bench.mouse ({ 4.0f, 3.0f }, {});
    bench.mouse ({ 4.0f, 3.0f }, left);
    recorder->take();

    const auto sweeping = state.range (0) == 1;
    const juce::Point<float> corners[] = { { 960.0f, 1070.0f }, { 1900.0f, 1070.0f } };
    juce::int64 step = 0;
    juce::int64 pixelsPainted = 0;

    // A triangle wave between a and b, moving by speed per step.
    const auto sweep = [] (juce::int64 k, int a, int b, int speed)
    {
        const auto span = (juce::int64) (b - a);
        const auto t = (k * speed) % (2 * span);
        return (float) (a + (t < span ? t : 2 * span - t));
    };

    for (auto _ : state)
    {
        const auto corner = sweeping ? juce::Point<float> (sweep (step, 300, 1900, 6), sweep (step, 500, 1070, 3))
                                     : corners[step % 2];
        bench.mouse (corner, left);
        const auto area = recorder->take();
        bench.paintDocPane (area);
        for (const auto& r : area)
            pixelsPainted += (juce::int64) r.getWidth() * r.getHeight();
        ++step;
    }

    bench.mouse (sweeping ? juce::Point<float> (300.0f, 500.0f) : corners[step % 2], {});
    docPane.setCachedComponentImage (nullptr);
    state.counters["pixelsPerEvent"] = (double) pixelsPainted / (double) juce::jmax<juce::int64> (1, step);
}
BENCHMARK (BM_LassoDragRepaintedArea)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

void BM_PointerMove (benchmark::State& state)
{
    DenseTracker bench;
    auto& grid = bench.tracker->getTrackCon (0).getPane().getRollPort().getGrid();
    // The last note of the grid's list: the search walks the whole list to reach it.
    const auto lastNote = grid.getNoteObjects().back()->getBounds().getCentre();
    const juce::Point<float> places[] = { { 3.0f, 3.0f }, bench.tracker->getLanePane().getLocalPoint (&grid, lastNote) };
    auto k = 0;

    for (auto _ : state)
    {
        bench.mouse (places[k] + juce::Point<float> ((float) (k & 1), 0.0f), {});
        k = 1 - k;
    }
}
BENCHMARK (BM_PointerMove)->Unit (benchmark::kMicrosecond);

} // namespace
