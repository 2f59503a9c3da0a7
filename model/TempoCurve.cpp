#include "model/TempoCurve.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"
#include "model/Ordering.h"
#include "model/Rounding.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tempoCurve
{

namespace
{
std::optional<model::CurvePoint> firstChildOf (const juce::ValueTree& container)
{
    if (container.getNumChildren() == 0)
        return std::nullopt;

    return model::CurvePoint (container.getChild (0));
}

// A tree that already has a parent is taken out of it before it is added elsewhere, so that
// no node ends up with two parents.
void appendDetached (juce::ValueTree container, juce::ValueTree child)
{
    auto parent = child.getParent();

    if (parent.isValid() && parent != container)
        parent.removeChild (child, nullptr);

    container.appendChild (child, nullptr);
}

void replaceWingPoint (juce::ValueTree wing, juce::ValueTree point)
{
    wing.removeAllChildren (nullptr);
    appendDetached (wing, std::move (point));
}

// The index of the first child of the sorted container at the point's position or after it
// (with after, the first one strictly after it).
int findFirstAtOrAfter (const juce::ValueTree& container, const juce::ValueTree& point, bool after)
{
    const auto isBefore = [&] (int index)
    {
        const auto order = model::compareByPoser (container.getChild (index), point);
        return order < 0 || (after && order == 0);
    };

    auto low = 0;
    auto high = container.getNumChildren();

    if (high == 0 || isBefore (high - 1))
        return high;

    while (low < high)
    {
        const auto middle = low + (high - low) / 2;

        if (isBefore (middle))
            low = middle + 1;
        else
            high = middle;
    }

    return low;
}

bool isPlayed (const model::CurvePoint& point) { return ! point.getMuted(); }

std::vector<model::CurvePoint> collectNodes (const juce::ValueTree& core, const model::Poser& from, const model::Poser& to, bool includeEnds)
{
    std::vector<model::CurvePoint> nodes;

    if (from.isNull() || to.isNull())
        return nodes;

    for (const auto& child : core)
    {
        const model::CurvePoint point (child);

        if (point.getType() != model::CurvePoint::node)
            continue;

        const auto at = point.getPoser();
        const bool inside = includeEnds ? (at >= from && at <= to) : (at > from && at < to);

        if (inside)
            nodes.push_back (point);
    }

    return nodes;
}

// The value times 100, read from the float's shortest decimal text. Tempo values come from
// decimal texts (the host's, the user's), and the binary number nearest a decimal half lies
// on either side of it (99.995f a little above, 1.005f a little below; as doubles 99.995 is
// below), so multiplying the binary value by 100 would round some halves up and others
// down. Moving the decimal point in the text instead gives the decimal value exactly, and
// since a half of a whole number is exactly representable, every decimal half then rounds
// away from zero.
double toHundredths (float value)
{
    char text[64];
    const auto written = std::to_chars (std::begin (text), std::end (text), value, std::chars_format::scientific);
    std::string digits (text, written.ptr);

    const auto exponentAt = digits.find ('e');
    const int exponent = std::stoi (digits.substr (exponentAt + 1));
    digits = digits.substr (0, exponentAt) + "e" + std::to_string (exponent + 2);

    double hundredths = 0.0;
    std::from_chars (digits.data(), digits.data() + digits.size(), hundredths);
    return hundredths;
}
} // namespace

float getStartLevel (const juce::ValueTree& curve) { return property::getFloat (curve, ids::startLevel); }
void setStartLevel (juce::ValueTree curve, float bpm) { property::setDouble (curve, ids::startLevel, static_cast<double> (bpm)); }

juce::ValueTree getCore (juce::ValueTree curve) { return curve.getOrCreateChildWithName (ids::CORE, nullptr); }
juce::ValueTree getLeftWing (juce::ValueTree curve) { return curve.getOrCreateChildWithName (ids::LEFTWING, nullptr); }
juce::ValueTree getRightWing (juce::ValueTree curve) { return curve.getOrCreateChildWithName (ids::RIGHTWING, nullptr); }

std::optional<model::CurvePoint> getLeftWingPoint (juce::ValueTree curve) { return firstChildOf (getLeftWing (curve)); }
std::optional<model::CurvePoint> getRightWingPoint (juce::ValueTree curve) { return firstChildOf (getRightWing (curve)); }

void setLeftWingPoint (juce::ValueTree curve, juce::ValueTree point) { replaceWingPoint (getLeftWing (curve), std::move (point)); }
void setRightWingPoint (juce::ValueTree curve, juce::ValueTree point) { replaceWingPoint (getRightWing (curve), std::move (point)); }

void clearLeftWing (juce::ValueTree curve) { getLeftWing (curve).removeAllChildren (nullptr); }
void clearRightWing (juce::ValueTree curve) { getRightWing (curve).removeAllChildren (nullptr); }

void clear (juce::ValueTree curve)
{
    clearLeftWing (curve);
    clearRightWing (curve);
    getCore (curve).removeAllChildren (nullptr);
}

void sortByPoser (juce::ValueTree container, bool stable)
{
    model::sortChildrenByPoser (std::move (container), stable);
}

float getLevelAt (juce::ValueTree curve, const model::Poser& position)
{
    auto level = getStartLevel (curve);

    for (const auto& child : getCore (curve))
    {
        const model::CurvePoint point (child);

        if (position.isNull() || point.getPoser() > position)
            break;

        if (isPlayed (point))
            level = point.getVal();
    }

    return level;
}

std::optional<model::CurvePoint> findPointBefore (juce::ValueTree curve, const model::Poser& position)
{
    std::optional<model::CurvePoint> found;

    for (const auto& child : getCore (curve))
    {
        const model::CurvePoint point (child);

        if (! (point.getPoser() < position))
            break;

        if (isPlayed (point))
            found = point;
    }

    if (found)
        return found;

    return getLeftWingPoint (curve);
}

std::optional<model::CurvePoint> findPointAfter (juce::ValueTree curve, const model::Poser& position)
{
    if (! position.isNull())
    {
        for (const auto& child : getCore (curve))
        {
            const model::CurvePoint point (child);

            if (isPlayed (point) && point.getPoser() > position)
                return point;
        }
    }

    return getRightWingPoint (curve);
}

std::optional<model::CurvePoint> getPreviousPoint (juce::ValueTree curve, const model::CurvePoint& point)
{
    const auto core = getCore (curve);
    const auto index = core.indexOf (point.getTree());

    for (int i = index - 1; i >= 0; --i)
        if (const model::CurvePoint candidate (core.getChild (i)); isPlayed (candidate))
            return candidate;

    return getLeftWingPoint (curve);
}

std::optional<model::CurvePoint> getNextPoint (juce::ValueTree curve, const model::CurvePoint& point)
{
    const auto core = getCore (curve);

    // indexOf gives -1 for a point outside CORE, so the scan then starts at the first point.
    for (int i = core.indexOf (point.getTree()) + 1; i < core.getNumChildren(); ++i)
        if (const model::CurvePoint candidate (core.getChild (i)); isPlayed (candidate))
            return candidate;

    return getRightWingPoint (curve);
}

std::vector<model::CurvePoint> getPointsAt (juce::ValueTree curve, const model::Poser& position)
{
    std::vector<model::CurvePoint> points;

    if (position.isNull())
        return points;

    for (const auto& child : getCore (curve))
        if (const model::CurvePoint point (child); point.getBarId() == position.barId && point.getPos() == position.pos)
            points.push_back (point);

    return points;
}

std::vector<model::CurvePoint> getPointsBetween (juce::ValueTree curve, const model::Poser& from, const model::Poser& to)
{
    return collectNodes (getCore (curve), from, to, false);
}

std::vector<model::CurvePoint> getPointsWithin (juce::ValueTree curve, const model::Poser& from, const model::Poser& to)
{
    return collectNodes (getCore (curve), from, to, true);
}

float toStoredLevel (float bpm)
{
    // A value that is no number at all is kept out of the curve like one below the range.
    if (std::isnan (bpm) || bpm < 0.0f)
        return 0.0f;

    if (bpm > maxLevel)
        return maxLevel;

    return static_cast<float> (utils::roundHalfAwayFromZero (toHundredths (bpm)) / 100.0);
}

void putPoint (juce::ValueTree curve, juce::ValueTree point)
{
    model::CurvePoint newPoint (point);
    newPoint.setVal (toStoredLevel (newPoint.getVal()));

    auto core = getCore (curve);

    if (auto parent = point.getParent(); parent.isValid())
        parent.removeChild (point, nullptr);

    // CORE is sorted by position, so the points at the new point's position are one run
    // [first, last), found by halving; a point after every other one (the host sends them
    // in order) is found at the first step. No scan and no re-sort: loading n points costs
    // n log n at most.
    const auto first = findFirstAtOrAfter (core, point, false);
    auto last = findFirstAtOrAfter (core, point, true);

    if (! newPoint.getPoser().isNull())
    {
        std::optional<model::CurvePoint> existing;

        for (auto i = first; i < last;)
        {
            const model::CurvePoint atPosition (core.getChild (i));

            if (atPosition.getMuted() != newPoint.getMuted())
            {
                ++i;
            }
            else if (! existing)
            {
                existing = atPosition;
                ++i;
            }
            else
            {
                core.removeChild (i, nullptr);
                --last;
            }
        }

        if (existing)
        {
            existing->setVal (newPoint.getVal());
            existing->setReachShape (newPoint.getReachShape());
            return;
        }
    }

    core.addChild (point, last, nullptr);
}

void removePoint (juce::ValueTree curve, const juce::ValueTree& point)
{
    getCore (curve).removeChild (point, nullptr);
}

} // namespace tempoCurve
