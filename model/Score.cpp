/*
 * Keeps the bars of the score tree in id order and converts between positions inside a bar and
 * global ticks. Bar lookups search the sorted list by halving, and creating a bar restores the
 * order at once. Global positions are stored in the bars rather than computed on demand, so they
 * are right only after setBarLength has run for the bars concerned, and the conversions read them
 * as they stand. Walking by an offset uses the bar lengths instead. Tracks are found by a plain
 * scan, since their order is not by id.
 */
#include "model/Score.h"
#include "model/Bar.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"
#include "model/Ordering.h"
#include "model/TempoCurve.h"
#include "model/Track.h"

#include <limits>

namespace model
{

namespace
{
// Sums and differences of host-given tick counts are taken in 64 bits and brought back
// into the int range, so that extreme values never overflow.
int clampToInt (juce::int64 value) noexcept
{
    return static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max(),
                                                        value));
}

int barIdOf (const juce::ValueTree& bar) { return property::getInt (bar, ids::id); }

// The first child whose "id" is not below the bar id, by binary search: BARLIST is kept
// sorted by "id" (getOrCreateBar is the only way bars enter it), so this finds the same
// bar as a scan in child order, in logarithmic time.
int lowerBoundById (const juce::ValueTree& barList, int barId)
{
    // The answer stays within [low, high]; when every id is below the bar id, the result is the
    // number of children, one past the last index.
    int low = 0;
    int high = barList.getNumChildren();

    while (low < high)
    {
        const auto middle = low + (high - low) / 2;

        if (barIdOf (barList.getChild (middle)) < barId)
            low = middle + 1;
        else
            high = middle;
    }

    return low;
}
} // namespace

Region Score::getActiveRegion() const { return property::getRegion (tree, ids::activeRegion); }
void Score::setActiveRegion (const Region& region) { property::setRegion (tree, ids::activeRegion, region); }

Poser Score::getLastPoser() const { return property::getPoser (tree, ids::lastPoser); }
void Score::setLastPoser (const Poser& poser) { property::setPoser (tree, ids::lastPoser, poser); }

juce::ValueTree Score::getOrCreateChild (const juce::Identifier& type) const
{
    // The method is const but adding a child is not, so it works on a copy of the handle, which
    // refers to the same node.
    auto scoreTree = tree;
    return scoreTree.getOrCreateChildWithName (type, nullptr);
}

//==============================================================================
juce::ValueTree Score::getBarList() const { return tree.getChildWithName (ids::BARLIST); }
juce::ValueTree Score::getOrCreateBarList() { return getOrCreateChild (ids::BARLIST); }

juce::ValueTree Score::getBar (int barId) const
{
    const auto barList = getBarList();

    if (! barList.isValid())
        return {};

    // The index may be one past the end, which getChild answers with an invalid tree. The id is
    // compared as well, because the search returns the next higher bar when the id is not held:
    // with bars 1 and 3, asking for 2 lands on 3.
    const auto bar = barList.getChild (lowerBoundById (barList, barId));

    return (bar.isValid() && barIdOf (bar) == barId) ? bar : juce::ValueTree();
}

juce::ValueTree Score::getOrCreateBar (int barId)
{
    if (auto existing = getBar (barId); existing.isValid())
        return existing;

    auto barList = getOrCreateBarList();

    if (! barList.isValid())
        return {};

    // The id is set before the bar joins the list, because both the order check and the sort
    // depend on it.
    Bar bar { juce::ValueTree (ids::BAR) };
    bar.setId (barId);

    // Bars mostly arrive in ascending order: a bar that sorts last needs no re-sort.
    const auto sortsLast = barList.getNumChildren() == 0
                        || barIdOf (barList.getChild (barList.getNumChildren() - 1)) < barId;

    barList.appendChild (bar.getTree(), nullptr);

    if (! sortsLast)
        sortChildrenById (barList);

    return bar.getTree();
}

