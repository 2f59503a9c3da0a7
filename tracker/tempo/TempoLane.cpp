/*
 * Paints the score's tempo curve and keeps a label object for tempo marks. The time port turns
 * score positions into x, and the BPM view range, cached from the tempo state, turns tempo into y;
 * paint works both out afresh, so no stored geometry has to follow a new range. The lane listens
 * to two trees: the curve, where added and removed marks make and drop labels, and the tempo
 * state, where the view range is read again. Labels are owned here while the canvas root holds
 * plain pointers to them, so a label leaves the root before it is destroyed.
 */
#include "tracker/tempo/TempoLane.h"

#include "gui/Drawing.h"
#include "gui/Fonts.h"
#include "model/Bar.h"
#include "model/Identifiers.h"
#include "model/Rounding.h"
#include "model/Score.h"
#include "model/TempoCurve.h"
#include "model/TempoState.h"
#include "tracker/timePort/ITimePort.h"

#include <algorithm>

namespace
{
constexpr float markerSize = 6.0f;
constexpr float curveThickness = 2.0f;
constexpr juce::uint8 curveFillAlpha = 0x33;
constexpr int valueLabelFontStyle = 13;
constexpr int tempoLabelFontStyle = 3;
// Typed uint8 so that Colour::withAlpha takes its 0 to 255 form, where 128 is about half; the
// float form expects 0 to 1.
constexpr juce::uint8 mutedAlpha = 128;

bool isCurvePoint (const juce::ValueTree& tree)
{
    return tree.hasType (ids::CURVEPOINT);
}
} // namespace

//==============================================================================
TempoLabel::TempoLabel (tracker::timePort::ITimePort& portToUse, BpmToY bpmToYToUse, model::CurvePoint markToShow)
    : TimeObject (&portToUse)
    , mark (std::move (markToShow))
    , markTree (mark.getTree())
    , bpmToY (std::move (bpmToYToUse))
{
    // The listener goes on markTree, a member that lives as long as the label. It is initialised
    // from mark, so mark must stay declared before it in the class.
    markTree.addListener (this);
}

TempoLabel::~TempoLabel()
{
    markTree.removeListener (this);
}

float TempoLabel::getX() const
{
    return port->positionToX (mark.getBarId(), mark.getPos());
}

float TempoLabel::getWidth() const
{
    // A span from tick 1024 to 3072 is as wide as 2048 ticks. Another point type, no score, a null
    // span end, a position the score cannot find or an end not after the start falls through to
    // defaultWidth.
    if (mark.getType() == model::CurvePoint::mark)
    {
        if (const auto* score = port->getScore())
        {
            const auto spanEnd = mark.getSpanToPoser();
            const auto from = score->findGlobalPos (mark.getBarId(), mark.getPos());
            const auto to = spanEnd.isNull() ? std::nullopt : score->findGlobalPos (spanEnd.barId, spanEnd.pos);

            if (from && to && *to > *from)
                return port->ticksToWidth (*to - *from);
        }
    }

    return defaultWidth;
}

float TempoLabel::getY() const
{
    return bpmToY (mark.getVal());
}

void TempoLabel::paintLabel (juce::Graphics& g, float y) const
{
    const juce::Rectangle<float> box (getX(), y, getWidth(), height);
    const auto muted = mark.getMuted();

    g.setColour (fillColour);
    gui::fillRoundedRectangle (g, box, 1.0f, true, true, true, true);

    g.setColour (muted ? textColour.withAlpha (mutedAlpha) : textColour);
    gui::setFont (g, tempoLabelFontStyle);
    // Clamped because a short span can make the box narrower than its margins: 6 - 8 would give a
    // width of -2.
    const auto inset = juce::Rectangle<float> (box.getX() + 4.0f, box.getY() + 4.0f, juce::jmax (0.0f, box.getWidth() - 8.0f),
                                               juce::jmax (0.0f, box.getHeight() - 8.0f));
    g.drawText (mark.getLabel(), inset, juce::Justification::centredLeft, true);

    g.setColour (muted ? outlineColour.withAlpha (mutedAlpha) : outlineColour);
    gui::drawRoundedRectangle (g, box, 1.0f, 1.0f, true, true, true, true);
}

void TempoLabel::mouseDown (const gui::MouseEvent& event)
{
    if (onMouseDown)
        onMouseDown (event);
}

void TempoLabel::mouseUp (const gui::MouseEvent& event)
{
    if (onMouseUp)
        onMouseUp (event);
}

