// Reelcast's roll and video export:
// - BM_ReelcastPositionChange: a roll of 10,000 notes on the panel's 570 x 564 port; one
//   playback position change (the highlighter marks the sounding notes, the keyboard reads
//   its lit keys), no paint;
// - BM_ReelcastFullPaint: the same roll painted whole into an image;
// - BM_ReelcastExportFrame: one 640 x 360 export frame of a score of 4 staves and 2,000
//   first-staff notes (60 s): position, paint and the bgr24 copy, no encoder.
// Build in Release: cmake -B build-rel -DCMAKE_BUILD_TYPE=Release && tsl_bench --benchmark_filter=Reelcast

#include "tools/reelcast/RclNoteHighlighter.h"
#include "tools/reelcast/RclRollPort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace
{
namespace ids = rcl::ids;

// The times of single iterations, reported as percentile counters (milliseconds).
class IterationTimes
{
public:
    void start() { begin = std::chrono::steady_clock::now(); }
    void stop() { times.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - begin).count()); }

    void report (benchmark::State& state)
    {
        std::sort (times.begin(), times.end());
        for (const auto& [name, fraction] : { std::pair { "p50_ms", 0.50 }, std::pair { "p95_ms", 0.95 }, std::pair { "p99_ms", 0.99 } })
            state.counters[name] = times.empty() ? 0.0 : times[std::min (times.size() - 1, static_cast<size_t> (fraction * static_cast<double> (times.size() - 1) + 0.5))];
    }

private:
    std::chrono::steady_clock::time_point begin;
    std::vector<double> times;
};

constexpr int barLength = 1024;

// A score of the given bars (two seconds each, in G) and staves; the first staff has
// notesPerBar eighths to quarters in every bar, the others one whole note a bar.
rcl::Score makeScore (int bars, int staves, int notesPerBar)
{
    rcl::Score score;
    auto barList = score.getBarList();
    for (auto i = 0; i < bars; ++i)
    {
        juce::ValueTree bar (ids::BAR);
        bar.setProperty (ids::barNumber, i + 1, nullptr);
        bar.setProperty (ids::length, barLength, nullptr);
        bar.setProperty (ids::time, i * 2000, nullptr);
        bar.setProperty (ids::keySignature, "G", nullptr);
        barList.appendChild (bar, nullptr);
    }

    static const char* const names[] = { "G4", "A4", "B4", "C5", "D5", "E5", "F#5", "G5" };
    auto staffList = score.getStaffList();
    for (auto s = 0; s < staves; ++s)
    {
        juce::ValueTree staff (ids::STAFF);
        staff.setProperty (ids::staffNum, s + 1, nullptr);
        auto staffBars = rcl::Score::getStaffBarList (staff);
        for (auto b = 0; b < bars; ++b)
        {
            juce::ValueTree staffBar (ids::STAFF_BAR);
            staffBar.setProperty (ids::barNumber, b + 1, nullptr);
            auto notes = rcl::Score::getNoteList (staffBar);
            const auto count = s == 0 ? notesPerBar : 1;
            for (auto n = 0; n < count; ++n)
            {
                const auto pitch = music::Pitch::fromName (names[(b * 3 + n) % 8]);
                juce::ValueTree note (ids::NOTE);
                note.setProperty (ids::barNumber, b + 1, nullptr);
                note.setProperty (ids::position, n * barLength / count, nullptr);
                note.setProperty (ids::duration, barLength / count, nullptr);
                note.setProperty (ids::diatonicPitch, pitch.getDiatonicIndex() - 7 * s, nullptr);
                note.setProperty (ids::accidental, pitch.getAccidental(), nullptr);
                note.setProperty (ids::name, pitch.toString(), nullptr);
                notes.appendChild (note, nullptr);
            }
            rcl::Score::getLyricItemList (staffBar);
            staffBars.appendChild (staffBar, nullptr);
        }
        staffList.appendChild (staff, nullptr);
    }
    return score;
}

struct RollBench
{
    RollBench (int bars, int staves, int notesPerBar, int width, int height)
        : score (makeScore (bars, staves, notesPerBar))
        , view (score)
    {
        view.setHorizontalZoom (0.5);
        port = std::make_unique<RclRollPort> (view);
        port->setSilent (true);
        port->setSize (width, height);
        highlighter = std::make_unique<rcl::ScorePlaybackNoteHighlighter> (score);
    }

    void setPosition (int globalTicks)
    {
        const auto place = score.getBarAndPos (globalTicks);
        rcl::PlaybackState playback (score.getPlaybackState());
        playback.setBar (place.bar);
        playback.setPos (place.pos);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    rcl::Score score;
    rcl::ScoreView view;
    std::unique_ptr<RclRollPort> port;
    std::unique_ptr<rcl::ScorePlaybackNoteHighlighter> highlighter;
};

// 10,000 notes: 2,500 bars of four quarters.
void BM_ReelcastPositionChange (benchmark::State& state)
{
    RollBench bench (2500, 1, 4, 570, 564);
    IterationTimes times;
    auto ticks = 0;
    for (auto _ : state)
    {
        ticks = (ticks + 17) % (2500 * barLength);
        times.start();
        bench.setPosition (ticks);
        benchmark::DoNotOptimize (bench.port->getKeyboard().getLitKeys().size());
        times.stop();
    }
    times.report (state);
}
BENCHMARK (BM_ReelcastPositionChange)->Unit (benchmark::kMillisecond)->Iterations (1000);

void BM_ReelcastFullPaint (benchmark::State& state)
{
    RollBench bench (2500, 1, 4, 570, 564);
    juce::Image image (juce::Image::RGB, 570, 564, false, juce::SoftwareImageType());
    IterationTimes times;
    auto ticks = 0;
    for (auto _ : state)
    {
        ticks = (ticks + 1000) % (2500 * barLength);
        bench.setPosition (ticks);
        times.start();
        juce::Graphics g (image);
        bench.port->paintEntireComponent (g, true);
        times.stop();
    }
    times.report (state);
}
BENCHMARK (BM_ReelcastFullPaint)->Unit (benchmark::kMillisecond)->Iterations (300);

// 60 s at 2 s a bar: 30 bars of 2,000 / 30 notes (about 67 a bar), 4 staves.
void BM_ReelcastExportFrame (benchmark::State& state)
{
    RollBench bench (30, 4, 67, 640, 360);
    juce::Image image (juce::Image::RGB, 640, 360, false, juce::SoftwareImageType());
    std::vector<juce::uint8> frame (640 * 360 * 3);
    IterationTimes times;
    auto i = 0;
    for (auto _ : state)
    {
        times.start();
        const auto ticks = bench.score.msToTicks (static_cast<float> (i++ % 1860 * 1000.0 / 30.0)).value_or (0.0f);
        bench.setPosition (static_cast<int> (ticks));
        {
            juce::Graphics g (image);
            bench.port->paintEntireComponent (g, true);
        }
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        for (auto y = 0; y < 360; ++y)
            std::memcpy (frame.data() + y * 640 * 3, pixels.getLinePointer (y), 640 * 3);
        benchmark::DoNotOptimize (frame.data());
        times.stop();
    }
    times.report (state);
}
BENCHMARK (BM_ReelcastExportFrame)->Unit (benchmark::kMillisecond)->Iterations (1860);

} // namespace
