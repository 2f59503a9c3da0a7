/*
 * Draws one controller's automation curve and turns mouse strokes into edits of it. Drawing puts
 * nodes into the curve at once and widens a pending edit, which finishEdit sends when the button
 * comes up; erasing works likewise with its own message. Between strokes, hovering picks the node
 * near the pointer and moves the tag there, and a press on the tag opens a panel whose commit ends
 * in the same finishEdit. Painting walks the curve afresh, with the port turning bar positions
 * into pixels, and gathers lines, markers and fill into paths before drawing them.
 */
#include "tracker/au/AuLane.h"

#include "comm/Comm.h"
#include "gui/Cursors.h"
#include "gui/DesktopAccess.h"
#include "model/AutomationCurve.h"
#include "model/Bar.h"
#include "model/Identifiers.h"
#include "model/Node.h"
#include "model/Rounding.h"
#include "model/Score.h"
#include "model/Track.h"
#include "products/AppBridge.h"
#include "tracker/au/NodePanel.h"
#include "tracker/timePort/ITimePort.h"

#include <cmath>
#include <limits>

namespace tracker::au
{
namespace
{
constexpr int drawingCursor = 4;
constexpr int eraserCursor = 6;
constexpr int pointingHandCursor = 8;
// Without Shift, drawn nodes fall on sixteenth notes.
constexpr int drawStepTicks = 64;
// Past this many pixels beside an area a node's marker, halo and lines no longer reach it.
constexpr float cutMargin = 8.0f;

const juce::Colour eraseRangeColour { 0xffcccccc };
const juce::Colour eraserTrailColour { 0xffbbbbbb };
const juce::Colour barLineColour { 0xff666666 };
const juce::Colour beatLineColour { 0x33000000 };

// Each of red, green and blue moved towards white, keeping (1 - amount) of its distance.
juce::Colour lightened (juce::Colour colour, double keep)
{
    // Here keep is the share of the distance to white that remains: with 0.8333333 a channel of 0
    // becomes 42, the fraction being dropped, and one of 255 stays as it is.
    const auto towardsWhite = [keep] (juce::uint8 c)
    { return (juce::uint8) (int) (255.0 - (255.0 - (double) c) * keep); };
    return juce::Colour (towardsWhite (colour.getRed()), towardsWhite (colour.getGreen()),
                         towardsWhite (colour.getBlue()), colour.getAlpha());
}
} // namespace

AuLane::AuLane (timePort::ITimePort& timePort, juce::ValueTree trackToUse, int controlIdToUse)
    : TimeCanvas1 (timePort)
    , port (timePort)
    , track (std::move (trackToUse))
    , controlId ((juce::int8) controlIdToUse)
    , tabId (controlIdToUse)
    , eraseMessage (track)
    , tag (timePort, *this)
{
    curve = model::Track (track).getOrCreateCurve (controlId);
    tag.setShown (false);
    // The tag is a member, so the root merely refers to it and the destructor has to take it out
    // again.
    getRoot().addChild (&tag);
    tag.onEvent = [this] (Tag::Event event)
    { handleTagEvent (event); };
}

AuLane::~AuLane()
{
    // The panel's callbacks capture this lane, so the panel has to go before the lane does.
    if (panel != nullptr)
    {
        panel->close();
        panel.reset();
    }

    hoveredNode.removeListener (this);
    getRoot().removeChild (&tag);
}

void AuLane::setTabColour (juce::Colour colour)
{
    tabColour = colour;
}

void AuLane::setCurveColour (juce::Colour colour)
{
    curveColour = colour;
    tag.setColour (colour.getARGB());
}

//==============================================================================
float AuLane::valueToY (int value) const
{
    // 127 lies at the top margin and 0 a full scale height below it; yToValue is the inverse.
    return margin + (1.0f - (float) value / 127.0f) * getScaleHeight();
}

int AuLane::yToValue (float y) const
{
    const auto scale = (double) getScaleHeight();

    // A lane without height has no scale to divide by, so the result is one of the two extremes.
    if (scale <= 0.0)
        return y <= margin ? 127 : 0;

    // With a scale of 254 pixels, a y 100 pixels below the margin gives r = 50 and so the value
    // 77. The clamp below lets a drag beyond the lane's edges stay at 127 or 0.
    const auto r = utils::roundHalfToEvenToInt (((double) y - (double) margin) / scale * 127.0);
    return juce::jlimit (0, 127, 127 - r);
}

bool AuLane::isBipolar() const noexcept
{
    // For these ids 64 counts as the centre: the fill starts from the middle of the lane, a dashed
    // centre line is drawn, nodes at 64 get a halo and the tag shows signed values.
    return controlId == -2 || controlId == 8 || controlId == 10;
}

int AuLane::getBaselineY() const
{
    const auto height = (int) laneHeight;
    return isBipolar() ? height / 2 : height;
}

void AuLane::resized()
{
    // getBaselineY reads this stored height, so it has to follow every resize.
    laneHeight = (float) getHeight();
}

//==============================================================================
void AuLane::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto& from = eraseMessage.getFrom();
    const auto& to = eraseMessage.getTo();

