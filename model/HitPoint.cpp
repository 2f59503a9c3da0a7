/*
 * Reads and writes a hit point's properties on its tree node, and finds, adds and clears such
 * nodes in their list. The list changes pass a null undo manager, so they cannot be undone.
 */
#include "model/HitPoint.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"

namespace model
{

// Tests for the property itself, so a hit point without an id is told apart whatever number getId
// returns.
bool HitPoint::hasId() const { return tree.hasProperty (ids::id); }
int HitPoint::getId() const { return property::getInt (tree, ids::id); }
void HitPoint::setId (int hitPointId) { property::setInt (tree, ids::id, hitPointId); }

int HitPoint::getBarId() const { return property::getInt (tree, ids::barId); }
void HitPoint::setBarId (int barId) { property::setInt (tree, ids::barId, barId); }

int HitPoint::getPos() const { return property::getInt (tree, ids::pos); }
void HitPoint::setPos (int ticks) { property::setInt (tree, ids::pos, ticks); }

juce::String HitPoint::getLabel() const { return property::getText (tree, ids::label); }
void HitPoint::setLabel (const juce::String& label) { property::setText (tree, ids::label, label); }

int HitPoint::getTimeMillis() const { return property::getInt (tree, ids::timeMillis); }
void HitPoint::setTimeMillis (int millis) { property::setInt (tree, ids::timeMillis, millis); }

bool HitPoint::getOpen() const { return property::getBool (tree, ids::open); }
void HitPoint::setOpen (bool open) { property::setBool (tree, ids::open, open); }

std::optional<HitPoint> findHitPointById (const juce::ValueTree& hitPointList, int hitPointId)
{
    for (const auto& child : hitPointList)
        if (property::getInt (child, ids::id) == hitPointId)
            return HitPoint (child);

    return std::nullopt;
}

void appendHitPoint (juce::ValueTree hitPointList, juce::ValueTree hitPoint)
{
    // A node cannot be put into itself or into one of its own descendants, as that would make the
    // tree a loop; such calls leave both unchanged.
    if (! hitPointList.isValid() || ! hitPoint.isValid() || hitPoint == hitPointList || hitPointList.isAChildOf (hitPoint))
        return;

    // A ValueTree node has one parent, so it must leave the old one before being appended. One
    // already in this list moves to its end.
    if (auto oldParent = hitPoint.getParent(); oldParent.isValid())
        oldParent.removeChild (hitPoint, nullptr);

    hitPointList.appendChild (hitPoint, nullptr);
}

void clearHitPoints (juce::ValueTree hitPointList)
{
    hitPointList.removeAllChildren (nullptr);
}

juce::String cleanHitPointLabel (const juce::String& label)
{
    // Carriage return and line feed are each mapped to one space, so "a;b\r\nc" becomes "ab  c"
    // with two spaces.
    return label.removeCharacters (";").replaceCharacters ("\r\n", "  ");
}

} // namespace model
