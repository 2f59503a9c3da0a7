// A left-button drawing drag across an automation lane 1,920 pixels wide whose curve holds
// 2,000 nodes in view. One event is the canvas's drag handler (the node put into the curve,
// the older nodes of the stroke removed, the repaint asked for) followed by the full repaint
// of the lane. BM_AuLane_DrawDragEventAndRepaintedArea paints instead only the area the lane
// asked to repaint, as its window would.

#include "model/AutomationCurve.h"
#include "model/Identifiers.h"
#include "model/Node.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/Transport.h"
#include "tracker/au/AuLane.h"
#include "tracker/timePort/TimePort.h"
#include "support/RepaintedArea.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

namespace
{
constexpr int laneWidth = 1920;
constexpr int laneHeight = 120;
constexpr int nodeCount = 2000;
constexpr int bars = 40;
constexpr int barLength = 1024;

struct DenseCurveLane
{
    DenseCurveLane()
    {
        for (int barId = 1; barId <= bars; ++barId)
        {
            score.getOrCreateBar (barId);
            score.setBarLength (barId, barLength);
        }
        score.setActiveRegionBars (1, bars);

        track = score.getOrCreateTrack (1);
        port.setBounds (0, 0, laneWidth, 200);
        port.setZoomX ((float) laneWidth / (float) (bars * barLength));
        lane = std::make_unique<tracker::au::AuLane> (port, track, 7);
        lane->setBounds (0, 0, laneWidth, laneHeight);
        lane->setCurveColour (juce::Colour (0xff5ba036));
        lane->setTabColour (juce::Colour (0xff75b94e));
        image = juce::Image (juce::Image::ARGB, laneWidth, laneHeight, true, juce::SoftwareImageType());
        refill();
    }

    // nodeCount nodes evenly over every bar, alternating ramps and jumps.
    void refill()
    {
        auto curve = lane->getCurve();
        curve.removeAllChildren (nullptr);
        for (int i = 0; i < nodeCount; ++i)
        {
            const auto globalTicks = i * (bars * barLength) / nodeCount;
            auCurve::createNode (curve, 1 + globalTicks / barLength, globalTicks % barLength, (i * 37) % 128,
                                 i % 2 == 0 ? model::Node::ramp : model::Node::jump);
        }
    }

    juce::MouseEvent eventAt (int x, int y, bool dragging)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { (float) x, (float) y },
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, lane.get(), lane.get(), now, { 0.0f, 0.0f },
                                 now, 1, dragging);
    }

    void paint()
    {
        juce::Graphics g (image);
        lane->paintEntireComponent (g, true);
    }

    void paint (const juce::RectangleList<int>& area)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (area);
        lane->paintEntireComponent (g, true);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    model::Score score { juce::ValueTree (ids::SCORE) };
    model::Transport transport;
    tracker::timePort::TimePort port { score, transport, juce::ValueTree ("TRACKER") };
    juce::ValueTree track;
    std::unique_ptr<tracker::au::AuLane> lane;
    juce::Image image;
};

DenseCurveLane& getLane()
{
    static DenseCurveLane lane;
    return lane;
}

// The stroke moves a few pixels per event across a stretch of the lane, so that each event
// puts a node and removes the older ones it passed over; the curve is filled again (outside
// the timing) before it has lost a tenth of its nodes.
void BM_AuLane_DrawDragEventAndPaint (benchmark::State& state)
{
    auto& dense = getLane();
    dense.refill();
    dense.lane->mouseDown (dense.eventAt (0, laneHeight / 2, false));
    juce::int64 step = 0;

    for (auto _ : state)
    {
        const auto x = (int) ((step * 3) % laneWidth);
        dense.lane->mouseDrag (dense.eventAt (x, (int) (step % laneHeight), true));
        dense.paint();
        ++step;

        if (dense.lane->getCurve().getNumChildren() < nodeCount * 9 / 10 || x + 3 >= laneWidth)
        {
            state.PauseTiming();
            dense.refill();
            state.ResumeTiming();
        }
    }

    state.counters["nodes"] = (double) dense.lane->getCurve().getNumChildren();
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_AuLane_DrawDragEventAndPaint)->Unit (benchmark::kMillisecond);

void BM_AuLane_DrawDragEventAndRepaintedArea (benchmark::State& state)
{
    auto& dense = getLane();
    dense.refill();
    // Repaints reach a component's cached image only while it is visible.
    dense.lane->setVisible (true);
    auto* recorder = new tsl::test::RepaintedArea (*dense.lane);
    dense.lane->setCachedComponentImage (recorder);
    dense.lane->mouseDown (dense.eventAt (0, laneHeight / 2, false));
    recorder->take();
    juce::int64 step = 0;
    juce::int64 pixelsPainted = 0;

    for (auto _ : state)
    {
        const auto x = (int) ((step * 3) % laneWidth);
        dense.lane->mouseDrag (dense.eventAt (x, (int) (step % laneHeight), true));
        const auto area = recorder->take();
        dense.paint (area);
        for (const auto& r : area)
            pixelsPainted += (juce::int64) r.getWidth() * r.getHeight();
        ++step;

        if (dense.lane->getCurve().getNumChildren() < nodeCount * 9 / 10 || x + 3 >= laneWidth)
        {
            state.PauseTiming();
            dense.refill();
            recorder->take();
            state.ResumeTiming();
        }
    }

    dense.lane->setCachedComponentImage (nullptr);
    dense.lane->setVisible (false);
    state.counters["nodes"] = (double) dense.lane->getCurve().getNumChildren();
    state.counters["pixelsPerEvent"] = (double) pixelsPainted / (double) juce::jmax<juce::int64> (1, step);
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_AuLane_DrawDragEventAndRepaintedArea)->Unit (benchmark::kMillisecond);

void BM_AuLane_FullPaint (benchmark::State& state)
{
    auto& dense = getLane();
    dense.refill();

    for (auto _ : state)
        dense.paint();

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_AuLane_FullPaint)->Unit (benchmark::kMillisecond);

} // namespace
