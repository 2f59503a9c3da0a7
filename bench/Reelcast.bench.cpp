// Reelcast's roll and video export:
// - BM_ReelcastPositionChange: a roll of 10,000 notes on the panel's 570 x 564 port; one
//   playback position change (the highlighter marks the sounding notes, the keyboard reads
//   its lit keys), no paint;
// - BM_ReelcastFullPaint: the same roll painted whole into an image;
// - BM_ReelcastExportFrame: one 640 x 360 export frame of a score of 4 staves and 2,000
//   first-staff notes (60 s): position, paint and the bgr24 copy, no encoder;
// - BM_ReelcastExportVideo: the whole export of that score (62 s with the run-out, 1,860
//   frames) into the real ffmpeg, without audio: frames a second and the growth of the
//   resident memory across the export;
// - BM_ReelcastEncoderAlone: ffmpeg with the same arguments fed the same frames,
//   recorded beforehand into a file: the frames a second the export is measured against.
// Build in Release: cmake -B build-rel -DCMAKE_BUILD_TYPE=Release && tsl_bench --benchmark_filter=Reelcast

#include "platform/EncoderRunner.h"
#include "platform/Paths.h"
#include "tools/reelcast/RclNoteHighlighter.h"
#include "tools/reelcast/RclRollPort.h"
#include "tools/reelcast/RclVideoExporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <string>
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

    // Sorts the samples and takes the nearest rank for each fraction. With 1,000 samples p95 is
    // index 949 (0.95 * 999 + 0.5, cut to a whole number) and p50 is index 500. With no samples
    // the counters are 0, and the test for that comes before size() - 1, which would wrap round.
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
        // In milliseconds: bar 3 (i = 2) starts at 4000.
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
                // Each bar starts three names further on, so neighbouring bars differ: the first
                // starts on G4, the second on C5, the third on F#5. The pattern repeats after
                // eight bars.
                const auto pitch = music::Pitch::fromName (names[(b * 3 + n) % 8]);
                juce::ValueTree note (ids::NOTE);
                note.setProperty (ids::barNumber, b + 1, nullptr);
                // Multiplying before dividing keeps rounding from adding up along the bar. With 67
                // notes the second starts at 15 (1024 / 67, cut) and the last at 1008; with a
                // length of 15 that one ends at 1023, still inside the bar.
                note.setProperty (ids::position, n * barLength / count, nullptr);
                note.setProperty (ids::duration, barLength / count, nullptr);
                // Seven diatonic steps are an octave, so each further staff lies one octave lower.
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

// A score with the roll that shows it and the highlighter that follows it, sized for one
// benchmark. Callers move the playback position through setPosition and then read or paint the
// port.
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

    // Turns a tick count from the start of the score into a bar and a position in it, and writes
    // both to the score's playback state. Neither the port nor the highlighter is called here:
    // they learn of the change through the score.
    void setPosition (int globalTicks)
    {
        const auto place = score.getBarAndPos (globalTicks);
        rcl::PlaybackState playback (score.getPlaybackState());
        playback.setBar (place.bar);
        playback.setPos (place.pos);
    }

    // The order of the members matters: JUCE is up before anything else is built and goes down
    // last, and the port and highlighter are destroyed before the view and score they were made
    // from.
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
        // A quarter lasts 256 ticks, so with steps of 17 the sounding note changes about every
        // fifteenth iteration and the others stay within a note. The 1,000 iterations cover 17,000
        // ticks, far from the wrap at 2,560,000.
        ticks = (ticks + 17) % (2500 * barLength);
        times.start();
        bench.setPosition (ticks);
        // The keys are read inside the timed span, and DoNotOptimize keeps the compiler from
        // dropping the read.
        benchmark::DoNotOptimize (bench.port->getKeyboard().getLitKeys().size());
        times.stop();
    }
    times.report (state);
}
BENCHMARK (BM_ReelcastPositionChange)->Unit (benchmark::kMillisecond)->Iterations (1000);