    // The range shows during an erase stroke: eraseAt widens it and a reset of the message takes
    // it away.
    if (! from.isNull() && ! to.isNull())
    {
        const auto x1 = utils::roundHalfToEvenToInt (port.poserToX (from));
        const auto x2 = utils::roundHalfToEvenToInt (port.poserToX (to));
        g.setColour (eraseRangeColour);
        g.fillRect (x1, 0, juce::jmax (0, x2 - x1), height);
    }

    g.setColour (eraserTrailColour);
    for (const auto& point : eraserTrail)
        g.fillEllipse ((float) (point.x - 8), (float) (point.y - 8), 16.0f, 16.0f);

    if (auto* score = port.getScore())
    {
        for (const auto& barTree : score->getBarList())
        {
            const model::Bar bar (barTree);
            // Rounded to a whole pixel, so the 1 pixel line stays sharp.
            const auto x = utils::roundHalfToEvenToInt (port.ticksToX (bar.getGlobalPos()));
            g.setColour (barLineColour);
            g.fillRect (x, 0, 1, height);
            port.paintBeatLines (g, bar, beatLineColour, (float) height, 0.0f);
        }
    }

    if (isBipolar())
        paintCentreLine (g);

    paintCurve (g);
    tag.paint (g);

    // The frame comes last, so neither curve nor tag covers it.
    g.setColour (tabColour);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 3.0f);
}

void AuLane::paintCentreLine (juce::Graphics& g)
{
    const auto y = (float) (getHeight() / 2);
    const float dashes[] = { 2.0f, 2.0f };
    g.setColour (lightened (curveColour, 0.8333333));
    g.drawDashedLine ({ 0.0f, y, (float) getWidth(), y }, dashes, 2, 1.0f);
}

