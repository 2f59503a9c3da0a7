/*
 * Passes the four integers of a track bar straight through to its tree node;
 * Track::getOrCreateTrackBar writes the same properties directly, so the two must agree.
 */
#include "model/TrackBar.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"

namespace model
{

int TrackBar::getBarId() const { return property::getInt (tree, ids::barId); }
// Does not re-sort the list holding the bar, whose order Track relies on.
void TrackBar::setBarId (int barId) { property::setInt (tree, ids::barId, barId); }

int TrackBar::getTrackId() const { return property::getInt (tree, ids::trackId); }
void TrackBar::setTrackId (int trackId) { property::setInt (tree, ids::trackId, trackId); }

int TrackBar::getGlobalPos() const { return property::getInt (tree, ids::globalPos); }
void TrackBar::setGlobalPos (int ticks) { property::setInt (tree, ids::globalPos, ticks); }

int TrackBar::getLength() const { return property::getInt (tree, ids::length); }
void TrackBar::setLength (int ticks) { property::setInt (tree, ids::length, ticks); }

} // namespace model