void Score::setBarLength (int barId, int length)
{
    auto bar = getBar (barId);

    if (! bar.isValid())
        return;

    // The length must be stored first, as the recomputation reads it to place the bars that
    // follow.
    Bar (bar).setLength (length);
    recomputeBarPositionsFrom (bar);
}

void recomputeBarPositionsFrom (juce::ValueTree bar)
{
    if (! bar.isValid())
        return;

    // Starts from the stored position of the bar before, which must therefore be right already:
    // with that bar at 1024 and 768 ticks long, this one starts at 1792.
    const auto previous = bar.getSibling (-1);
    juce::int64 sum = previous.isValid() ? static_cast<juce::int64> (Bar (previous).getGlobalPos()) + Bar (previous).getLength()
                                         : 0;

    auto parent = bar.getParent();

    if (! parent.isValid())
    {
        Bar (bar).setGlobalPos (clampToInt (sum));
        return;
    }

    for (auto i = parent.indexOf (bar); i < parent.getNumChildren(); ++i)
    {
        Bar current (parent.getChild (i));
        // Only the stored value is clamped; the running sum stays in 64 bits, so a later negative
        // length is subtracted from the true total.
        current.setGlobalPos (clampToInt (sum));
        sum += current.getLength();
    }
}

//==============================================================================
int Score::toGlobalPos (int barId, int pos) const
{
    // A missing bar gives 0 here, the same as the start of the first bar; findGlobalPos tells the
    // two apart.
    return findGlobalPos (barId, pos).value_or (0);
}

std::optional<int> Score::findGlobalPos (int barId, int pos) const
{
    const auto bar = getBar (barId);

    if (! bar.isValid())
        return std::nullopt;

    return clampToInt (static_cast<juce::int64> (Bar (bar).getGlobalPos()) + pos);
}

std::optional<Poser> Score::globalPosToPoser (int globalTicks) const
{
    std::optional<Bar> passed;

    // A scan rather than a binary search: with a negative bar length from the host the
    // global positions need not ascend, and the first bar starting after the ticks ends
    // the walk.
    for (const auto& child : getBarList())
    {
        Bar bar (child);

        if (bar.getGlobalPos() > globalTicks)
            break;

        passed = bar;
    }

    if (! passed.has_value())
        return std::nullopt;

    // With bars starting at 0 and 1024, tick 1500 gives position 476 in the second bar. Past the
    // end of the last bar the position exceeds that bar's length.
    return Poser (passed->getId(), clampToInt (static_cast<juce::int64> (globalTicks) - passed->getGlobalPos()));
}

int Score::compareByGlobalPos (const Poser& a, const Poser& b) const
{
    // Clamping the difference keeps its sign, so the result still orders correctly for far-apart
    // positions. A position in a bar that is not held is compared as tick 0.
    return clampToInt (static_cast<juce::int64> (toGlobalPos (a.barId, a.pos)) - toGlobalPos (b.barId, b.pos));
}

Score::BarOffset Score::getBarAtOffset (int barId, int ticks) const
{
    const auto start = getBar (barId);
    juce::int64 remaining = ticks;

    if (start.isValid())
    {
        if (remaining < 0)
        {
            // Each earlier bar's length is added until the remainder is no longer negative: -1500
            // across two bars of 1024 becomes -476 and then 548, a position in the second bar
            // back.
            for (auto bar = start.getSibling (-1); bar.isValid(); bar = bar.getSibling (-1))
            {
                remaining += Bar (bar).getLength();

                if (remaining >= 0)
                    return { bar, clampToInt (remaining) };
            }
        }
        else
        {
            for (auto bar = start; bar.isValid(); bar = bar.getSibling (1))
            {
                const auto length = Bar (bar).getLength();

                // The comparison is strict, so a move that ends exactly on a bar's end arrives at
                // tick 0 of the next bar, and bars of length 0 are stepped over.
                if (remaining < length)
                    return { bar, clampToInt (remaining) };

                remaining -= length;
            }
        }
    }

    // No bar was reached: the ticks are what is left after the bars walked, negative before the
    // first bar, or the full offset when the starting bar is not held.
    return { juce::ValueTree(), clampToInt (remaining) };
}