// Works in two passes: the first places each node in pixels, the second turns the nodes that
// matter for the clip into paths. The paths are drawn at the end.
void AuLane::paintCurve (juce::Graphics& g)
{
    auto* score = port.getScore();
    if (score == nullptr)
        return;

    const auto xs = port.getRegionStartX();
    const auto xe = port.getRegionEndX();

    // The narrower clip ends with this function; the tag and the frame, painted afterwards, may
    // reach outside the region.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion ((int) xs, 0, (int) xe - (int) xs, getHeight());
    // The paths are members reused by each paint, so they must start empty.
    fillPath.clear();
    linePath.clear();
    markerPath.clear();
    haloPath.clear();
    // Needed this early because paintOpenEnd draws its dashes straight away, before the paths get
    // their colours below.
    g.setColour (curveColour);

    const auto bipolar = isBipolar();
    const auto yb = (float) getBaselineY();

    placedNodes.clear();
    auto ascending = true;

    for (const auto& nodeTree : curve)
    {
        const model::Node node (nodeTree);
        const auto ticks = score->findGlobalPos (node.getBarId(), node.getPos());
        // A node whose bar the score does not know is passed over, and its neighbours are joined
        // directly.
        if (! ticks)
            continue;

        const auto x = port.ticksToX (*ticks);
        const auto value = node.getVal();
        // Turns false for good as soon as one node lies left of the node before it.
        ascending = ascending && (placedNodes.empty() || placedNodes.back().x <= x);
        placedNodes.push_back ({ x, valueToY (value), node.getNodeType(), bipolar && value == 64 });
    }

    // Only the nodes that can reach the clip go into the paths: a path begins at the last
    // node well left of the clip and ends at the first node well right of it. What is left
    // out lies wholly beside the clip, where the renderer pins every edge to the clip's side,
    // so the pixels inside are those of the whole curve. That holds while the nodes go left
    // to right, which they do unless the host sent a bar of negative length.
    const auto clip = g.getClipBounds();
    // Infinite limits switch the cutting off, since no node's x can reach them.
    const auto cutLeft = ascending ? (float) clip.getX() - cutMargin : -std::numeric_limits<float>::infinity();
    const auto cutRight = ascending ? (float) clip.getRight() + cutMargin : std::numeric_limits<float>::infinity();

    bool placed = false, cutAfter = false;
    const NodeOnLane* startBefore = nullptr;
    float previousX = 0.0f, previousY = 0.0f;

    const auto startAt = [&] (const NodeOnLane& node)
    {
        // The fill starts on the baseline under the node, so that closing it later gives a
        // straight left side.
        fillPath.startNewSubPath (node.x, yb);
        fillPath.lineTo (node.x, node.y);
        placed = true;
        previousX = node.x;
        previousY = node.y;
    };

    // With a clip from 100 to 200 the limits are 92 and 208. Of nodes at 10, 50, 120, 230 and 300,
    // the one at 50 is remembered last as startBefore, the path runs from it through 120 to 230,
    // and the loop stops there without looking at 300.
    for (const auto& node : placedNodes)
    {
        // Called before any cutting, as the marker does its own test against the clip.
        paintNodeMarker (g, node.x, node.y, node.type, node.centred);

        if (! placed)
        {
            if (node.x <= cutLeft)
            {
                startBefore = &node;
                continue;
            }

            if (startBefore != nullptr)
            {
                startAt (*startBefore);
                // The shape of a segment is set by the type of the node at its right end.
                paintSegment (g, previousX, previousY, node.x, node.y, node.type);
            }
            else
            {
                paintLeftWingTo (g, node.x, node.y, node.type);
                // The path is still empty when there is no left wing; the fill then begins under
                // this first node.
                if (fillPath.isEmpty())
                    fillPath.startNewSubPath (node.x, yb);
                fillPath.lineTo (node.x, node.y);
                placed = true;
            }
        }
        else
        {
            paintSegment (g, previousX, previousY, node.x, node.y, node.type);
        }

        previousX = node.x;
        previousY = node.y;

        if (node.x >= cutRight)
        {
            cutAfter = true;
            break;
        }
    }

    // Every node lies left of the clip: the curve goes on from the last one.
    if (! placed && startBefore != nullptr)
        startAt (*startBefore);

    // After a cut the curve already ends right of the clip, so no right wing is needed. Without a
    // single placed node the wings alone make up the curve.
    if (! placed)
        paintWingsOnly (g);
    else if (! cutAfter)
        paintRightWingFrom (g, previousX, previousY);

    // The markers and lines are gathered and drawn once each: a curve may hold thousands of
    // nodes, and the shapes all share the curve colour, so the order they are drawn in does
    // not show.
    if (! haloPath.isEmpty())
    {
        g.setColour (curveColour.withAlpha ((juce::uint8) 0x4c));
        g.fillPath (haloPath);
    }
    g.setColour (curveColour);
    g.fillPath (markerPath);
    g.strokePath (linePath, juce::PathStrokeType (2.0f, juce::PathStrokeType::beveled, juce::PathStrokeType::butt));

    if (! fillPath.isEmpty())
    {
        // Drops from the curve's last point to the baseline; closing then runs back along the
        // baseline to the start.
        const auto end = fillPath.getCurrentPosition();
        fillPath.lineTo (end.x, yb);
        fillPath.closeSubPath();

        if (! g.isClipEmpty())
        {
            g.setColour (curveColour.withAlpha ((juce::uint8) 0x33));
            g.fillPath (fillPath);
        }
    }
}

