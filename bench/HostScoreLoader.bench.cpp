// Loading a host score text into the model (full load), against merely scanning the same
// text through the loader's own reading, which takes nothing into a model. A score of 60
// tracks with 8 notes in every track bar, two controller nodes per track bar, a wing per
// track, one phantom note per track every eight bars and a tempo point per bar. The cost
// must grow linearly with the number of bars.

#include "comm/HostScoreLoader.h"
#include "model/Identifiers.h"
#include "model/TempoCurve.h"
#include "model/TrackStyles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <sys/resource.h>

namespace
{
constexpr int numTracks = 60;
constexpr int notesPerTrackBar = 8;
constexpr int barLength = 1024;

juce::String makeScoreText (int numBars)
{
    juce::MemoryOutputStream out;
    out << "{\"NotePerformer\",\"Bench Score.sib\"," << numBars << "," << barLength << ",B[";

    for (int barId = 1; barId <= numBars; ++barId)
        out << (barId > 1 ? "," : "") << "{" << barId << "," << barId << "," << (barId == 1 ? "4/4" : "") << "," << barLength << "}";

    out << "],{1," << numBars << "},T{96,[LW|0|0|90|512";

    for (int barId = 1; barId <= numBars; ++barId)
        out << ",N|" << barId << "|0|" << (80 + barId % 40) << "|" << (barId % 2 == 0 ? "R" : "J");

    out << ",RW|" << (numBars + 1) << "|0|100|0|J]},[{1,1,0,0,'A'},{2," << numBars << ",512,9000,'B'}],S[";

    for (int trackId = 0; trackId < numTracks; ++trackId)
    {
        out << (trackId > 0 ? "," : "") << "{" << trackId << ",\"Staff " << trackId << "\",\"St." << trackId
            << "\",\"instrument.wind.flute\",F,N,[{7,256,0,768,64,128," << (numBars + 1) << ",0,70,R}],[";

        for (int barId = 1; barId <= numBars; ++barId)
        {
            out << (barId > 1 ? "," : "") << "{" << barId << ",[";

            for (int i = 0; i < notesPerTrackBar; ++i)
            {
                const auto pos = i * (barLength / notesPerTrackBar);
                const auto pitch = 48 + (trackId + i) % 40;
                out << (i > 0 ? "," : "") << "{" << (i + 1) << "," << pos << "," << barLength / notesPerTrackBar << ",[{" << pitch;

                if (i % 4 == 0)
                    out << ",90,100,-5}]}";
                else
                    out << ",,,}]}";
            }

            out << "],[{0,\"~C7," << barId % 128 << "\"},{512,\"," << (barId + 64) % 128 << "\"}";

            if (barId % 8 == 1)
                out << ",{768,\"N100,80\"}";

            out << "]}";
        }

        out << "],[";

        for (int barId = 1; barId <= numBars; barId += 8)
            out << (barId > 1 ? "," : "") << "{" << barId + 1 << ",0,100,0}";

        out << "]}";
    }

    out << "]}";
    return out.toString();
}

size_t liveHeapBytes()
{
    return mallinfo2().uordblks;
}

// glibc puts small freed blocks aside and merges them only at the next request for a block of
// 1 KiB or more. A freed score leaves hundreds of thousands of them: asking for such a block
// here, outside the timed spans, keeps that part of freeing the score out of whatever the
// next iteration times first (the scan, which makes such a request early on).
void mergeFreedBlocks()
{
    auto* block = std::malloc (4096);
    benchmark::DoNotOptimize (block);
    std::free (block);
}

double peakRssMiB()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return static_cast<double> (usage.ru_maxrss) / 1024.0; // KiB on Linux
}

const juce::String& scoreTextFor (int numBars)
{
    static std::map<int, juce::String> texts;
    auto& text = texts[numBars];

    if (text.isEmpty())
        text = makeScoreText (numBars);

    return text;
}

