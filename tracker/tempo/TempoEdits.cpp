/*
 * Applies tempo edits to the local curve while a gesture runs, then describes the gesture in one
 * text of separated fields. Drawing, erasing and restoring a mark share a pattern: prepare clears
 * what the last use left, the calls made during the gesture change the curve at once and record
 * what they touched, and getArgs builds the text from those records. Drawing and erasing also
 * schedule a delayed transport read after the commit. The free function at the end works the other
 * way, putting tempo points from a received text into the curve.
 */
#include "tracker/tempo/TempoEdits.h"

#include "comm/HostScoreLoader.h"
#include "comm/IEditorProduct.h"
#include "comm/StructuredTextReader.h"
#include "model/Exception.h"
#include "model/Identifiers.h"
#include "model/Score.h"
#include "model/TempoCurve.h"
#include "model/TempoState.h"
#include "model/Transport.h"
#include "products/AppBridge.h"
#include "products/ITessarel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace tempoEdits
{
namespace
{
// Holds an empty function until a runner is installed, and empty means the JUCE timer is used.
DelayedCall& delayedCallRunner()
{
    static DelayedCall runner;
    return runner;
}
} // namespace

DelayedCall setDelayedCallRunner (DelayedCall runner)
{
    // Passing the returned runner back in restores the earlier state, even when that was the empty
    // default.
    return std::exchange (delayedCallRunner(), std::move (runner));
}

void scheduleTransportSync()
{
    // The editor is looked up when the time comes: it may be gone by then.
    auto sync = []
    {
        if (auto* editor = products::getTessarel())
            editor->syncTransport (false);
    };

    if (auto& runner = delayedCallRunner())
        runner (transportSyncDelayMs, std::move (sync));
    else
        juce::Timer::callAfterDelay (transportSyncDelayMs, std::move (sync));
}

juce::String formatTwoDecimals (float value)
{
    // The largest float has 39 digits before the point, so with sign, point and two decimals it
    // still fits.
    char buffer[64];
    const auto result = std::to_chars (std::begin (buffer), std::end (buffer), static_cast<double> (value),
                                       std::chars_format::fixed, 2);
    if (result.ec != std::errc())
        return "0.00";
    // to_chars writes no terminating zero, so the length has to be passed along.
    return juce::String (buffer, static_cast<size_t> (result.ptr - buffer));
}

} // namespace tempoEdits

namespace
{
juce::String playLineText (const model::Transport& transport)
{
    const auto playLine = transport.getPlayLinePoser();
    if (playLine.isNull())
        return "-1,-1;";
    return juce::String (playLine.barId) + "," + juce::String (playLine.pos) + ";";
}

juce::String positionText (const model::CurvePoint& point)
{
    return juce::String (point.getBarId()) + "," + juce::String (point.getPos());
}

juce::String shapeText (const model::CurvePoint& point)
{
    return model::CurvePoint::reachShapeToText (point.getReachShape());
}

// "bar,pos,value,shape" with the value in two decimals.
juce::String editedPointText (const model::CurvePoint& point)
{
    return positionText (point) + "," + tempoEdits::formatTwoDecimals (point.getVal()) + "," + shapeText (point);
}

// The value in its shortest form (120, 97.5).
juce::String erasedValueText (const model::CurvePoint& point)
{
    return positionText (point) + "," + juce::String (point.getVal());
}

// Rounds down where plain division rounds towards zero: -5 by 480 gives -1, not 0, while -480 by
// 480 stays -1. The step must not be 0.
int floorDivide (int value, int step)
{
    const auto quotient = value / step;
    return (value % step != 0 && (value < 0) != (step < 0)) ? quotient - 1 : quotient;
}

model::Poser earlierOf (const model::Poser& a, const model::Poser& b)
{
    return b < a ? b : a;
}

model::Poser laterOf (const model::Poser& a, const model::Poser& b)
{
    return b > a ? b : a;
}

// The new tree has no parent yet; it becomes part of the curve only through put.
model::CurvePoint makeNode (const model::Poser& position, float bpm, model::CurvePoint::ReachShape shape)
{
    model::CurvePoint point { juce::ValueTree (ids::CURVEPOINT) };
    point.setType (model::CurvePoint::node);
    point.setBarId (position.barId);
    point.setPos (position.pos);
    point.setVal (bpm);
    point.setReachShape (shape);
    return point;
}

// A null end means nothing is recorded yet, so the first position becomes both ends. After that
// the range only grows.
void growRange (model::Poser& start, model::Poser& end, const model::Poser& position)
{
    start = start.isNull() ? position : earlierOf (start, position);
    end = end.isNull() ? position : laterOf (end, position);
}
} // namespace