std::optional<Poser> Score::normalizePoser (int barId, int ticks) const
{
    const auto reached = getBarAtOffset (barId, ticks);

    // The end of the last bar, as getEndPoser returns it, has no bar after it to move into and so
    // gives an empty result.
    if (! reached.bar.isValid())
        return std::nullopt;

    return Poser (barIdOf (reached.bar), reached.ticks);
}

Poser Score::getEndPoser() const
{
    const auto barList = getBarList();

    if (barList.getNumChildren() == 0)
        return Poser::null();

    const Bar last (barList.getChild (barList.getNumChildren() - 1));
    return { last.getId(), last.getLength() };
}

int Score::getTotalLength() const
{
    juce::int64 total = 0;

    for (const auto& bar : getBarList())
        total += Bar (bar).getLength();

    return clampToInt (total);
}

//==============================================================================
juce::ValueTree Score::getTrackList() const { return tree.getChildWithName (ids::TRACKLIST); }
juce::ValueTree Score::getOrCreateTrackList() { return getOrCreateChild (ids::TRACKLIST); }

juce::ValueTree Score::findTrack (int trackId) const
{
    for (const auto& track : getOrCreateChild (ids::TRACKLIST))
        if (property::getInt (track, ids::id) == trackId)
            return track;

    return {};
}

juce::ValueTree Score::getOrCreateTrack (int trackId)
{
    if (auto existing = findTrack (trackId); existing.isValid())
        return existing;

    auto trackList = getOrCreateTrackList();

    if (! trackList.isValid())
        return {};

    Track track { juce::ValueTree (ids::TRACK) };
    track.setId (trackId);
    trackList.appendChild (track.getTree(), nullptr);
    return track.getTree();
}

juce::ValueTree Score::getOrCreateTrackBar (int trackId, int barId)
{
    Track track (getOrCreateTrack (trackId));
    const Bar bar (getOrCreateBar (barId));

    // The bar's length and global position are passed as they are now; a bar created just above
    // has neither yet.
    return track.getOrCreateTrackBar (barId, bar.getLength(), bar.getGlobalPos());
}

juce::String Score::getTrackNamesSummary() const
{
    constexpr int maxNames = 3;

    juce::String summary;
    int count = 0;

    for (const auto& track : getTrackList())
    {
        if (count > 0)
            summary << ", ";

        summary << property::getText (track, ids::name);

        if (++count == maxNames)
        {
            summary << ", ...";
            break;
        }
    }

    return summary;
}

void Score::setActiveRegionBars (int firstBarId, int lastBarId)
{
    // Both ends begin at 0,0 rather than null. Bars 2 to 5, with bar 5 lasting 1024 ticks, give
    // "2,0|5,1024".
    Region region;

    if (firstBarId != -1 && getBar (firstBarId).isValid())
        region.start = Poser (firstBarId, 0);

    if (lastBarId != -1)
        if (const auto last = getBar (lastBarId); last.isValid())
            region.end = Poser (lastBarId, Bar (last).getLength());

    setActiveRegion (region);
}

//==============================================================================
juce::ValueTree Score::getHitPointList() const { return getOrCreateChild (ids::HITPOINTLIST); }
juce::ValueTree Score::getTempoCurve() const { return getOrCreateChild (ids::CURVE); }
juce::ValueTree Score::getSoundSet() const { return getOrCreateChild (ids::SOUNDSET); }

void Score::clear()
{
    // The lists are emptied, not replaced, so trees already referring to them stay part of the
    // score.
    getOrCreateBarList().removeAllChildren (nullptr);
    getOrCreateTrackList().removeAllChildren (nullptr);
    tempoCurve::clear (getTempoCurve());
    clearHitPoints (getHitPointList());
}

} // namespace model
