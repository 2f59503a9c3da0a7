#pragma once

#include "model/HitPoint.h"
#include "model/Poser.h"
#include "model/Region.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace model
{

// The working copy of the open score: the "SCORE" tree. Copies share the tree.
//
// "BARLIST" holds the bars sorted by "id"; each bar's "globalPos" counts the ticks from the
// start of the first bar held (which need not be bar 1). Bars enter the list only through
// getOrCreateBar, and bar lookups rely on its order: a held bar's "id" is never changed in
// place. "TRACKLIST" holds the tracks in the host's staff order. Lookups of a missing bar or
// track give an invalid tree, an empty optional, 0 or the null position; nothing here
// throws.
class Score
{
public:
    explicit Score (juce::ValueTree scoreTree) : tree (std::move (scoreTree)) {}

    const juce::ValueTree& getTree() const noexcept { return tree; }

    // The stretch of the score that the editor shows and edits; absent reads as two null
    // positions.
    Region getActiveRegion() const;
    void setActiveRegion (const Region& region);

    // The end of the whole host score (its last bar and that bar's length); a null
    // position is stored as the empty text.
    Poser getLastPoser() const;
    void setLastPoser (const Poser& poser);

    // Bars
    juce::ValueTree getBarList() const;
    juce::ValueTree getOrCreateBarList();
    juce::ValueTree getBar (int barId) const;
    // A new bar is placed in "id" order and has no length or global position until
    // setBarLength is called for it.
    juce::ValueTree getOrCreateBar (int barId);
    // Does nothing for a missing bar; otherwise the global positions of this bar and all
    // later ones are recomputed.
    void setBarLength (int barId, int length);

    // Positions in global ticks
    int toGlobalPos (int barId, int pos) const;
    std::optional<int> findGlobalPos (int barId, int pos) const;
    // The last bar starting at or before the ticks; ticks past the end of the last bar
    // still give the last bar. Empty before the first bar or without bars.
    std::optional<Poser> globalPosToPoser (int globalTicks) const;
    int compareByGlobalPos (const Poser& a, const Poser& b) const;

    // The bar reached by moving the ticks from the start of a bar, possibly across bar
    // boundaries, and the ticks left in it. An invalid bar when the walk runs out of bars.
    struct BarOffset
    {
        juce::ValueTree bar;
        int ticks = 0;
    };
    BarOffset getBarAtOffset (int barId, int ticks) const;
    std::optional<Poser> normalizePoser (int barId, int ticks) const;

    // Just after the last tick held; the null position without bars.
    Poser getEndPoser() const;
    int getTotalLength() const;

    // Tracks
    juce::ValueTree getTrackList() const;
    juce::ValueTree getOrCreateTrackList();
    // Creates an empty "TRACKLIST" when there is none.
    juce::ValueTree findTrack (int trackId) const;
    juce::ValueTree getOrCreateTrack (int trackId);
    juce::ValueTree getOrCreateTrackBar (int trackId, int barId);
    // The first three track names joined by ", ", then ", ..." when there are three or more.
    juce::String getTrackNamesSummary() const;

    // Selects whole bars: a bar id of -1, or of a bar not held, leaves that end at 0,0.
    void setActiveRegionBars (int firstBarId, int lastBarId);

    // These containers are created when absent.
    juce::ValueTree getHitPointList() const;
    juce::ValueTree getTempoCurve() const;
    juce::ValueTree getSoundSet() const;

    // The tempo at the position in beats per minute, ramps included; 0 without bars.
    // Defined with the tempo curve.
    float getTempoAt (const Poser& position) const;

    // Empties bars, tracks, the tempo curve's points and wings, and hit points. The sound
    // set, the active region, the last position and the tempo curve's start level stay.
    void clear();

    // The open score's file name without folder and without a final ".sib".
    juce::String fileName;

private:
    juce::ValueTree getOrCreateChild (const juce::Identifier& type) const;

    juce::ValueTree tree;
};

// Sets "globalPos" of the bar and of every later bar of its list, starting from the end of
// the bar before it (or 0 for the first bar).
void recomputeBarPositionsFrom (juce::ValueTree bar);

} // namespace model
