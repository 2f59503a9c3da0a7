// The tempo record of a host score text: "T{" start level "," "[" points "]" "}", each
// point one pipe field ("N|bar|ticks|bpm|shape", "M|bar|ticks|bpm|motion|span|label|muted",
// "P|bar|ticks|bpm", "LW|bar|ticks|bpm|dist", "RW|bar|ticks|bpm|dist|shape").

#include "comm/HostScoreLoader.h"
#include "model/Identifiers.h"
#include "model/IntText.h"
#include "model/ModelAccessors.h"

#include <limits>

namespace
{
// An index past the end gives an empty text in JUCE, not a bad access. The wing points depend on
// this, because their fifth and sixth elements are not checked for.
int elementInt (const juce::StringArray& elements, int index)
{
    return utils::parseIntLikeAtoi (elements[index]);
}

int clampToInt (juce::int64 value) noexcept
{
    return static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max(),
                                                        value));
}
} // namespace

// A point that is rejected has still been consumed, so the caller's list loop can go on with the
// next one.
std::optional<model::CurvePoint> HostScoreLoader::loadTempoPoints()
{
    return makeTempoPoint (score, reader.readPipeList());
}

std::optional<model::CurvePoint> HostScoreLoader::makeTempoPoint (const model::Score& score, const juce::StringArray& elements)
{
    // Type, bar, ticks and bpm are common to all points, so fewer than four elements cannot make
    // one.
    if (elements.size() < 4)
        return std::nullopt;

    const auto type = model::CurvePoint::typeFromText (elements[0]);

    // Nodes and marks need their exact size. An unquoted "|" in a mark's label would make nine
    // elements and drop the point. Surplus elements of the other types are ignored.
    if ((type == model::CurvePoint::node && elements.size() != 5) || (type == model::CurvePoint::mark && elements.size() != 8))
        return std::nullopt;

    model::CurvePoint point { juce::ValueTree (ids::CURVEPOINT) };
    point.setType (type);
    // Bar and position must be set before the switch, because the mark case reads them back to
    // find the end of its span.
    point.setBarId (elementInt (elements, 1));
    point.setPos (elementInt (elements, 2));
    point.setVal (narrowToFloat (elements[3].getDoubleValue()));

    switch (type)
    {
        case model::CurvePoint::node:
            point.setReachShapeText (elements[4]);
            break;

        case model::CurvePoint::mark:
        {
            point.setMotionType (elements[4]);
            const auto spanDuration = elementInt (elements, 5);
            point.setSpanDuration (spanDuration);

            // Added in 64 bits because the int sum could overflow: position 2147483000 plus span
            // 1000 is clamped to 2147483647.
            const auto spanEnd = clampToInt (static_cast<juce::int64> (point.getPos()) + spanDuration);

            // Without a normalized place the point is still kept, with its span duration but no
            // span end set here.
            if (const auto spanTo = score.normalizePoser (point.getBarId(), spanEnd))
                point.setSpanToPoser (*spanTo);

            point.setLabel (elements[6]);
            point.setMuted (model::CurvePoint::mutedFromText (elements[7]));
            // The mark record carries no shape field, so the shape is fixed here, as it is for the
            // probe below.
            point.setReachShape (model::CurvePoint::jump);
            break;
        }

        case model::CurvePoint::probe:
            point.setReachShape (model::CurvePoint::ramp);
            break;

        case model::CurvePoint::leftWing:
            point.setDist (elementInt (elements, 4));
            break;

        case model::CurvePoint::rightWing:
            point.setDist (elementInt (elements, 4));
            point.setReachShapeText (elements[5]);
            break;
    }

    return point;
}