void TempoLabel::mouseEnter (const gui::MouseEvent& event)
{
    if (onMouseEnter)
        onMouseEnter (event);
}

void TempoLabel::mouseExit (const gui::MouseEvent& event)
{
    if (onMouseExit)
        onMouseExit (event);
}

void TempoLabel::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == markTree && property == ids::muted)
        repaint();
}

//==============================================================================
TempoLane::TempoLane (tracker::timePort::ITimePort& portToUse, juce::ValueTree tempoCurve, juce::ValueTree tempoState)
    : TimeCanvas1 (portToUse)
    , port (portToUse)
    , tempo (std::move (tempoState))
    , curve (std::move (tempoCurve))
{
    curve.addListener (this);

    for (const auto& child : tempoCurve::getCore (curve))
        if (const model::CurvePoint point (child); point.getType() == model::CurvePoint::mark)
            addTempoLabel (point);

    readViewRange();
    tempo.addListener (this);
    // An opaque component has to fill its whole area, as JUCE does not draw what lies behind it;
    // paint does so with fillAll.
    setOpaque (true);
}

TempoLane::~TempoLane()
{
    tempo.removeListener (this);
    curve.removeListener (this);
    // Members are destroyed after this body runs, so the root has to let go of its pointers to the
    // labels and buttons first.
    getRoot().removeAllChildren();
}

float TempoLane::bpmToY (float bpm) const
{
    const auto h = static_cast<float> (getHeight());
    // With a height of 400 and a range of 0 to 200, 120 BPM lies at 2 x (200 - 120) = 160. Values
    // outside the range are not clamped: 220 gives -40. The range is a divisor, so high must
    // differ from low.
    return (h / static_cast<float> (highBpm - lowBpm)) * (static_cast<float> (highBpm) - bpm);
}

float TempoLane::yToBpm (float y) const
{
    const auto h = static_cast<float> (getHeight());
    return static_cast<float> (highBpm) - y / (h / static_cast<float> (highBpm - lowBpm));
}

std::optional<juce::Point<float>> TempoLane::getPointPosition (const model::CurvePoint& point) const
{
    float x = 0.0f;

    switch (point.getType())
    {
        // A wing point holds a distance in ticks from the region's edge, not a bar, so it moves
        // with the region; at distance 0 it lies on the edge.
        case model::CurvePoint::leftWing:
            x = port.getRegionStartX() - port.ticksToWidth (point.getDist());
            break;
        case model::CurvePoint::rightWing:
            x = port.getRegionEndX() + port.ticksToWidth (point.getDist());
            break;
        case model::CurvePoint::node:
        case model::CurvePoint::mark:
        case model::CurvePoint::probe:
        default:
        {
            const auto* score = port.getScore();
            const auto global = score != nullptr ? score->findGlobalPos (point.getBarId(), point.getPos()) : std::nullopt;
            if (! global)
                return std::nullopt;
            x = port.ticksToX (*global);
            break;
        }
    }

    return juce::Point<float> (x, bpmToY (point.getVal()));
}

void TempoLane::addTempoLabel (model::CurvePoint mark)
{
    // The unique_ptr keeps the label's address fixed while the vector grows, which the pointer in
    // the root relies on. The callback captures this, so a label must not outlive the lane.
    auto& label = *tempoLabels.emplace_back (std::make_unique<TempoLabel> (
        port, [this] (float bpm)
        { return bpmToY (bpm); },
        std::move (mark)));
    getRoot().addChild (&label);
    listenToTarget (label);
}

TempoLabel* TempoLane::findTempoLabel (const ToolTarget& target) const
{
    for (const auto& label : tempoLabels)
        if (static_cast<const ToolTarget*> (label.get()) == &target)
            return label.get();
    return nullptr;
}

void TempoLane::addExpandRegionButton (tracker::timePort::TimeObject& button, ToolTarget& target, int side)
{
    // The button comes in twice because the root needs it as a time object and the mouse wiring as
    // a target. Plain pointers are stored, and ownership stays with the caller.
    getRoot().addChild (&button);
    listenToTarget (target);
    expandRegionTargets.push_back ({ &target, side });
}

std::optional<int> TempoLane::findExpandRegionSide (const ToolTarget& target) const
{
    for (const auto& entry : expandRegionTargets)
        if (entry.target == &target)
            return entry.side;
    // Side 0 is a real answer, so callers must test the optional and not the number in it.
    return std::nullopt;
}

