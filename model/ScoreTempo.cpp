#include "model/CurvePoint.h"
#include "model/Score.h"
#include "model/TempoCurve.h"

namespace model
{

// The tempo at a position: the value of the last played point at or before it (the anchor;
// "startLevel" from the first bar held when there is none), moved linearly in global ticks
// towards the first point after the position when that one is a played ramp. A muted point
// neither sets the level nor starts a ramp.
float Score::getTempoAt (const Poser& position) const
{
    const auto curve = getTempoCurve();
    const auto core = tempoCurve::getCore (curve);
    const auto origin = globalPosToPoser (0);

    if (! origin)
        return 0.0f;

    auto level = tempoCurve::getStartLevel (curve);
    auto anchor = *origin;
    std::optional<CurvePoint> next;

    for (const auto& child : core)
    {
        const CurvePoint point (child);

        if (position.isNull() || point.getPoser() > position)
        {
            next = point;
            break;
        }

        if (! point.getMuted())
        {
            level = point.getVal();
            anchor = point.getPoser();
        }
    }

    if (! next || next->getMuted() || next->getReachShape() != CurvePoint::ramp)
        return level;

    // A bar that is not held counts as global tick 0 (a null position included).
    const auto anchorTicks = static_cast<juce::int64> (toGlobalPos (anchor.barId, anchor.pos));
    const auto span = static_cast<juce::int64> (toGlobalPos (next->getBarId(), next->getPos())) - anchorTicks;
    const auto done = static_cast<juce::int64> (toGlobalPos (position.barId, position.pos)) - anchorTicks;

    // A span of 0 can only come from a point or anchor in a bar not held; the ramp then has
    // no length to run over, and the level stays.
    if (done == 0 || span == 0)
        return level;

    return level + (next->getVal() - level) * (static_cast<float> (done) / static_cast<float> (span));
}

} // namespace model