//==============================================================================
ActionEditTempoCurve::ActionEditTempoCurve (model::Score& scoreToUse, model::Transport& transportToUse, juce::ValueTree tempoState)
    : score (scoreToUse)
    , curve (scoreToUse.getTempoCurve())
    , transport (transportToUse)
    , tempo (std::move (tempoState))
{
}

// The action is reused, so a lastDrawn or chomp point left over from the previous gesture would
// join the two gestures and remove points between them.
void ActionEditTempoCurve::prepare()
{
    editStart = {};
    editEnd = {};
    lastDrawn.reset();
    chompStart.reset();
    chompEnd.reset();
    mutedMarks.clear();
}

void ActionEditTempoCurve::onAfterCommit()
{
    tempoEdits::scheduleTransportSync();
}

// Falls back to 1 when snapping is off or its ticks are 0, so callers can divide by the step and a
// step of 1 leaves positions as they are.
int ActionEditTempoCurve::getSnapStep() const
{
    const auto snapping = tempo.getChildWithName (ids::SNAPPING);
    const auto ticks = model::getSnappingTicks (snapping);
    return model::getSnappingEnabled (snapping) && ticks != 0 ? ticks : 1;
}

void ActionEditTempoCurve::extendEditRange (const model::Poser& position)
{
    growRange (editStart, editEnd, position);
}

model::CurvePoint ActionEditTempoCurve::put (model::CurvePoint point)
{
    tempoCurve::putPoint (curve, point.getTree());

    // A parent shows that the tree itself went into the curve. Otherwise the point found at the
    // same position with the same muted state is returned, because later removals and lastDrawn
    // need the tree that the curve really holds.
    if (point.getTree().getParent().isValid())
        return point;

    for (const auto& atPosition : tempoCurve::getPointsAt (curve, point.getPoser()))
        if (atPosition.getMuted() == point.getMuted())
            return atPosition;

    return point;
}

void ActionEditTempoCurve::addPoint (int barId, int pos, float bpm)
{
    const auto normalized = score.normalizePoser (barId, pos);
    if (! normalized)
        return;

    const auto step = getSnapStep();
    const auto shape = model::getTempoNodeReachShape (tempo);
    model::Poser drawnAt;

    if (model::getTempoChompMode (tempo))
    {
        // Chomp mode takes the segment that contains the pointer: with a step of 480, position 700
        // gives the segment 480 to 960.
        const auto start = score.normalizePoser (normalized->barId, floorDivide (normalized->pos, step) * step);
        if (! start)
            return;

        // With a step of 1 a ramp would be drawn at end - 1, which is the start itself, where
        // chomp puts its own node. The extra tick separates them: start 100, end 102, drawn at
        // 101.
        const auto extra = shape == model::CurvePoint::ramp && step == 1 ? 1 : 0;
        const auto end = score.normalizePoser (start->barId, start->pos + step + extra);
        if (! end)
            return;

        // This has to run before the drawn point goes in and before marks are muted, as it reads
        // the tempo that was in force until now.
        chomp (*start, *end);

        // A jump takes the first tick of the segment and a ramp the last one before its end: 480
        // or 959 in the segment 480 to 960.
        if (shape == model::CurvePoint::jump)
            drawnAt = *start;
        else
            drawnAt = score.normalizePoser (end->barId, end->pos - 1).value_or (*normalized);
    }
    else
    {
        // Without chomp the nearest step wins and halves go up: with a step of 480, position 700
        // snaps to 480 but 720 to 960. The result can leave the bar, so it is normalized again.
        const auto snapped = static_cast<int> (std::round (static_cast<float> (normalized->pos) / static_cast<float> (step))
                                               * static_cast<float> (step));
        const auto nearest = score.normalizePoser (normalized->barId, snapped);
        if (! nearest)
            return;

        drawnAt = *nearest;
    }

    auto point = makeNode (drawnAt, bpm, shape);

    // The span runs from the previous drawn point to this one, in either direction, so a fast drag
    // also covers the positions the pointer skipped. For the first point it is a single position.
    const auto spanStart = lastDrawn ? earlierOf (lastDrawn->getPoser(), drawnAt) : drawnAt;
    const auto spanEnd = lastDrawn ? laterOf (lastDrawn->getPoser(), drawnAt) : drawnAt;

    // The marks are collected first because replaceMark puts new points into the very list being
    // walked here.
    std::vector<model::CurvePoint> touchedMarks;
    for (const auto& child : tempoCurve::getCore (curve))
    {
        const model::CurvePoint candidate (child);
        if (candidate.getType() != model::CurvePoint::mark || candidate.getMuted())
            continue;

        // A span end that is not a position keeps the mark out.
        const auto markEnd = candidate.getSpanToPoser();
        if (markEnd.isNull())
            continue;

        // Spans that only touch at an end count as well: a mark from 0 to 960 is hit by a point
        // drawn at 960.
        if (candidate.getPoser() <= spanEnd && markEnd >= spanStart)
            touchedMarks.push_back (candidate);
    }

    for (const auto& mark : touchedMarks)
        replaceMark (mark);

    point = put (point);

    // Older points in the stretch just drawn would bend the line between the two drawn points, so
    // they go.
    for (const auto& between : tempoCurve::getPointsBetween (curve, spanStart, spanEnd))
        tempoCurve::removePoint (curve, between.getTree());

    // Stored after put, so the next span starts from the point the curve holds.
    lastDrawn = point;
    extendEditRange (drawnAt);
}

