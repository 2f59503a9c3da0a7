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

#include "DenseTracker.h"
#include "support/RepaintedArea.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

namespace
{
using benchSupport::DenseTracker;
using benchSupport::paneHeight;
using benchSupport::paneWidth;

constexpr int noteCount = 5000;

// 5,000 phantom notes.
DenseTracker makeDenseTracker()
{
    return DenseTracker (noteCount, [] (int) { return model::Note::phantomNote; });
}


const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

void lassoDrag (benchmark::State& state, bool repaint)
{
    auto bench = makeDenseTracker();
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
    auto bench = makeDenseTracker();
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
    auto bench = makeDenseTracker();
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
