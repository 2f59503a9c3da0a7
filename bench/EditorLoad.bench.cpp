// The editor product loading host score texts of three sizes: "USER_TRIGGER" until the model
// is loaded (the window opens too), and "REFRESH" with the window open. Run under a display;
// a bare X server will do (xvfb-run -a tsl_bench --benchmark_filter=Editor).

#include "hostsim/SampleScore.h"
#include "model/Track.h"
#include "platform/Paths.h"
#include "tracker/Tessarel.h"
#include "tracker/Tracker.h"
#include "tracker/TrackerWin.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace
{
constexpr int barLength = 1024;

struct ScoreSize
{
    int bars, tracks, notes, nodes;
};

const std::map<int, ScoreSize> sizes {
    { 0, { 10, 4, 200, 0 } },          // S
    { 1, { 200, 16, 10000, 2000 } },   // M
    { 2, { 1000, 32, 60000, 20000 } }, // L
};

// How many of a total fall on the k-th of n slots, spread evenly.
int share (int total, int k, int n)
{
    return static_cast<int> (static_cast<juce::int64> (total) * (k + 1) / n - static_cast<juce::int64> (total) * k / n);
}

juce::String makeScoreText (const ScoreSize& size)
{
    juce::MemoryOutputStream out;
    out << "{\"default\",\"Bench Score.sib\"," << size.bars << "," << barLength << ",B[";

    for (int barId = 1; barId <= size.bars; ++barId)
        out << (barId > 1 ? "," : "") << "{" << barId << "," << barId << "," << (barId == 1 ? "4/4" : "") << "," << barLength << "}";

    out << "],{1," << size.bars << "},T{100,[N|1|0|100|J]},[{1,1,0,0,'A'}],S[";

    const auto trackBars = size.bars * size.tracks;
    for (int trackId = 0; trackId < size.tracks; ++trackId)
    {
        out << (trackId > 0 ? "," : "") << "{" << trackId << ",\"Staff " << trackId << "\",\"St." << trackId
            << "\",\"instrument.wind.flute\",F,N,[],[";

        for (int barId = 1; barId <= size.bars; ++barId)
        {
            const auto slot = trackId * size.bars + barId - 1;
            const auto numNotes = share (size.notes, slot, trackBars);
            const auto numNodes = share (size.nodes, slot, trackBars);

            out << (barId > 1 ? "," : "") << "{" << barId << ",[";
            for (int i = 0; i < numNotes; ++i)
            {
                const auto length = barLength / juce::jmax (1, numNotes);
                out << (i > 0 ? "," : "") << "{" << (i + 1) << "," << i * length << "," << length << ",[{" << 48 + (trackId + i) % 40 << ",,,}]}";
            }

            out << "],[";
            for (int i = 0; i < numNodes; ++i)
                out << (i > 0 ? "," : "") << "{" << i * (barLength / juce::jmax (1, numNodes)) << ",\"~C7," << (barId + i) % 128 << "\"}";
            out << "]}";
        }

        out << "],[]}";
    }

    out << "]}";
    return out.toString();
}

const juce::String& scoreTextFor (int sizeIndex)
{
    static std::map<int, juce::String> texts;
    auto& text = texts[sizeIndex];
    if (text.isEmpty())
        text = makeScoreText (sizes.at (sizeIndex));
    return text;
}

// The GUI and a throw-away program tree for the product's state files, for one benchmark.
struct EditorEnvironment
{
    EditorEnvironment()
    {
        root.createDirectory();
        platform::setPaths (platform::Paths (root.getChildFile ("bin")));
    }

    ~EditorEnvironment() { root.deleteRecursively(); }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File root { juce::File::createTempFile ("editor-bench") };
};

void setCounters (benchmark::State& state, const juce::String& text, const ScoreSize& size)
{
    state.counters["textMB"] = static_cast<double> (text.getNumBytesAsUTF8()) / 1.0e6;
    state.counters["notes"] = size.notes;
    state.counters["nodes"] = size.nodes;
}

void BM_EditorUserTrigger (benchmark::State& state)
{
    EditorEnvironment environment;
    const auto sizeIndex = static_cast<int> (state.range (0));
    const auto& text = scoreTextFor (sizeIndex);

    for (auto _ : state)
    {
        state.PauseTiming();
        auto editor = std::make_unique<Tessarel>();
        state.ResumeTiming();

        editor->handleAppMessage ({ comm::appMsgIds::userTrigger, 0, text });

        state.PauseTiming();
        if (editor->getScore().getTrackList().getNumChildren() != sizes.at (sizeIndex).tracks)
            state.SkipWithError ("the score was not loaded");
        editor.reset();
        state.ResumeTiming();
    }

    setCounters (state, text, sizes.at (sizeIndex));
}

void BM_EditorRefreshWithWindowOpen (benchmark::State& state)
{
    EditorEnvironment environment;
    const auto sizeIndex = static_cast<int> (state.range (0));
    const auto& text = scoreTextFor (sizeIndex);

    Tessarel editor;
    editor.handleAppMessage ({ comm::appMsgIds::userTrigger, 0, text });
    if (editor.getTrackerWindow() == nullptr)
        state.SkipWithError ("the window did not open");

    for (auto _ : state)
        editor.handleAppMessage ({ comm::appMsgIds::refresh, 0, text });

    setCounters (state, text, sizes.at (sizeIndex));
}

// The whole editor window at 1920 x 1080 painted into an image, as a full repaint paints it:
// the M score (10,000 notes in 16 tracks) with the velocity lanes (first argument 0) or one
// automation lane (1), and the tempo tray with its helmet, at the smallest horizontal zoom
// (second argument 0) or the largest (1).
void BM_EditorFullRepaint (benchmark::State& state)
{
    EditorEnvironment environment;
    const auto& text = scoreTextFor (1);

    Tessarel editor;
    editor.handleAppMessage ({ comm::appMsgIds::userTrigger, 0, text });
    auto* window = editor.getTrackerWindow();
    if (window == nullptr)
    {
        state.SkipWithError ("the window did not open");
        return;
    }

    window->setBounds (0, 0, 1920, 1080);
    auto& tracker = window->getTracker();

    if (state.range (0) == 0)
        tracker.showVelocityLanes();
    else
        tracker.showAuLane (6);

    tracker.showTempoTray (true);
    tracker.setZoomX (state.range (1) == 0 ? tracker::Tracker::zoomXMin : tracker::Tracker::zoomXMax);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // What is painted is what the budget is for: 10,000 notes, the lanes asked for and the
    // tray on a 1920 x 1080 window.
    int notesInScore = 0;
    for (const auto& track : editor.getScore().getTrackList())
        notesInScore += model::Track (track).getNoteList().getNumChildren();

    const auto& tray = tracker.getTempoTray();
    const auto lanesShown = state.range (0) == 0 ? tracker.isVelConShown() : tracker.getActiveAuLaneId() == 6;

    if (notesInScore != sizes.at (1).notes || ! tray.isShowing() || tray.getHeight() <= 0 || ! lanesShown
        || window->getWidth() != 1920 || window->getHeight() != 1080)
    {
        state.SkipWithError ("the window does not show the score, lanes and tray asked for");
        return;
    }

    juce::Image image (juce::Image::ARGB, window->getWidth(), window->getHeight(), true, juce::SoftwareImageType());
    const auto paint = [&]
    {
        juce::Graphics g (image);
        window->paintEntireComponent (g, true);
    };
    paint();

    for (auto _ : state)
        paint();

    state.counters["notes"] = notesInScore;
    state.counters["trayHeight"] = tray.getHeight();
}

// From a new editor product to its first window painted on the screen: the sample score
// arrives with "USER_TRIGGER", the window opens and its peer paints it.
void BM_EditorStartToFirstPaint (benchmark::State& state)
{
    EditorEnvironment environment;
    const juce::String text (hostsim::sampleScoreText);

    for (auto _ : state)
    {
        auto editor = std::make_unique<Tessarel>();
        editor->handleAppMessage ({ comm::appMsgIds::userTrigger, 0, text });
        auto* window = editor->getTrackerWindow();
        auto* peer = window != nullptr ? window->getPeer() : nullptr;

        if (peer == nullptr)
        {
            state.SkipWithError ("the window did not open");
            break;
        }

        peer->performAnyPendingRepaintsNow();

        state.PauseTiming();
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK (BM_EditorStartToFirstPaint)->Iterations (10)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorFullRepaint)->ArgsProduct ({ { 0, 1 }, { 0, 1 } })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorUserTrigger)->DenseRange (0, 2)->Iterations (3)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorRefreshWithWindowOpen)->DenseRange (0, 2)->Iterations (3)->Unit (benchmark::kMillisecond);