// Collects a square for a jump node and a circle for a ramp node; other types get no marker. The
// test uses the halo's 12 pixel box, the largest shape added here.
void AuLane::paintNodeMarker (juce::Graphics& g, float x, float y, int type, bool centred)
{
    if (type != model::Node::jump && type != model::Node::ramp)
        return;

    // Markers wholly outside the area being painted are left out.
    if (! g.getClipBounds().toFloat().intersects (juce::Rectangle<float> (x - 6.0f, y - 6.0f, 12.0f, 12.0f)))
        return;

    const auto shape = [type] (juce::Path& path, juce::Rectangle<float> area)
    {
        if (type == model::Node::jump)
            path.addRectangle (area);
        else
            path.addEllipse (area);
    };

    if (centred)
        shape (haloPath, { x - 6.0f, y - 6.0f, 12.0f, 12.0f });

    shape (markerPath, { x - 3.0f, y - 3.0f, 6.0f, 6.0f });
}

void AuLane::addLine (float x1, float y1, float x2, float y2)
{
    // Carries on the current line when it ends exactly at the new start, so joined segments are
    // stroked as one with proper corners. An empty path is tested separately, because its current
    // position could equal the start by chance.
    if (linePath.isEmpty() || linePath.getCurrentPosition() != juce::Point<float> (x1, y1))
        linePath.startNewSubPath (x1, y1);

    linePath.lineTo (x2, y2);
}

// A jump holds the old value up to x2 and then steps: from (10, 40) to (30, 20) it passes through
// (30, 40). A ramp goes there directly. Other types add nothing. Line and fill get the same
// points, so their edges agree.
void AuLane::paintSegment (juce::Graphics&, float x1, float y1, float x2, float y2, int type)
{
    if (type == model::Node::jump)
    {
        addLine (x1, y1, x2, y1);
        fillPath.lineTo (x2, y1);
        addLine (x2, y1, x2, y2);
        fillPath.lineTo (x2, y2);
    }
    else if (type == model::Node::ramp)
    {
        addLine (x1, y1, x2, y2);
        fillPath.lineTo (x2, y2);
    }
}

// A wing is the curve's neighbour outside the region, stored as a distance in ticks from the
// region's edge. Callers must come with an empty fill path, since this one starts it.
void AuLane::paintLeftWingTo (juce::Graphics& g, float x, float y, int type)
{
    const auto wing = model::Track (track).findLeftWingNode (controlId);
    if (! wing)
        return;

    // With the region starting at x = 100 and a distance worth 40 pixels, the wing lies at 60; the
    // clip hides the part left of 100.
    const auto wingX = port.getRegionStartX() - port.ticksToWidth (wing->getDist());
    const auto wingY = valueToY (wing->getVal());
    fillPath.startNewSubPath (wingX, (float) getBaselineY());
    fillPath.lineTo (wingX, wingY);
    paintSegment (g, wingX, wingY, x, y, type);
}

void AuLane::paintRightWingFrom (juce::Graphics& g, float x, float y)
{
    const auto wing = model::Track (track).findRightWingNode (controlId);
    if (! wing)
    {
        paintOpenEnd (g, x, y);
        return;
    }

    const auto wingX = port.getRegionEndX() + port.ticksToWidth (wing->getDist());
    const auto wingY = valueToY (wing->getVal());
    paintSegment (g, x, y, wingX, wingY, wing->getNodeType());
    // For jumps and ramps the fill is already there; for other types, where paintSegment adds
    // nothing, this still takes it to the wing.
    fillPath.lineTo (wingX, wingY);
}

// With nothing to the right, the last value is held in dashes to the lane's right side, and the
// fill follows it.
void AuLane::paintOpenEnd (juce::Graphics& g, float x, float y)
{
    const float dashes[] = { 7.0f, 4.0f };
    const auto right = (float) getWidth();
    g.drawDashedLine ({ x, y, right, y }, dashes, 2, 1.0f);
    fillPath.lineTo (right, y);
}