double secondsToScan (const juce::String& text)
{
    const auto start = std::chrono::steady_clock::now();
    StructuredTextReader reader (text);
    HostScoreLoader::scan (reader);
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

double secondsFor48k = 0.0;
std::map<int, double> scanSecondsByBars;

void BM_ScanHostScoreText (benchmark::State& state)
{
    const auto numBars = static_cast<int> (state.range (0));
    const auto& text = scoreTextFor (numBars);
    double totalSeconds = 0.0;

    for (auto _ : state)
        totalSeconds += secondsToScan (text);

    const auto seconds = totalSeconds / static_cast<double> (state.iterations());
    scanSecondsByBars[numBars] = seconds;
    state.counters["MBps"] = static_cast<double> (text.getNumBytesAsUTF8()) / seconds / 1.0e6;
}

// Each iteration scans the text and then loads it, so that the ratio of the two is taken
// side by side under the same conditions. The first load of a size, before the iterations,
// is timed apart (firstLoadMs): it also pays for the memory the process takes from the
// system for the first time, which later loads find in the allocator, as an editor that has
// loaded a score before does.
void BM_LoadHostScore (benchmark::State& state)
{
    const auto numBars = static_cast<int> (state.range (0));
    const auto& text = scoreTextFor (numBars);

    juce::ValueTree styles (ids::TRACKSTYLES);
    trackStyles::resetToDefaults (styles);
    model::Transport transport;

    const auto secondsToLoad = [&] (size_t* scoreBytes)
    {
        double seconds = 0.0;

        {
            const auto heapBefore = liveHeapBytes();
            model::Score score { juce::ValueTree (ids::SCORE) };
            const auto start = std::chrono::steady_clock::now();
            StructuredTextReader reader (text);
            HostScoreLoader loader (reader, score);

            if (! loader.load (HostScoreLoader::fullLoad, transport, styles))
                state.SkipWithError (loader.getLastError().toRawUTF8());

            seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

            if (scoreBytes != nullptr)
                *scoreBytes = liveHeapBytes() - heapBefore;

            benchmark::DoNotOptimize (score.getTree());
        }

        mergeFreedBlocks();
        return seconds;
    };

    const auto firstLoadSeconds = secondsToLoad (nullptr);
    double totalSeconds = 0.0;
    double totalScanSeconds = 0.0;
    size_t scoreBytes = 0;

    for (auto _ : state)
    {
        totalScanSeconds += secondsToScan (text);
        totalSeconds += secondsToLoad (&scoreBytes);
    }

    const auto iterations = static_cast<double> (state.iterations());
    const auto seconds = totalSeconds / iterations;
    const auto notes = static_cast<double> (numBars) * numTracks * notesPerTrackBar;

    state.counters["textMB"] = static_cast<double> (text.getNumBytesAsUTF8()) / 1.0e6;
    state.counters["MBps"] = static_cast<double> (text.getNumBytesAsUTF8()) / seconds / 1.0e6;
    state.counters["notesPerSec"] = notes / seconds;
    state.counters["scoreMiB"] = static_cast<double> (scoreBytes) / (1024.0 * 1024.0);
    state.counters["peakRssMiB"] = peakRssMiB();
    // The time column also holds each iteration's scan and the freeing of its score: the
    // load alone is loadMs.
    state.counters["loadMs"] = seconds * 1000.0;
    state.counters["firstLoadMs"] = firstLoadSeconds * 1000.0;
    state.counters["scanMs"] = totalScanSeconds / iterations * 1000.0;
    state.counters["loadOverScan"] = totalSeconds / totalScanSeconds;

    if (const auto scan = scanSecondsByBars.find (numBars); scan != scanSecondsByBars.end())
        state.counters["loadOverScanBench"] = seconds / scan->second;

    if (numBars == 100)
        secondsFor48k = seconds;
    else if (secondsFor48k > 0.0)
        state.counters["timesThe48k"] = seconds / secondsFor48k;
}
// A tempo record of one point per bar, read into a score of that many bars.
void BM_LoadTempoCurve (benchmark::State& state)
{
    const auto numPoints = static_cast<int> (state.range (0));

    model::Score score { juce::ValueTree (ids::SCORE) };
    for (int barId = 1; barId <= numPoints; ++barId)
    {
        score.getOrCreateBar (barId);
        score.setBarLength (barId, barLength);
    }

    juce::MemoryOutputStream out;
    out << "T{96,[";
    for (int barId = 1; barId <= numPoints; ++barId)
        out << (barId > 1 ? "," : "") << "N|" << barId << "|0|" << (80 + barId % 40) << "|J";
    out << "]}";
    const auto text = out.toString();

    for (auto _ : state)
    {
        tempoCurve::clear (score.getTempoCurve());
        StructuredTextReader reader (text);
        HostScoreLoader (reader, score).loadTempoCurve (HostScoreLoader::regionUnchanged);
    }

    state.counters["pointsPerSec"] = benchmark::Counter (static_cast<double> (numPoints), benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

BENCHMARK (BM_LoadTempoCurve)->Arg (400)->Arg (1600)->Unit (benchmark::kMillisecond);

// 100 bars: 48,000 notes; 400 bars: 192,000 notes (with 48,000 controller nodes, 400 tempo
// points). Each load also scans its text side by side (loadOverScan); the scans of their
// own run first so that the loads can report the ratio to them too (loadOverScanBench).
BENCHMARK (BM_ScanHostScoreText)->Arg (100)->Arg (400)->Iterations (5)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_LoadHostScore)->Arg (100)->Arg (400)->Iterations (3)->Unit (benchmark::kMillisecond);