void TempoLane::removeTempoLabelOf (const juce::ValueTree& point)
{
    // ValueTree equality compares the shared node, not its contents, so two marks with the same
    // values are told apart.
    const auto found = std::find_if (tempoLabels.begin(), tempoLabels.end(),
                                     [&point] (const auto& label)
                                     { return label->getMark().getTree() == point; });
    if (found == tempoLabels.end())
        return;

    // Erasing destroys the label, so the root drops its pointer first.
    getRoot().removeChild (found->get());
    tempoLabels.erase (found);
}

void TempoLane::readViewRange()
{
    const auto range = model::getTempoBpmViewRange (tempo);
    lowBpm = range.getLow();
    highBpm = range.getHigh();
}

//==============================================================================
void TempoLane::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();

    g.fillAll (juce::Colour (backgroundColour));

    const auto regionStart = juce::jmax (0.0f, port.getRegionStartX());
    const auto regionEnd = juce::jmin (static_cast<float> (width), port.getRegionEndX());
    if (regionEnd > regionStart)
    {
        g.setColour (regionColour);
        g.fillRect (regionStart, 0.0f, regionEnd - regionStart, static_cast<float> (height));
    }

    if (auto* score = port.getScore())
    {
        for (const auto& barTree : score->getBarList())
        {
            const model::Bar bar (barTree);
            const auto x = utils::roundHalfToEvenToInt (port.ticksToX (bar.getGlobalPos()));
            g.setColour (juce::Colour (barLineColour));
            g.fillRect (x, 0, 1, height);
            port.paintBeatLines (g, bar, juce::Colour (beatLineColour), static_cast<float> (height), 0.0f);
        }
    }

    paintCurve (g);
    paintValueLabels (g);

    for (const auto& label : tempoLabels)
        label->paintLabel (g, bpmToY (label->getMark().getVal()));

    if (hintsPainter != nullptr)
        hintsPainter->paintHints (g);

    paintExpander (g, *this, port);
}

void TempoLane::paintCurve (juce::Graphics& g)
{
    const auto h = static_cast<float> (getHeight());
    const auto clipStart = static_cast<int> (port.getRegionStartX());
    const auto clipEnd = static_cast<int> (port.getRegionEndX());

    juce::Graphics::ScopedSaveState saved (g);
    // Wing points lie outside the region, so their segments are cut at its edges and what shows is
    // the part of the ramp or step inside. The saved state lifts the clip again for the value
    // labels.
    g.reduceClipRegion (clipStart, 0, clipEnd - clipStart, getHeight());
    g.setColour (curveColour);

    juce::Point<float> previous (port.getRegionStartX(), bpmToY (tempoCurve::getStartLevel (curve)));
    if (const auto leftWing = tempoCurve::getLeftWingPoint (curve))
        if (const auto at = getPointPosition (*leftWing))
            previous = *at;

    curvePath.clear();
    curvePath.startNewSubPath (previous.x, h);
    curvePath.lineTo (previous);

    const auto segmentTo = [&] (juce::Point<float> to, model::CurvePoint::ReachShape shape)
    {
        // The shape belongs to the point being reached. From (100, 160) to (200, 80), a ramp is
        // one straight line; a jump holds 160 up to the corner (200, 160) and then goes to (200,
        // 80).
        if (shape == model::CurvePoint::ramp)
        {
            g.drawLine ({ previous, to }, curveThickness);
            curvePath.lineTo (to);
        }
        else
        {
            const juce::Point<float> corner (to.x, previous.y);
            g.drawLine ({ previous, corner }, curveThickness);
            g.drawLine ({ corner, to }, curveThickness);
            curvePath.lineTo (corner);
            curvePath.lineTo (to);
        }
        previous = to;
    };

    for (const auto& child : tempoCurve::getCore (curve))
    {
        const model::CurvePoint point (child);
        // A muted point is passed over as if absent: previous stays put, so the next segment
        // starts at the last point drawn.
        if (point.getMuted())
            continue;

        const auto at = getPointPosition (point);
        if (! at)
            continue;

        const auto shape = point.getReachShape();
        if (point.getType() == model::CurvePoint::node || point.getType() == model::CurvePoint::mark)
        {
            const auto marker = juce::Rectangle<float> (markerSize, markerSize).withCentre (*at);
            if (shape == model::CurvePoint::ramp)
                g.fillEllipse (marker);
            else
                g.fillRect (marker);
        }

        segmentTo (*at, shape);
    }

    const auto rightWing = tempoCurve::getRightWingPoint (curve);
    const auto rightWingAt = rightWing ? getPointPosition (*rightWing) : std::nullopt;
    if (rightWingAt)
    {
        segmentTo (*rightWingAt, rightWing->getReachShape());
    }
    else
    {
        // With no right wing the last level is held towards the canvas's right edge, and the clip
        // cuts it at the region's end.
        const juce::Point<float> edge (static_cast<float> (getWidth()), previous.y);
        g.drawLine ({ previous, edge }, curveThickness);
        curvePath.lineTo (edge);
        previous = edge;
    }

    curvePath.lineTo (previous.x, h);
    curvePath.closeSubPath();

    if (! g.isClipEmpty() && ! curvePath.isEmpty())
    {
        g.setColour (curveColour.withAlpha (curveFillAlpha));
        g.fillPath (curvePath);
    }
}

