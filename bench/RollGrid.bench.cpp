// One piano-roll grid of 1920 x 1080 painted into an image:
// - BM_RollGridZoom: 5,000 notes in view at vertical zooms 0.5, 1 and 2 (the horizontal zoom
//   follows, so the view spans 24, 12 and 6 bars), side by side in the rows in view;
// - BM_RollGridLargeScore: a 1,000-bar score of 200,000 notes, about 5,000 of them in view;
// - BM_RollGridReindex: the same score after a bar length changed (every note re-filed).
// Build in Release: cmake -B build-rel -DCMAKE_BUILD_TYPE=Release && tsl_bench --benchmark_filter=RollGrid

#include "model/Identifiers.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrackerState.h"
#include "model/Transport.h"
#include "tracker/roll/RollPort.h"
#include "tracker/timePort/TimePort.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int gridWidth = 1920;
constexpr int gridHeight = 1080;
constexpr int barLength = 1024;

// A score, a time port and one track's roll port, the grid gridWidth x gridHeight.
struct RollBench
{
    RollBench (int numBars, float verticalZoom)
    {
        for (int id = 1; id <= numBars; ++id)
        {
            score.getOrCreateBar (id);
            model::Bar (score.getBar (id)).setLength (barLength);
        }

        model::recomputeBarPositionsFrom (score.getBarList().getChild (0));
        score.setActiveRegionBars (1, numBars);
        trackerState.setProperty (ids::verticalZoom, verticalZoom, nullptr);

        track.setColor (0xff3a7bd5);

        for (const auto& bar : score.getBarList())
            track.getOrCreateTrackBar (model::Bar (bar).getId(), barLength, model::Bar (bar).getGlobalPos());
    }

    // Builds the port once the notes are in, and scrolls the pitch to the middle.
    void open (int middlePitch)
    {
        port = std::make_unique<tracker::roll::RollPort> (timePort, track.getTree(), trackerState);
        port->setSize (gridWidth + 20, gridHeight);
        const auto rows = gridHeight / port->getZoomedRowHeight();
        port->setScrollY ((float) (127 - middlePitch) * 18.0f - rows * 0.5f * 18.0f);
    }

    // Paints the whole grid, as a window repaint would.
    void paint()
    {
        juce::Graphics g (image);
        port->getGrid().paint (g);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::ValueTree scoreTree { ids::SCORE };
    model::Score score { scoreTree };
    model::Transport transport;
    juce::ValueTree uiState { ids::UISTATE };
    juce::ValueTree trackerState { model::getTrackerState (uiState) };
    tracker::timePort::TimePort timePort { score, transport, trackerState };
    model::Track track { score.getOrCreateTrack (1) };
    std::unique_ptr<tracker::roll::RollPort> port;
    juce::Image image { juce::Image::ARGB, gridWidth, gridHeight, true, juce::SoftwareImageType() };
};

void setVelocity (model::Note note, int i)
{
    note.setSoundVel (20 + (i * 37) % 108);
    note.setUseSoundVel (true);
}

// The pitch rows in view, lowest first, for a zoom: a band around pitch 64.
std::pair<int, int> rowsInView (float zoom)
{
    const auto rows = juce::jmin (120, (int) ((float) gridHeight / (18.0f * zoom)) - 2);
    return { 64 - rows / 2, rows };
}

void BM_RollGridZoom (benchmark::State& state)
{
    const auto zoom = (float) state.range (0) / 100.0f;
    RollBench bench (64, zoom);
    bench.timePort.setZoomX (tracker::timePort::ITimePort::defaultPixelsPerTick * zoom);

    // 5,000 notes side by side in the rows in view, filling the width once: the longer the
    // view in ticks, the longer the notes.
    const auto [lowest, rows] = rowsInView (zoom);
    const auto spanTicks = (int) ((float) gridWidth / bench.timePort.getZoomX());
    const auto perRow = (5000 + rows - 1) / rows;
    const auto length = spanTicks / perRow;

    for (int i = 0; i < 5000; ++i)
    {
        const auto global = (i / rows) * length;
        auto note = bench.track.addNote (global / barLength + 1, global % barLength, lowest + i % rows, length,
                                         i % 10 == 0 ? model::Note::phantomNote : model::Note::scoreNote);
        setVelocity (note, i);
    }

    bench.open (64);
    bench.paint();

    for (auto _ : state)
        bench.paint();

    state.counters["notesPainted"] = (double) bench.port->getGrid().getLastPaintedNoteCount();
    state.counters["barsPainted"] = (double) bench.port->getGrid().getLastPaintedBarCount();
}
BENCHMARK (BM_RollGridZoom)->Arg (50)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);

// The rows, lines and shading alone, for comparison.
void BM_RollGridNoNotes (benchmark::State& state)
{
    RollBench bench (64, 1.0f);
    bench.open (64);
    bench.paint();

    for (auto _ : state)
        bench.paint();
}
BENCHMARK (BM_RollGridNoNotes)->Unit (benchmark::kMillisecond);

// 1,000 bars of 200 notes each; 25 bars (5,000 notes) fill the width.
std::unique_ptr<RollBench> makeLargeScore()
{
    auto bench = std::make_unique<RollBench> (1000, 1.0f);
    const auto [lowest, rows] = rowsInView (1.0f);
    auto noteList = bench->track.getOrCreateNoteList();

    for (int bar = 1; bar <= 1000; ++bar)
    {
        for (int i = 0; i < 200; ++i)
        {
            model::Note note { juce::ValueTree (ids::NOTE) };
            note.setBarId (bar);
            note.setPos (i * barLength / 200);
            note.setDur (128);
            note.setPitch (lowest + (bar * 3 + i * 7) % rows);
            note.setType (model::Note::scoreNote);
            setVelocity (note, i);
            noteList.appendChild (note.getTree(), nullptr);
        }
    }

    bench->timePort.setZoomX ((float) gridWidth / (25.0f * barLength));
    bench->timePort.setScrollX (500.0f * barLength, false);
    bench->open (64);
    bench->paint();
    return bench;
}

void BM_RollGridLargeScore (benchmark::State& state)
{
    auto bench = makeLargeScore();

    for (auto _ : state)
        bench->paint();

    state.counters["notesPainted"] = (double) bench->port->getGrid().getLastPaintedNoteCount();
    state.counters["barsPainted"] = (double) bench->port->getGrid().getLastPaintedBarCount();
    state.counters["notes"] = (double) bench->port->getGrid().getNumNoteObjects();
}
BENCHMARK (BM_RollGridLargeScore)->Unit (benchmark::kMillisecond);

void BM_RollGridReindex (benchmark::State& state)
{
    auto bench = makeLargeScore();
    int length = barLength;

    for (auto _ : state)
    {
        // A changed bar moves the bars after it: the next paint re-files every note.
        length = length == barLength ? barLength + 1 : barLength;
        bench->score.setBarLength (1000, length);
        bench->paint();
    }
}
BENCHMARK (BM_RollGridReindex)->Unit (benchmark::kMillisecond);

} // namespace