// A region without nodes can still be crossed by the curve: it then runs from the left wing to the
// right one, or on as an open end. Without a left wing there is no value to start from and nothing
// is drawn.
void AuLane::paintWingsOnly (juce::Graphics& g)
{
    const auto wing = model::Track (track).findLeftWingNode (controlId);
    if (! wing)
        return;

    const auto wingX = port.getRegionStartX() - port.ticksToWidth (wing->getDist());
    const auto wingY = valueToY (wing->getVal());
    fillPath.startNewSubPath (wingX, (float) getBaselineY());
    fillPath.lineTo (wingX, wingY);
    paintRightWingFrom (g, wingX, wingY);
}

//==============================================================================
juce::String AuLane::getTagText (int value) const
{
    if (! isBipolar())
        return juce::String (value);

    // 70 reads "+6", 64 reads "0" and 50 reads "-14"; the minus sign comes with the number itself.
    const auto relative = value - 64;
    return relative > 0 ? "+" + juce::String (relative) : juce::String (relative);
}

void AuLane::setHoveredNode (const juce::ValueTree& node)
{
    // The listener moves along with the node, so later changes of the old one no longer reach the
    // tag.
    hoveredNode.removeListener (this);
    hoveredNode = node;
    hoveredNode.addListener (this);
    updateTag();
    tag.setShown (true);

    // During a drawing step drawAt repaints just the touched stretch; a full repaint here would
    // undo that saving.
    if (! inDrawingStep)
        repaint();
}

void AuLane::updateTag()
{
    if (! hoveredNode.isValid())
        return;

    const model::Node node (hoveredNode);
    const auto value = node.getVal();
    tag.setPoser (model::Poser (node.getBarId(), node.getPos()));
    // The distance from the top of the scale, without the margin that valueToY adds: with 254
    // pixels of scale a value of 77 gives 100.
    tag.setY (((float) getHeight() - 2.0f * margin) * (float) (127 - value) / 127.0f);
    tag.setLabel (getTagText (value));

    if (! inDrawingStep)
        repaint();
}

void AuLane::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    // Keeps the tag at its node when the value or position changes, whoever changes it.
    if (tree == hoveredNode)
        updateTag();
}

// Looks for the nearest node on either side of the pointer, within half a tag's width. If neither
// side has one, the node hovered before stays.
void AuLane::hover (int x)
{
    auto* score = port.getScore();
    const auto p = port.xToPosition ((float) x);

    if (score == nullptr || ! p)
        return;

    // Rounded up, so a node right at the tag's edge still counts. The window is worked out in
    // positions because it may reach into a neighbouring bar, which normalizePoser resolves.
    const auto half = (int) std::ceil (port.widthToTicks (tag.getWidth()) * 0.5f);
    const auto windowStart = score->normalizePoser (p->barId, p->pos - half);
    const auto windowEnd = score->normalizePoser (p->barId, p->pos + half);

    auto before = auCurve::findNodeAtOrBefore (curve, *p);
    auto after = auCurve::findNodeAtOrAfter (curve, *p);

    // A node on the window's edge is kept; if the edge has no valid position the candidate is
    // dropped.
    if (before && ! (windowStart && ! (before->getPoser() < *windowStart)))
        before.reset();
    if (after && ! (windowEnd && ! (after->getPoser() > *windowEnd)))
        after.reset();

    // Positions are relative to their bars, so distances can be compared only after conversion to
    // global ticks.
    const auto global = [score] (const model::Poser& position)
    { return score->toGlobalPos (position.barId, position.pos); };

    if (before && after)
    {
        const auto here = global (*p);
        // At equal distance the later node wins: with the pointer at 100 and nodes at 90 and 110
        // it is 110, with 91 and 110 it is 91.
        if (here - global (before->getPoser()) < global (after->getPoser()) - here)
            setHoveredNode (before->getTree());
        else
            setHoveredNode (after->getTree());
    }
    else if (before)
    {
        setHoveredNode (before->getTree());
    }
    else if (after)
    {
        setHoveredNode (after->getTree());
    }
}