void BM_ReelcastFullPaint (benchmark::State& state)
{
    RollBench bench (2500, 1, 4, 570, 564);
    // A software image keeps its pixels in main memory, so painting is done by the CPU and needs
    // no window.
    juce::Image image (juce::Image::RGB, 570, 564, false, juce::SoftwareImageType());
    IterationTimes times;
    auto ticks = 0;
    for (auto _ : state)
    {
        ticks = (ticks + 1000) % (2500 * barLength);
        // The position is set before the clock starts, so only the paint is timed. Steps of 1,000
        // ticks, nearly a bar, put other notes in view each time.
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
    // Three bytes per pixel with no gaps between rows: 691,200 bytes.
    std::vector<juce::uint8> frame (640 * 360 * 3);
    IterationTimes times;
    auto i = 0;
    for (auto _ : state)
    {
        times.start();
        // Frame i stands for i / 30 seconds, so frame 45 is at 1500 ms. A time for which the score
        // gives no tick falls back to 0.
        const auto ticks = bench.score.msToTicks (static_cast<float> (i++ % 1860 * 1000.0 / 30.0)).value_or (0.0f);
        bench.setPosition (static_cast<int> (ticks));
        {
            // The inner scope ends the graphics context before the pixels are read below.
            juce::Graphics g (image);
            bench.port->paintEntireComponent (g, true);
        }
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        // Copied row by row because an image may pad its lines, while the frame has to be
        // contiguous.
        for (auto y = 0; y < 360; ++y)
            std::memcpy (frame.data() + y * 640 * 3, pixels.getLinePointer (y), 640 * 3);
        benchmark::DoNotOptimize (frame.data());
        times.stop();
    }
    times.report (state);
}
// 1,860 iterations go once through the 62 seconds at 30 frames a second.
BENCHMARK (BM_ReelcastExportFrame)->Unit (benchmark::kMillisecond)->Iterations (1860);

//==============================================================================
constexpr int exportBars = 30;
constexpr int exportStaves = 4;
// Over 30 bars this makes 2,010 notes on the first staff.
constexpr int exportNotesPerBar = 67;
// The score's 60 s and the two seconds of run-out the program adds.
constexpr int exportDurationMs = 62000;

// The resident memory of this process (VmRSS), in megabytes.
double residentMegabytes()
{
    // The line gives the size in kB after its six-character label; stod skips the blanks and stops
    // at the unit, so 204800 kB becomes 200. Where there is no such file or line, the result is 0.
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stod (line.substr (6)) / 1024.0;
    return 0.0;
}

// Points the program's folders at a temporary tree for the benchmark's lifetime; the
// videos go into its "Videos".
struct ScopedExportTree
{
    ScopedExportTree()
        : previous (platform::getPaths())
    {
        root.createDirectory();
        platform::setPaths (platform::Paths (root.getChildFile ("bin")));
    }

    ~ScopedExportTree()
    {
        // The paths are restored first, so that they don't point into a tree that is being
        // deleted.
        platform::setPaths (previous);
        root.deleteRecursively();
    }

    platform::Paths previous;
    // Picks a name not yet in use, so a folder left by another run is neither reused nor deleted.
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tsl-reelcast-bench", "");
};

void BM_ReelcastExportVideo (benchmark::State& state)
{
    if (! RclVideoExporter::findEncoder().has_value())
        return state.SkipWithError ("ffmpeg is not installed");

    ScopedExportTree tree;
    for (auto _ : state)
    {
        RollBench bench (exportBars, exportStaves, exportNotesPerBar, RclVideoExporter::frameWidth, RclVideoExporter::frameHeight);
        bench.score.setFileName ("Benchmark.sib");
        // The bench keeps ownership of the port: the empty deleter makes this a mere handle in the
        // type the exporter takes. It is valid only while the bench lives, which is why the
        // exporter is declared later and so destroyed earlier.
        auto roll = std::shared_ptr<juce::Component> (bench.port.get(), [] (juce::Component*) {});

        RclVideoExporter exporter;
        exporter.setDurationMs (exportDurationMs);
        std::promise<juce::String> finished;
        // A promise can be set only once, and a second call would throw, so this relies on
        // onFinished being called once per export.
        exporter.onFinished = [&finished] (const juce::String& error)
        { finished.set_value (error); };

        const auto rssBefore = residentMegabytes();
        const auto begin = std::chrono::steady_clock::now();
        exporter.start (roll, bench.score);
        // Blocks this thread without dispatching messages, so the callback must come from another
        // thread or from within start() itself.
        const auto error = finished.get_future().get();
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - begin).count();
        // Read before stop(), while the exporter may still hold what it allocated. The difference
        // can be negative if memory went back to the system.
        const auto rssAfter = residentMegabytes();
        exporter.stop();

        if (error.isNotEmpty())
            return state.SkipWithError (error.toRawUTF8());
        state.counters["frames"] = exporter.getFramesWritten();
        state.counters["fps"] = exporter.getFramesWritten() / seconds;
        state.counters["rss_growth_mb"] = rssAfter - rssBefore;
    }
}
// Wall-clock time is what counts here: this thread mostly waits, and the encoder is another
// process, so its own CPU time would say little.
BENCHMARK (BM_ReelcastExportVideo)->Unit (benchmark::kSecond)->Iterations (1)->UseRealTime();

