// A drawing drag across a tempo lane whose curve holds 2,000 points: what one mouse event
// costs, the point drawn into the curve (snapping, chomping, clearing the nodes passed over)
// and the full repaint of the lane with its value labels.

#include "tracker/tempo/TempoLane.h"
#include "model/CurvePoint.h"
#include "model/Identifiers.h"
#include "model/Score.h"
#include "model/TempoCurve.h"
#include "model/TempoState.h"
#include "model/Transport.h"
#include "tracker/tempo/TempoEdits.h"
#include "tracker/timePort/TimePort.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int laneWidth = 1600;
constexpr int laneHeight = 200;
constexpr int pointCount = 2000;
constexpr int bars = 40;
constexpr int barLength = 1024;

struct DenseTempoLane
{
    DenseTempoLane()
    {
        for (int barId = 1; barId <= bars; ++barId)
        {
            score.getOrCreateBar (barId);
            score.setBarLength (barId, barLength);
        }
        score.setActiveRegionBars (1, bars);

        model::setTempoSnapFromText (model::getTempoSnapping (tempo), "off");
        model::setTempoChompMode (tempo, false);
        resetCurve();

        port.setBounds (0, 0, laneWidth, 300);
        port.setZoomX ((float) laneWidth / (float) (bars * barLength));
        lane = std::make_unique<TempoLane> (port, score.getTempoCurve(), tempo);
        lane->setBounds (0, 0, laneWidth, laneHeight);
        image = juce::Image (juce::Image::ARGB, laneWidth, laneHeight, true, juce::SoftwareImageType());
        // The first paint loads the fonts.
        paint();
    }

    // Nodes every 20 ticks with tempi between 40 and 180, a ramp every third.
    void resetCurve()
    {
        auto curve = score.getTempoCurve();
        tempoCurve::clear (curve);
        tempoCurve::setStartLevel (curve, 120.0f);
        auto core = tempoCurve::getCore (curve);

        for (int i = 0; i < pointCount; ++i)
        {
            const auto global = i * (bars * barLength) / pointCount;
            model::CurvePoint point { juce::ValueTree (ids::CURVEPOINT) };
            point.setType (model::CurvePoint::node);
            point.setBarId (1 + global / barLength);
            point.setPos (global % barLength);
            point.setVal ((float) (40 + (i * 37) % 141));
            point.setReachShape (i % 3 == 0 ? model::CurvePoint::ramp : model::CurvePoint::jump);
            point.setMuted (model::CurvePoint::played);
            core.appendChild (point.getTree(), nullptr);
        }
    }

    void paint()
    {
        juce::Graphics g (image);
        lane->paintEntireComponent (g, true);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    model::Score score { juce::ValueTree (ids::SCORE) };
    model::Transport transport;
    juce::ValueTree tempo { ids::TEMPO };
    tracker::timePort::TimePort port { score, transport, juce::ValueTree ("TRACKER") };
    std::unique_ptr<TempoLane> lane;
    juce::Image image;
};

DenseTempoLane& getLane()
{
    static DenseTempoLane lane;
    return lane;
}

// The pointer sweeps the lane right and back, 20 ticks per event.
int sweepTicks (juce::int64 step)
{
    constexpr juce::int64 steps = bars * barLength / 20;
    const auto phase = step % (2 * steps);
    return (int) ((phase < steps ? phase : 2 * steps - 1 - phase) * 20);
}

// One drag event: a drawn point about where a node already is, so that the curve keeps about
// its 2,000 points; then the repaint it asked for.
void BM_TempoLane_DrawingDragEventAndPaint (benchmark::State& state)
{
    auto& dense = getLane();
    dense.resetCurve();
    ActionEditTempoCurve drawing (dense.score, dense.transport, dense.tempo);
    drawing.begin();
    juce::int64 step = 0;

    for (auto _ : state)
    {
        const auto global = sweepTicks (step);
        drawing.addPoint (1 + global / barLength, global % barLength, (float) (60 + step % 100));
        dense.paint();
        ++step;
    }

    state.counters["points"] = (double) tempoCurve::getCore (dense.score.getTempoCurve()).getNumChildren();
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_TempoLane_DrawingDragEventAndPaint)->Unit (benchmark::kMicrosecond);

void BM_TempoLane_FullPaint (benchmark::State& state)
{
    auto& dense = getLane();
    dense.resetCurve();

    for (auto _ : state)
        dense.paint();

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_TempoLane_FullPaint)->Unit (benchmark::kMicrosecond);

} // namespace
