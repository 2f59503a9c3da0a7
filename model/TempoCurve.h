#pragma once

#include "model/CurvePoint.h"
#include "model/Poser.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <vector>

// The score's tempo curve: the "CURVE" child of "SCORE".
//
// Its "CORE" child holds the tempo points inside the stretch of bars held, sorted by bar id
// and then position; "LEFTWING" holds at most the last point before the stretch and
// "RIGHTWING" at most the first point after it. A muted point ("M") never sets the tempo.
//
// Positions compare with the ordering of Poser: a null position is unordered with every
// point, so every search given one finds nothing in CORE.
namespace tempoCurve
{

// Beats per minute in force at the start of the first bar held, before any point; stored
// as a double, read as a single-precision number (0 when absent).
float getStartLevel (const juce::ValueTree& curve);
void setStartLevel (juce::ValueTree curve, float bpm);

// The highest tempo a point may hold; putPoint clamps values to 0..maxLevel.
inline constexpr float maxLevel = 1200.0f;

// The containers, each created when absent.
juce::ValueTree getCore (juce::ValueTree curve);
juce::ValueTree getLeftWing (juce::ValueTree curve);
juce::ValueTree getRightWing (juce::ValueTree curve);

// The first child of the wing container.
std::optional<model::CurvePoint> getLeftWingPoint (juce::ValueTree curve);
std::optional<model::CurvePoint> getRightWingPoint (juce::ValueTree curve);

// The wing container emptied, then the point appended.
void setLeftWingPoint (juce::ValueTree curve, juce::ValueTree point);
void setRightWingPoint (juce::ValueTree curve, juce::ValueTree point);

void clearLeftWing (juce::ValueTree curve);
void clearRightWing (juce::ValueTree curve);

// Both wings emptied and every CORE point removed; "startLevel" stays.
void clear (juce::ValueTree curve);

// Re-orders a point container by bar id, then position. Only the stable form keeps points
// at equal positions in their order.
void sortByPoser (juce::ValueTree container, bool stable = false);

// The tempo in force at the position without ramps: the value of the last played CORE
// point at or before it, else "startLevel".
float getLevelAt (juce::ValueTree curve, const model::Poser& position);

// The last played CORE point strictly before the position, else the left-wing point.
std::optional<model::CurvePoint> findPointBefore (juce::ValueTree curve, const model::Poser& position);

// The first played CORE point strictly after the position, else the right-wing point.
std::optional<model::CurvePoint> findPointAfter (juce::ValueTree curve, const model::Poser& position);

// The nearest played CORE point before the given one, else the left-wing point. A point
// that is not in CORE gives the left-wing point at once.
std::optional<model::CurvePoint> getPreviousPoint (juce::ValueTree curve, const model::CurvePoint& point);

// The nearest played CORE point after the given one, else the right-wing point. For a
// point that is not in CORE the search starts at CORE's first point.
std::optional<model::CurvePoint> getNextPoint (juce::ValueTree curve, const model::CurvePoint& point);

// Every CORE point exactly at the position, of any type and muted state.
std::vector<model::CurvePoint> getPointsAt (juce::ValueTree curve, const model::Poser& position);

// The node points (never marks or probes) strictly between the two positions, and from
// one to the other with both ends included. Nothing when either bound is null.
std::vector<model::CurvePoint> getPointsBetween (juce::ValueTree curve, const model::Poser& from, const model::Poser& to);
std::vector<model::CurvePoint> getPointsWithin (juce::ValueTree curve, const model::Poser& from, const model::Poser& to);

// A tempo value as a point keeps it: limited to 0..maxLevel and brought to two decimals,
// halves away from zero.
float toStoredLevel (float bpm);

// Merges the point into CORE. Its value is brought to toStoredLevel first. When CORE holds
// a point at the same position with the same muted state, that point takes the new value
// and reach shape (and any further such point is removed); otherwise the point is added
// and CORE sorted. So CORE holds at most one played and one muted point at a position.
void putPoint (juce::ValueTree curve, juce::ValueTree point);

// Removes the point from CORE; nothing happens when it is not there.
void removePoint (juce::ValueTree curve, const juce::ValueTree& point);

} // namespace tempoCurve