//==============================================================================
void AuLane::setCursor (int cursorId)
{
    if (auto* cursors = gui::Cursors::getInstance())
        cursors->setCursor (this, cursorId);
}

void AuLane::setMode (int newMode)
{
    mode = newMode;

    if (newMode == drawMode)
    {
        setCursor (drawingCursor);
    }
    else if (newMode == eraseMode)
    {
        // A new erase stroke must not inherit the range of the last one.
        eraseMessage.reset();
        setCursor (eraserCursor);
        tag.setShown (false);
    }
    else if (newMode == overTagMode)
    {
        setCursor (pointingHandCursor);
    }
}

void AuLane::handleTagEvent (Tag::Event event)
{
    switch (event)
    {
        case Tag::mouseEntered:
            setMode (overTagMode);
            repaint();
            break;
        case Tag::mouseExited:
            // Hiding the tag or dragging across it can report an exit in the middle of erasing;
            // that mode has to last until the button comes up.
            if (mode != eraseMode)
                setMode (drawMode);
            repaint();
            break;
        case Tag::leftButtonPressed:
            showNodePanel();
            break;
    }
}

model::Poser AuLane::clampToLastPoser (const model::Poser& position) const
{
    if (auto* score = port.getScore())
    {
        // A stroke dragged past the end of the score piles up on the last position instead of
        // adding nodes beyond it.
        const auto last = score->getLastPoser();
        if (! last.isNull() && position > last)
            return last;
    }

    return position;
}

void AuLane::removeNodesBetween (const model::Poser& a, const model::Poser& b)
{
    // Strokes may run leftwards, so the two positions are put in order first.
    const auto from = a < b ? a : b;
    const auto to = a < b ? b : a;

    for (const auto& node : auCurve::getNodesBetween (curve, from, to))
        auCurve::removeNode (curve, node);
}

void AuLane::includeInPendingEdit (const model::Poser& position)
{
    if (pendingEdit)
        pendingEdit->includePoser (position);
}

// One step of a stroke: puts a node at the pointer and clears the older nodes passed since the
// previous step, so the stroke replaces the curve it sweeps over even when the mouse jumps several
// pixels.
void AuLane::drawAt (int x, int y, juce::ModifierKeys mods)
{
    const auto value = yToValue ((float) y);
    auto p = port.xToPosition ((float) x);

    if (! p || p->barId < 0)
        return;

    auto type = (int) model::Node::jump;
    if (! mods.isShiftDown())
    {
        // Rounds down to the grid: tick 200 becomes 192. With Shift the exact tick is kept and the
        // node is a jump instead of a ramp.
        p->pos -= p->pos % drawStepTicks;
        type = model::Node::ramp;
    }

    const auto position = clampToLastPoser (*p);
    // Taken before the change, because the tag moves with the new node and its old place needs
    // repainting too.
    const auto tagBefore = tag.getBounds();
    const auto previous = lastDrawn;

    {
        // The changes repaint only the stretch of the curve they touch, below.
        const juce::ScopedValueSetter<bool> drawingStep (inDrawingStep, true);
        const auto node = auCurve::putNode (curve, position.barId, position.pos, value, type);

        // Comes after the new node is in, so it relies on getNodesBetween leaving out both end
        // positions. The first step has no previous position and removes nothing.
        if (! lastDrawn.isNull() && lastDrawn != position)
            removeNodesBetween (lastDrawn, position);
        lastDrawn = position;

        includeInPendingEdit (position);
        setHoveredNode (node.getTree());
    }

    // The first step of a stroke has no previous position, so both ends are the new one; otherwise
    // they are the two steps in ascending order.
    const auto from = previous.isNull() || position < previous ? position : previous;
    const auto to = previous.isNull() || previous < position ? position : previous;
    const auto tagAfter = tag.getBounds();
    repaint (getStretchAround (from, to)
                 .getUnion (tagBefore.getSmallestIntegerContainer().expanded (2))
                 .getUnion (tagAfter.getSmallestIntegerContainer().expanded (2)));
}

