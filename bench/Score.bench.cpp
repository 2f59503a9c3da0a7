// Building a score the way the host score loader does, through the model's public
// operations: bars, tracks with their track bars and notes, and controller curves. The
// cost must grow linearly with the score's size.

#include "model/AutomationCurve.h"
#include "model/Bar.h"
#include "model/Identifiers.h"
#include "model/Score.h"
#include "model/Track.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <malloc.h>
#include <sys/resource.h>

namespace
{
// Each bar adds 60 x 8 = 480 notes and 20 x 5 = 100 curve nodes.
constexpr int numTracks = 60;
constexpr int notesPerTrackBar = 8;
constexpr int numCurves = 20;
constexpr int nodesPerCurveBar = 5;
constexpr int barLength = 1024;

// Clears the score first, then makes the bars before the tracks, because the track loop refers to
// bars by the ids 1 to numBars.
void buildScore (model::Score& score, int numBars)
{
    score.clear();

    for (int barId = 1; barId <= numBars; ++barId)
    {
        model::Bar (score.getOrCreateBar (barId)).setExtNumber (barId);
        score.setBarLength (barId, barLength);
        model::Bar (score.getBar (barId)).setMeter (4, 4);
    }

    score.setActiveRegionBars (1, numBars);

    for (int trackId = 0; trackId < numTracks; ++trackId)
    {
        model::Track track (score.getOrCreateTrack (trackId));
        track.setName ("Staff " + juce::String (trackId));

        for (int barId = 1; barId <= numBars; ++barId)
        {
            score.getOrCreateTrackBar (trackId, barId);

            for (int i = 0; i < notesPerTrackBar; ++i)
            {
                // The step is 1024 / 8 = 128, the same as the duration, so the notes follow one
                // another without gaps: the last starts at 896 and ends at 1024. Pitches stay
                // within 48 to 87.
                const auto pos = i * (barLength / notesPerTrackBar);
                auto note = track.addNote (barId, pos, 48 + (trackId + i) % 40, barLength / notesPerTrackBar, model::Note::scoreNote);
                note.setSoundVel (0);
                note.setUseSoundVel (false);
                note.setSoundDur (note.getDur());
                note.setUseSoundDur (false);
                note.setSoundDelta (0);
                note.setUseSoundDelta (false);
                note.setIndex (0);
                note.setPotNum (i + 1);
            }

            // Only tracks 0 to 19 get a curve. The node step is 1024 / 5 = 204 in whole numbers,
            // giving positions 0, 204, 408, 612 and 816; values wrap from 127 to 0.
            if (trackId < numCurves)
                for (int k = 0; k < nodesPerCurveBar; ++k)
                    auCurve::putNode (track.getOrCreateCurve (7), barId, k * (barLength / nodesPerCurveBar),
                                      (barId + k) % 128, k == 0 ? model::Node::jump : model::Node::ramp);
        }
    }
}

size_t liveHeapBytes()
{
    return mallinfo2().uordblks;
}

// A high-water mark of the whole process that never falls, so the figure for a later benchmark
// includes the peaks of those before it.
double peakRssMiB()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return static_cast<double> (usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

// Seconds per build of the smaller score, to compare the larger one with.
double secondsFor48k = 0.0;

void BM_BuildScore (benchmark::State& state)
{
    const auto numBars = static_cast<int> (state.range (0));
    double totalSeconds = 0.0;
    size_t scoreBytes = 0;

    for (auto _ : state)
    {
        // Read before the score exists and compared while it is still alive; the inner scope then
        // frees it ahead of the next iteration's baseline.
        const auto heapBefore = liveHeapBytes();
        const auto start = std::chrono::steady_clock::now();
        {
            model::Score score { juce::ValueTree (ids::SCORE) };
            buildScore (score, numBars);
            // The clock stops before the score is destroyed, so nsPerNote leaves out the teardown
            // that the benchmark's own time includes.
            totalSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            scoreBytes = liveHeapBytes() - heapBefore;
            benchmark::DoNotOptimize (score.getTree());
        }
    }

    const auto secondsPerBuild = totalSeconds / static_cast<double> (state.iterations());
    const auto notes = static_cast<double> (numBars) * numTracks * notesPerTrackBar;

    state.counters["notes"] = notes;
    state.counters["curveNodes"] = static_cast<double> (numBars) * nodesPerCurveBar * numCurves;
    state.counters["scoreMiB"] = static_cast<double> (scoreBytes) / (1024.0 * 1024.0);
    state.counters["peakRssMiB"] = peakRssMiB();
    state.counters["nsPerNote"] = secondsPerBuild * 1.0e9 / notes;

    // The 100-bar run leaves its time for the 400-bar run, which has four times the notes: linear
    // growth gives a ratio near 4. Without that earlier run the counter is left out.
    if (numBars == 100)
        secondsFor48k = secondsPerBuild;
    else if (secondsFor48k > 0.0)
        state.counters["timesThe48k"] = secondsPerBuild / secondsFor48k;
}
} // namespace

// 100 bars: 48,000 notes and 20 curves of 500 nodes; 400 bars: 192,000 notes and 20 curves
// of 2,000 nodes. The smaller one runs first.
BENCHMARK (BM_BuildScore)->Arg (100)->Arg (400)->Iterations (3)->Unit (benchmark::kMillisecond);
