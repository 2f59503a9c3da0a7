// A left-button drag across a dense velocity lane: 2,000 notes in view (chords of four on a
// 1,600-pixel lane). Measures what one mouse event costs: the model update with its repaint
// request, the full repaint of the lane, and both through the canvas's drag handler.

#include "tracker/ve/VelLane.h"
#include "model/Identifiers.h"
#include "model/Note.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/Transport.h"
#include "tracker/timePort/TimePort.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int laneWidth = 1600;
constexpr int laneHeight = 120;
constexpr int noteCount = 2000;
constexpr int bars = 40;
constexpr int barLength = 1024;

// The lane over a score whose one track holds noteCount notes spread over every bar, in view.
struct DenseLane
{
    DenseLane()
    {
        for (int barId = 1; barId <= bars; ++barId)
        {
            score.getOrCreateBar (barId);
            score.setBarLength (barId, barLength);
        }

        model::Track track (score.getOrCreateTrack (1));
        constexpr int chords = noteCount / 4;
        for (int i = 0; i < chords; ++i)
        {
            const auto globalTicks = i * (bars * barLength) / chords;
            const auto barId = 1 + globalTicks / barLength;
            for (int voice = 0; voice < 4; ++voice)
            {
                auto note = track.addNote (barId, globalTicks % barLength, 48 + 4 * voice, 64,
                                           voice == 3 ? model::Note::phantomNote : model::Note::scoreNote);
                note.setVel (80);
                note.setUseSoundVel (voice != 2);
                note.setSoundVel (90);
            }
        }

        port.setBounds (0, 0, laneWidth, 200);
        port.setZoomX ((float) laneWidth / (float) (bars * barLength));
        lane = std::make_unique<tracker::ve::VelLane> (port, track.getTree());
        lane->setBounds (0, 0, laneWidth, laneHeight);
        image = juce::Image (juce::Image::ARGB, laneWidth, laneHeight, true, juce::SoftwareImageType());
    }

    // Velocities from 20 to 127 across the lane, as before any drag: every benchmark starts
    // from the same picture.
    void resetVelocities()
    {
        int i = 0;
        for (const auto& tree : lane->getTrack().getChildWithName (ids::NOTELIST))
        {
            const auto value = 20 + (i++ * 37) % 108;
            model::Note note (tree);
            note.setVel (value);
            note.setSoundVel (value);
        }
    }

    juce::MouseEvent dragAt (int x, int y)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { (float) x, (float) y },
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, lane.get(), lane.get(), now, { 0.0f, 0.0f },
                                 now, 1, true);
    }

    void paint()
    {
        juce::Graphics g (image);
        lane->paintEntireComponent (g, true);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    model::Score score { juce::ValueTree (ids::SCORE) };
    model::Transport transport;
    tracker::timePort::TimePort port { score, transport, juce::ValueTree ("TRACKER") };
    std::unique_ptr<tracker::ve::VelLane> lane;
    juce::Image image;
};

DenseLane& getLane()
{
    static DenseLane lane;
    return lane;
}

// The pointer sweeps the lane left to right and back, one pixel per event.
int sweepX (juce::int64 step)
{
    const auto phase = (int) (step % (2 * laneWidth));
    return phase < laneWidth ? phase : 2 * laneWidth - 1 - phase;
}

void BM_VelLane_ApplyVelocityAt (benchmark::State& state)
{
    auto& dense = getLane();
    dense.resetVelocities();
    juce::int64 step = 0;

    for (auto _ : state)
    {
        dense.lane->applyVelocityAt (sweepX (step), (int) (step % laneHeight));
        ++step;
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_VelLane_ApplyVelocityAt)->Unit (benchmark::kMicrosecond);

void BM_VelLane_FullPaint (benchmark::State& state)
{
    auto& dense = getLane();
    dense.resetVelocities();

    for (auto _ : state)
        dense.paint();

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_VelLane_FullPaint)->Unit (benchmark::kMicrosecond);

// One drag event through the canvas, then the repaint it asked for.
void BM_VelLane_DragEventAndPaint (benchmark::State& state)
{
    auto& dense = getLane();
    dense.resetVelocities();
    juce::int64 step = 0;

    for (auto _ : state)
    {
        dense.lane->mouseDrag (dense.dragAt (sweepX (step), (int) (step % laneHeight)));
        ++step;
        dense.paint();
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_VelLane_DragEventAndPaint)->Unit (benchmark::kMicrosecond);

} // namespace