juce::Rectangle<int> AuLane::getStretchAround (const model::Poser& from, const model::Poser& to) const
{
    // From the last node before the stretch to the first one after it: the segments joining
    // them to the nodes within changed. Without a node before, the left wing's segment
    // changed too; without one after, the curve's end does, out to the lane's right side.
    std::optional<float> left, right;

    for (const auto& nodeTree : curve)
    {
        const model::Node node (nodeTree);
        const auto at = node.getPoser();

        if (at < from)
        {
            // Overwritten by each earlier node, so the closest one before the stretch remains.
            // This and the break below need the curve's nodes in order of position.
            left = port.poserToOptionalX (at);
        }
        else if (to < at)
        {
            right = port.poserToOptionalX (at);
            break;
        }
    }

    // Widened by the margin so that markers and halos are covered: neighbours at 40 and 90 give 32
    // to 98. A neighbour without an x counts as missing and opens that side up to the lane's edge.
    const auto x1 = left ? (int) std::floor (*left - cutMargin) : 0;
    const auto x2 = right ? (int) std::ceil (*right + cutMargin) : getWidth();
    return { x1, 0, juce::jmax (0, x2 - x1), getHeight() };
}

void AuLane::eraseAt (int x, int y)
{
    const auto p = port.xToPosition ((float) x);
    if (! p)
        return;

    // The range grows and does not shrink during a stroke: moving back over erased ground brings
    // no node back. The y coordinate matters for the trail alone.
    eraseMessage.includePoser (*p);

    for (const auto& node : auCurve::getNodesWithin (curve, eraseMessage.getFrom(), eraseMessage.getTo()))
        auCurve::removeNode (curve, node);

    eraserTrail.push_back ({ x, y });
    repaint();
}

// Ends both a stroke and a panel edit. The state is cleared whether or not there was a comm to
// send to, so the next edit starts fresh.
void AuLane::finishEdit()
{
    if (pendingEdit)
    {
        if (auto* comm = products::getComm())
            comm->sendGuestMessage (*pendingEdit);
    }

    pendingEdit.reset();
    drawing = 0;
    lastDrawn = model::Poser::null();
    closeNodePanel();
}

//==============================================================================
void AuLane::onMouseDown (const juce::MouseEvent& event)
{
    // The right button switches to erasing from any mode, even over the tag. A left press in
    // over-tag mode starts nothing here, as the tag reports its own presses.
    if (event.mods.isRightButtonDown())
        setMode (eraseMode);

    if (mode == eraseMode)
    {
        erasing = 1;
        // Has to follow setMode, whose reset clears the message.
        eraseMessage.setControlId (controlId);
        eraserTrail.clear();
        eraseAt (event.x, event.y);
    }
    else if (mode == drawMode && event.mods.isLeftButtonDown())
    {
        if (! pendingEdit)
            pendingEdit.emplace (track, controlId);

        drawing = 1;
        pendingEdit->reset();
        drawAt (event.x, event.y, event.mods);
    }
}

void AuLane::onMouseDrag (const juce::MouseEvent& event)
{
    // The flags tie a drag to a press that started here; without one it changes nothing.
    if (mode == eraseMode && erasing == 1)
        eraseAt (event.x, event.y);
    else if (mode == drawMode && pendingEdit && drawing == 1)
        drawAt (event.x, event.y, event.mods);
}

void AuLane::onMouseUp (const juce::MouseEvent&)
{
    if (mode == eraseMode)
    {
        if (erasing == 1)
        {
            // The message is built from the range before the reset below empties it. The nodes
            // themselves are already gone from the curve.
            comm::guestMessages::GM_EraseCurve message (eraseMessage);
            if (auto* comm = products::getComm())
                comm->sendGuestMessage (message);

            erasing = 0;
            eraseMessage.reset();
            eraserTrail.clear();
            repaint();
        }

        // The right button leads back to drawing even if no erase stroke was running.
        setMode (drawMode);
    }
    else if (mode == drawMode && pendingEdit && drawing == 1)
    {
        finishEdit();
    }
}

