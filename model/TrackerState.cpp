/*
 * Fetches the tracker node and writes missing defaults into the tree itself, so that later readers
 * of the node find them there.
 */
#include "model/TrackerState.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"

namespace model
{

juce::ValueTree getTrackerState (juce::ValueTree uiState)
{
    auto tracker = uiState.getOrCreateChildWithName (ids::TRACKER, nullptr);

    // Tests for presence, not for the value, so a stored false survives.
    if (! tracker.hasProperty (ids::openNearMouse))
        property::setBool (tracker, ids::openNearMouse, true);

    if (! tracker.hasProperty (ids::winNormalStateBounds))
        property::setText (tracker, ids::winNormalStateBounds, "200 200 600 400"); // juce::Rectangle's text form

    return tracker;
}

} // namespace model