void ActionEditTempoCurve::chomp (const model::Poser& start, const model::Poser& end)
{
    // The level is read one tick before the edited range, where the points drawn so far do not
    // disturb it. If that tick is not a position, as before the first one, the level at the start
    // is used.
    const auto& reference = editStart.isNull() ? start : editStart;
    const auto beforeRange = score.normalizePoser (reference.barId, reference.pos - 1).value_or (start);
    const auto oldLevel = tempoCurve::getLevelAt (curve, beforeRange);

    // A ramp would otherwise climb all the way from the previous point, so a node with the old
    // level pins the segment's start. It moves only when the gesture reaches further left; a jump
    // needs no such node.
    if (model::getTempoNodeReachShape (tempo) == model::CurvePoint::ramp
        && (! chompStart || start < chompStart->getPoser()))
    {
        if (chompStart)
            tempoCurve::removePoint (curve, chompStart->getTree());

        chompStart = put (makeNode (start, oldLevel, model::CurvePoint::jump));
        extendEditRange (start);
    }

    // The closing node only moves right. After segments ending at 960 and then 1440 the node at
    // 960 is removed and one stands at 1440; going back to the first segment leaves it there.
    if (chompEnd && end <= chompEnd->getPoser())
        return;

    if (chompEnd)
        tempoCurve::removePoint (curve, chompEnd->getTree());

    chompEnd = put (makeNode (end, oldLevel, model::CurvePoint::jump));
    extendEditRange (end);
}

// Mutes a mark and keeps its tempo as an ordinary jump node at the same position, so the curve
// before the drawn stretch still has that value. Probes after the mark, up to and including its
// end, become nodes too and join the edit range.
void ActionEditTempoCurve::replaceMark (model::CurvePoint mark)
{
    if (! mark.getMuted())
    {
        mark.setMuted (model::CurvePoint::muted);
        // Remembered for the message, which lists each mark muted during the gesture.
        mutedMarks.push_back (mark.getTree());
    }

    put (makeNode (mark.getPoser(), mark.getVal(), model::CurvePoint::jump));

    const auto markEnd = mark.getSpanToPoser();
    if (markEnd.isNull())
        return;

    for (const auto& child : tempoCurve::getCore (curve))
    {
        model::CurvePoint probe (child);
        if (probe.getType() == model::CurvePoint::probe && probe.getPoser() > mark.getPoser() && probe.getPoser() <= markEnd)
        {
            probe.setType (model::CurvePoint::node);
            extendEditRange (probe.getPoser());
        }
    }
}

// The fields, separated by semicolons, are the play line, muted marks, point before, first edited,
// last edited, point after and all edited points by bar. A missing neighbour leaves its field
// empty but keeps the semicolon, so the later fields stay in place. With no edited points the text
// ends after the muted marks.
juce::String ActionEditTempoCurve::getArgs()
{
    auto text = playLineText (transport);

    juce::StringArray muted;
    for (const auto& mark : mutedMarks)
        muted.add (positionText (model::CurvePoint (mark)) + ",M");
    text << muted.joinIntoString ("|") << ";";

    const auto edited = tempoCurve::getPointsWithin (curve, editStart, editEnd);
    if (edited.empty())
        return text;

    if (const auto before = tempoCurve::getPreviousPoint (curve, edited.front()))
        text << positionText (*before) << "," << tempoEdits::formatTwoDecimals (before->getVal());
    text << ";";

    text << editedPointText (edited.front()) << ";";
    text << editedPointText (edited.back()) << ";";

    if (const auto after = tempoCurve::getNextPoint (curve, edited.back()))
        text << editedPointText (*after);
    text << ";";

    // With S as the shape text, two points in bar 4 and one in bar 5 give
    // "4:0,120.00,S|480,97.50,S#5:0,90.00,S".
    juce::StringArray groups;
    juce::StringArray group;
    auto groupBar = edited.front().getBarId();

    const auto closeGroup = [&]
    { groups.add (juce::String (groupBar) + ":" + group.joinIntoString ("|")); };

    for (const auto& point : edited)
    {
        // A change of bar closes the group, so this relies on the points arriving in bar order.
        // The last group has no change after it and is closed after the loop.
        if (point.getBarId() != groupBar)
        {
            closeGroup();
            group.clear();
            groupBar = point.getBarId();
        }
        group.add (juce::String (point.getPos()) + "," + tempoEdits::formatTwoDecimals (point.getVal()) + ","
                   + shapeText (point));
    }
    closeGroup();

    return text + groups.joinIntoString ("#");
}