void AuLane::onMouseMove (const juce::MouseEvent& event)
{
    // While the panel is open the tag stays with the node being edited.
    if (panel != nullptr && panel->isVisible())
        return;

    hover (event.x);
}

void AuLane::onMouseEnter (const juce::MouseEvent&)
{
    setCursor (drawingCursor);
}

//==============================================================================
void AuLane::showNodePanel()
{
    if (! hoveredNode.isValid())
        return;

    lastDrawn = model::Poser::null();
    tag.setSelected (true);

    // At most one panel exists per lane, so an earlier one goes first.
    closeNodePanel();
    panel = std::make_shared<nodePanel::NodePanel> (model::Node (hoveredNode));

    const auto screen = getScreenPosition();
    const auto box = tag.getBounds();
    const auto panelWidth = (float) panel->getPanelWidth();
    const auto panelHeight = (float) panel->getPanelHeight();
    // Centres the panel over the tag, with a gap of one tag height: a tag at x = 200, 40 wide, and
    // a panel 100 wide give left = 170. With the tag's top at 300, its height 20 and the panel's
    // 60, top is 220.
    const auto left = (float) screen.x + box.getX() + box.getWidth() * 0.5f - panelWidth / 2.0f;
    const auto top = (float) screen.y + box.getY() - box.getHeight() - panelHeight;

    auto& desktop = gui::getDesktopAccess();
    // As a desktop window of its own the panel can extend beyond the lane, which is why the
    // position above is in screen coordinates.
    desktop.addToDesktop (*panel, juce::ComponentPeer::windowHasDropShadow);
    panel->setAlwaysOnTop (true);
    panel->toFront (true);
    panel->setBounds ((int) left, (int) top, (int) panelWidth, (int) panelHeight);
    panel->toFront (true);
    panel->setVisible (true);

    // Only a panel on the screen can take the focus (not one on a test's desktop).
    if (panel->isShowing())
        panel->getValueEditor().grabKeyboardFocus();

    panel->onCommit = [this]
    { onNodePanelCommit(); };
    panel->onOutsidePress = [this]
    { onNodePanelOutsidePress(); };
    repaint();
}

void AuLane::onNodePanelOutsidePress()
{
    if (panel == nullptr)
        return;

    const auto& node = panel->getNode();
    if (! node.getTree().isValid())
        return;

    if (! pendingEdit)
        pendingEdit.emplace (track, controlId);

    // Hides the panel without closing it and notes the node's position in the pending edit;
    // nothing is sent here.
    panel->setVisible (false);
    pendingEdit->includePoser (node.getPoser());
    tag.setSelected (false);
    repaint();
}

// Adds the edited node's position to the pending edit and sends it through finishEdit, which also
// closes the panel. The node reference belongs to that panel, so it must not be used after that
// call.
void AuLane::onNodePanelCommit()
{
    if (panel == nullptr)
        return;

    const auto& node = panel->getNode();
    if (! pendingEdit)
        pendingEdit.emplace (track, controlId);

    if (node.getTree().isValid())
        pendingEdit->includePoser (node.getPoser());

    tag.setSelected (false);
    finishEdit();
}

void AuLane::closeNodePanel()
{
    if (panel == nullptr)
        return;

    // Focus is handed back before the panel closes, so it does not stay on a component about to
    // vanish.
    if (panel->hasKeyboardFocus (true))
        panel->giveAwayKeyboardFocus();

    // Moving the pointer out leaves panel null at once, so a further call during closing returns
    // at the top.
    std::shared_ptr<nodePanel::NodePanel> closing (std::move (panel));
    closing->close();
    // A commit arrives from inside the panel's own callback, so deleting it here would destroy an
    // object still running. The queued call holds a reference until that callback has returned,
    // and does not touch the lane, which may be gone by then.
    juce::MessageManager::callAsync ([closing]() mutable
                                     { closing.reset(); });
}

} // namespace tracker::au