std::vector<TempoLane::ValueLabel> TempoLane::computeValueLabels() const
{
    std::vector<ValueLabel> labels;
    const auto* score = port.getScore();
    if (score == nullptr)
        return labels;

    const auto x0 = juce::jmax (port.getRegionStartX(), 0.0f);
    const auto start = score->globalPosToPoser (static_cast<int> (port.xToTicks (x0)));
    if (! start)
        return labels;

    const auto h = static_cast<float> (getHeight());
    const auto limit = [h] (float y)
    {
        // With a height of 200, -3 becomes 5 and 190 becomes 178. The bottom limit is tested last,
        // so it wins in a canvas less than 27 high.
        y = juce::jmax (5.0f, y);
        return y + 22.0f > h ? h - 22.0f : y;
    };

    const auto startValue = score->getTempoAt (*start);
    labels.push_back ({ { x0 + 2.0f, limit (bpmToY (startValue) - 22.0f), 30.0f, 20.0f }, startValue, true, true });

    for (const auto& child : tempoCurve::getCore (curve))
    {
        const model::CurvePoint point (child);
        if (point.getType() != model::CurvePoint::node)
            continue;

        const auto at = getPointPosition (point);
        if (! at)
            continue;

        const auto value = point.getVal();
        // Compares with the label before, which exists because the start label came first; one
        // that ends up hidden counts too. Going from 120 to 140 puts the box above the point; an
        // equal or lower value hangs below it.
        const auto above = value > labels.back().value;
        const auto y = above ? at->y - 30.0f : limit (at->y);
        labels.push_back ({ { at->x - 20.0f, y, 40.0f, 30.0f }, value, true, false });
    }

    // Only shown labels can hide a later one: with many points most labels are hidden, and
    // the shown ones stay few.
    std::vector<juce::Rectangle<float>> shownAreas { labels.front().area };
    // The first label stays shown. Take boxes at the same height from x 80 to 120, 110 to 150 and
    // 130 to 170: the second is hidden, and the third is shown because a hidden box blocks
    // nothing.
    for (size_t i = 1; i < labels.size(); ++i)
    {
        auto& label = labels[i];
        label.shown = std::none_of (shownAreas.begin(), shownAreas.end(),
                                    [&label] (const auto& area)
                                    { return label.area.intersects (area); });
        if (label.shown)
            shownAreas.push_back (label.area);
    }

    return labels;
}

void TempoLane::paintValueLabels (juce::Graphics& g) const
{
    g.setColour (valueLabelColour);
    g.setFont (gui::getFont (valueLabelFontStyle));

    for (const auto& label : computeValueLabels())
        if (label.shown)
            g.drawText (juce::String (label.value), label.area,
                        label.first ? juce::Justification::centredLeft : juce::Justification::centred, false);
}

//==============================================================================
void TempoLane::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // One callback serves both trees. Of the tempo state's own properties, the view range alone
    // matters to this lane.
    if (tree == tempo)
    {
        if (property == ids::bpmViewRange)
        {
            readViewRange();
            repaint();
        }
        return;
    }

    if (isCurvePoint (tree))
        repaint();
}

void TempoLane::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    if (! isCurvePoint (child))
        return;

    if (const model::CurvePoint point (child); point.getType() == model::CurvePoint::mark)
        addTempoLabel (point);

    repaint();
}

void TempoLane::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int)
{
    if (! isCurvePoint (child))
        return;

    repaint();
    // The node is out of the curve but still valid, so its label can be found by it; a point
    // without a label changes nothing here.
    removeTempoLabelOf (child);
}
