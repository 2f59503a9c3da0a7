// The note editor moving a selection on a dense score: 10,000 notes on one track, 500 of them
// selected, 25 bars in view on a doc pane of 1920 x 1080, in a tracker window on the display;
// events go to the window's peer as the system's do.
// - BM_NoteMoveDrag: one drag event of the press on a selected note (every selected note's
//   preview moves, the grids are asked to repaint), then the repaint of the whole doc pane;
// - BM_NoteMoveDragEventOnly: the same drag event without painting.

#include "DenseTracker.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using benchSupport::DenseTracker;

constexpr int noteCount = 10000;
constexpr int selectEvery = 20;

// 10,000 notes, score and phantom notes in turn, every twentieth selected.
struct SelectionOnADenseScore : DenseTracker
{
    SelectionOnADenseScore()
        : DenseTracker (noteCount, [] (int i) { return i % 2 == 0 ? model::Note::phantomNote : model::Note::scoreNote; },
                        [] (model::Note& note, int i)
                        {
                            if (i % selectEvery == 0)
                                note.setSelected (true);
                        })
    {
    }

    // The centre of a selected note in the middle of the score, on the doc pane.
    juce::Point<float> selectedNoteCentre()
    {
        auto& grid = tracker->getTrackCon (0).getPane().getRollPort().getGrid();
        const auto& object = grid.getNoteObjects()[(size_t) (noteCount / 2 / selectEvery * selectEvery)];
        return tracker->getLanePane().getLocalPoint (&grid, object->getBounds().getCentre());
    }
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