//==============================================================================
ActionEraseTempoCurve::ActionEraseTempoCurve (juce::ValueTree tempoCurve, model::Transport& transportToUse)
    : curve (std::move (tempoCurve))
    , transport (transportToUse)
{
}

void ActionEraseTempoCurve::prepare()
{
    erased.clear();
    eraseStart = {};
    eraseEnd = {};
}

void ActionEraseTempoCurve::execute()
{
    if (erased.empty())
        cancel();
}

void ActionEraseTempoCurve::onAfterCommit()
{
    tempoEdits::scheduleTransportSync();
}

// Searches the whole range swept so far, not just the new position, so points skipped by a fast
// pointer are found. Those erased earlier have left the curve and are not recorded twice.
void ActionEraseTempoCurve::eraseAt (const model::Poser& position)
{
    if (position.isNull())
        return;

    growRange (eraseStart, eraseEnd, position);

    for (const auto& point : tempoCurve::getPointsWithin (curve, eraseStart, eraseEnd))
    {
        // The stored tree keeps the removed point readable for getArgs.
        erased.push_back (point.getTree());
        tempoCurve::removePoint (curve, point.getTree());
    }
}

juce::String ActionEraseTempoCurve::getArgs()
{
    if (erased.empty())
        return {};

    std::vector<model::CurvePoint> points;
    for (const auto& tree : erased)
        points.emplace_back (tree);
    // Points were stored in the order of the sweep, so one from right to left has the latest
    // first.
    std::stable_sort (points.begin(), points.end(), model::isBeforeByBarAndPos);

    auto text = playLineText (transport);

    // Each side names the nearest point still on the curve, tagged E, or the outermost erased
    // point, tagged I, when none is left there. The left side leaves its shape field empty, as in
    // "2,0,120,;E;".
    const auto& first = points.front();
    if (const auto before = tempoCurve::findPointBefore (curve, first.getPoser()))
        text << erasedValueText (*before) << ",;E;";
    else
        text << erasedValueText (first) << ",;I;";

    const auto& last = points.back();
    if (const auto after = tempoCurve::findPointAfter (curve, last.getPoser()))
        text << erasedValueText (*after) << "," << shapeText (*after) << ";E";
    else
        text << erasedValueText (last) << "," << shapeText (last) << ";I";

    return text;
}

//==============================================================================
ActionRestoreMark::ActionRestoreMark (model::Transport& transportToUse)
    : transport (transportToUse)
{
}

void ActionRestoreMark::prepare()
{
    point.reset();
}

void ActionRestoreMark::execute()
{
    if (! point)
        cancel();
}

void ActionRestoreMark::setPoint (model::CurvePoint mark)
{
    // The mark shares its tree with the curve, so the change shows there at once.
    mark.setMuted (model::CurvePoint::played);
    point = mark;
}

juce::String ActionRestoreMark::getArgs()
{
    if (! point)
        return {};
    return playLineText (transport) + juce::String (point->getBarId()) + "|" + juce::String (point->getPos());
}

//==============================================================================
void restoreTempoHostNode (model::Score& score, comm::IEditorProduct& editor, const juce::String& payload)
{
    auto curve = score.getTempoCurve();
    StructuredTextReader reader (payload);
    HostScoreLoader loader (reader, score);

    reader.beginArray();

    while (reader.hasNextElement())
    {
        // A record cannot begin with "|" or "}": reading it would consume nothing, so the
        // list ends there and endArray reports the character.
        if (const auto c = reader.peekChar(); c == '|' || c == '}')
            break;

        const auto point = loader.loadTempoPoints();
        // A record that yields no point is skipped and the reading goes on.
        if (! point)
            continue;

        // The span is cleared before the mark goes in, so the removal cannot take the new mark
        // with it.
        if (point->getType() == model::CurvePoint::mark)
            for (const auto& drawn : tempoCurve::getPointsWithin (curve, point->getPoser(), point->getSpanToPoser()))
                tempoCurve::removePoint (curve, drawn.getTree());

        tempoCurve::putPoint (curve, point->getTree());
    }

    reader.endArray();
    // Reached only when the whole list was read; an exception from the reader leaves before it.
    editor.syncTransport (false);
}