void BM_ReelcastEncoderAlone (benchmark::State& state)
{
    const auto encoder = RclVideoExporter::findEncoder();
    if (! encoder.has_value())
        return state.SkipWithError ("ffmpeg is not installed");

    ScopedExportTree tree;
    RclVideoExporter exporter;
    exporter.setDurationMs (exportDurationMs);
    // The count follows from the duration, so the duration must be set first: 62 s at 30 frames a
    // second give 1,860.
    const auto frameCount = exporter.getFrameCount();
    const auto frameBytes = static_cast<size_t> (RclVideoExporter::frameWidth) * RclVideoExporter::frameHeight * 3;

    // The export's frames, rendered as it does, recorded into a file first.
    const auto recording = tree.root.getChildFile ("frames.raw");
    {
        // Rendering happens in its own scope, so the roll is gone and the recording is closed
        // before the encoder is timed. At 691,200 bytes a frame the recording takes about 1.29 GB
        // of the temporary folder.
        RollBench bench (exportBars, exportStaves, exportNotesPerBar, RclVideoExporter::frameWidth, RclVideoExporter::frameHeight);
        juce::Image image (juce::Image::RGB, RclVideoExporter::frameWidth, RclVideoExporter::frameHeight, false, juce::SoftwareImageType());
        std::vector<juce::uint8> frame (frameBytes);
        std::ofstream out (recording.getFullPathName().toStdString(), std::ios::binary);
        for (auto i = 0; i < frameCount; ++i)
        {
            const auto ticks = bench.score.msToTicks (static_cast<float> (i * 1000.0 / RclVideoExporter::fps)).value_or (0.0f);
            bench.setPosition (static_cast<int> (ticks));
            {
                juce::Graphics g (image);
                // The one image is reused and never cleared otherwise, so whatever the roll leaves
                // unpainted would keep pixels of an earlier frame.
                g.fillAll (juce::Colours::black);
                bench.port->paintEntireComponent (g, true);
            }
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
            for (auto y = 0; y < RclVideoExporter::frameHeight; ++y)
                std::memcpy (frame.data() + static_cast<size_t> (y) * RclVideoExporter::frameWidth * 3, pixels.getLinePointer (y),
                             static_cast<size_t> (RclVideoExporter::frameWidth) * 3);
            out.write (reinterpret_cast<const char*> (frame.data()), static_cast<std::streamsize> (frame.size()));
        }
        // A stream that has failed stays failed, so the loop doesn't need to test after each
        // frame.
        if (! out)
            return state.SkipWithError ("the frames could not be recorded");
    }

    const auto output = tree.root.getChildFile ("alone.mp4");
    const auto arguments = exporter.getEncoderArguments (*encoder, RclVideoExporter::frameWidth, RclVideoExporter::frameHeight, output);
    std::vector<char> frame (frameBytes);
    for (auto _ : state)
    {
        // Opened anew in each iteration, so that reading starts at the first frame.
        std::ifstream in (recording.getFullPathName().toStdString(), std::ios::binary);
        const auto begin = std::chrono::steady_clock::now();
        auto process = platform::getEncoderRunner().start (arguments);
        if (process == nullptr)
            return state.SkipWithError ("ffmpeg could not be started");
        auto frames = 0;
        // Stops at the full count, at a short read or when the encoder takes no more. The order of
        // the tests means that only whole frames are written, and frames counts only those
        // accepted.
        while (frames < frameCount && in.read (frame.data(), static_cast<std::streamsize> (frame.size())) && process->write (frame.data(), frame.size()))
            ++frames;
        // The encoder reads its input to the end, so closing it must come before the wait, which
        // might otherwise not return. The wait belongs to the timed span, as frames may still be
        // encoding after the last write.
        process->closeInput();
        const auto status = process->waitForExit (-1);
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - begin).count();
        if (status != 0)
            return state.SkipWithError ("ffmpeg failed");
        state.counters["frames"] = frames;
        // The time includes reading the recording from disk but no rendering.
        state.counters["fps"] = frames / seconds;
    }
}
BENCHMARK (BM_ReelcastEncoderAlone)->Unit (benchmark::kSecond)->Iterations (1)->UseRealTime();

} // namespace
