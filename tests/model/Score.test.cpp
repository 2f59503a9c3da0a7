/*
 * Exercises the score as a wrapper around a shared value tree: bars kept in id order with derived
 * global tick positions, tracks in creation order, track bars, hit points, the active region and
 * clearing. Bar lengths are the input for all tick arithmetic; setting one recomputes the
 * positions from that bar on, and the conversions between global ticks and bar positions read the
 * result. A bar therefore has to be created first and given its length afterwards. Most tests
 * start from three bars that begin at ticks 0, 1024 and 1792 and end at 2816.
 */
#include "support/PropertyChangeCounter.h"

#include "model/Bar.h"
#include "model/HitPoint.h"
#include "model/Identifiers.h"
#include "model/Score.h"
#include "model/SoundSet.h"
#include "model/TempoCurve.h"
#include "model/Track.h"
#include "model/TrackBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>

namespace
{
model::Score makeScore() { return model::Score (juce::ValueTree (ids::SCORE)); }

// Bars 1, 2 and 3 of 1024, 768 and 1024 ticks.
model::Score makeThreeBarScore()
{
    auto score = makeScore();
    const std::pair<int, int> bars[] = { { 1, 1024 }, { 2, 768 }, { 3, 1024 } };

    // The order inside the loop matters: setting the length of a bar that is not held does
    // nothing, so the bar is created first.
    for (auto [id, length] : bars)
    {
        score.getOrCreateBar (id);
        score.setBarLength (id, length);
    }

    return score;
}

// Turns an empty result into a word, so the tables can list failures and positions as plain text
// in one column.
juce::String describe (const std::optional<model::Poser>& poser)
{
    return poser.has_value() ? poser->toString() : juce::String ("nothing");
}

// Joins one property of the children in their stored order, so a single comparison checks both the
// values and the sequence. A missing property shows up as an empty text between blanks.
juce::String idsOf (const juce::ValueTree& list, const juce::Identifier& property)
{
    juce::StringArray texts;
    for (const auto& child : list)
        texts.add (child[property].toString());
    return texts.joinIntoString (" ");
}

// The returned wrapper refers to the same tree node as the score's track, so later changes through
// it reach the score.
model::Track addTrack (model::Score& score, int id, const juce::String& name)
{
    model::Track track (score.getOrCreateTrack (id));
    track.setName (name);
    return track;
}
} // namespace

TEST (Score, BarsGetGlobalPositionsFromTheFirstBarHeld)
{
    const auto score = makeThreeBarScore();
    EXPECT_EQ (idsOf (score.getBarList(), ids::id), "1 2 3");
    // Each start is the previous start plus the previous length: 0, then 0 + 1024, then 1024 + 768
    // = 1792. The end adds the last 1024, which gives 2816.
    EXPECT_EQ (idsOf (score.getBarList(), ids::globalPos), "0 1024 1792");
    EXPECT_EQ (score.getEndPoser(), model::Poser (3, 1024));
    EXPECT_EQ (score.getTotalLength(), 2816);
}

TEST (Score, GlobalTicksToBarPositions)
{
    const auto score = makeThreeBarScore();

    // A tick on a boundary belongs to the bar that starts there, so 1024 is "2,0" and not
    // "1,1024". The last bar has no upper limit: 2816 stays in it as "3,1024", and 5000 becomes
    // 5000 - 1792 = 3208. Negative ticks have no position.
    const std::pair<int, const char*> cases[] = {
        { 0, "1,0" },           { 1023, "1,1023" },     { 1024, "2,0" },
        { 1791, "2,767" },      { 1792, "3,0" },        { 2816, "3,1024" },
        { 5000, "3,3208" },     { -1, "nothing" },      { std::numeric_limits<int>::min(), "nothing" },
        { std::numeric_limits<int>::max(), "3,2147481855" },
    };

    for (auto [ticks, expected] : cases)
        EXPECT_EQ (describe (score.globalPosToPoser (ticks)), expected) << "global tick " << ticks;
}

TEST (Score, BarPositionsToGlobalTicks)
{
    const auto score = makeThreeBarScore();

    struct Case
    {
        int barId, pos;
        std::optional<int> expected;
    };
    // The position is added to the bar's start without being held to the bar's length: bar 3 at
    // -10 is 1792 - 10 = 1782, and at 5000 it is 6792. A sum beyond the int range stops at the
    // largest int. Bars that are not held, here 4 and 0, give no value.
    const Case cases[] = {
        { 1, 0, 0 },
        { 2, 100, 1124 },
        { 3, -10, 1782 },
        { 3, 5000, 6792 },
        { 4, 0, std::nullopt },
        { 0, 10, std::nullopt },
        { 3, std::numeric_limits<int>::max(), std::numeric_limits<int>::max() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.barId) + "," + juce::String (c.pos));
        EXPECT_EQ (score.findGlobalPos (c.barId, c.pos), c.expected);
        // toGlobalPos answers 0 for a missing bar, which looks the same as the start of the first
        // bar; findGlobalPos is the one that tells them apart.
        EXPECT_EQ (score.toGlobalPos (c.barId, c.pos), c.expected.value_or (0));
    }

    // The result is the difference in ticks, first minus second, and not just a sign. The end of
    // bar 1 and the start of bar 2 are both tick 1024, so they compare as equal although their bar
    // ids differ.
    EXPECT_EQ (score.compareByGlobalPos ({ 2, 0 }, { 1, 1024 }), 0);
    EXPECT_EQ (score.compareByGlobalPos ({ 3, 0 }, { 2, 0 }), 768);
    EXPECT_EQ (score.compareByGlobalPos ({ 1, 5 }, { 2, 0 }), -1019);
    EXPECT_EQ (score.compareByGlobalPos ({ 9, 5 }, { 1, 5 }), -5); // a missing bar counts as tick 0
}

TEST (Score, WalkingAcrossBarBoundaries)
{
    const auto score = makeThreeBarScore();

    // The ticks count from the start of the given bar and may be negative or run over several
    // bars.
    struct Case
    {
        int barId, ticks;
        const char* normalized;
        int remaining; // ticks left by getBarAtOffset
    };
    // Going forward subtracts the length of each bar left behind: 2815 from bar 1 is 2815 - 1024 -
    // 768 = 1023 in bar 3. Going back adds the length of each bar entered: -1793 from bar 3 is
    // -1793 + 768 + 1024 = -1, one tick before everything. When the walk runs out of bars, the
    // ticks still unspent are reported. A start bar that is not held leaves them untouched.
    const Case cases[] = {
        { 2, 800, "3,32", 32 },
        { 2, -1, "1,1023", 1023 },
        { 3, 1024, "nothing", 0 },
        { 1, -2000, "nothing", -2000 },
        { 2, 0, "2,0", 0 },
        { 1, 1023, "1,1023", 1023 },
        { 1, 2815, "3,1023", 1023 },
        { 1, 2816, "nothing", 0 },
        { 3, -1792, "1,0", 0 },
        { 3, -1793, "nothing", -1 },
        { 3, -2816, "nothing", -1024 },
        { 7, 0, "nothing", 0 },
        { 7, -5, "nothing", -5 },
        { 1, std::numeric_limits<int>::max(), "nothing", std::numeric_limits<int>::max() - 2816 },
        { 3, std::numeric_limits<int>::min(), "nothing", std::numeric_limits<int>::min() + 1792 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.barId) + "," + juce::String (c.ticks));
        EXPECT_EQ (describe (score.normalizePoser (c.barId, c.ticks)), c.normalized);

        const auto reached = score.getBarAtOffset (c.barId, c.ticks);
        // Both functions must agree on whether a bar was reached, so the text of one decides the
        // validity expected of the other.
        EXPECT_EQ (reached.bar.isValid(), juce::String (c.normalized) != "nothing");
        EXPECT_EQ (reached.ticks, c.remaining);
    }
}

TEST (Score, WithoutBars)
{
    auto score = makeScore();
    EXPECT_FALSE (score.getBarList().isValid());
    EXPECT_TRUE (score.getEndPoser().isNull());
    EXPECT_EQ (score.getTotalLength(), 0);

    for (auto ticks : { -5, 0, 5 })
        EXPECT_FALSE (score.globalPosToPoser (ticks).has_value()) << ticks;

    EXPECT_FALSE (score.getBar (1).isValid());
    EXPECT_FALSE (score.getBarList().isValid()) << "a lookup creates nothing";

    // A list that exists but is empty has to behave like no list at all.
    score.getOrCreateBarList();
    EXPECT_TRUE (score.getEndPoser().isNull());
    EXPECT_FALSE (score.globalPosToPoser (0).has_value());
}

TEST (Score, NewBarsTakeTheirPlaceInIdOrder)
{
    auto score = makeScore();

    for (auto id : { 5, 2, 9, 1, 7 })
        score.getOrCreateBar (id);

    EXPECT_EQ (idsOf (score.getBarList(), ids::id), "1 2 5 7 9");

    for (auto id : { 1, 2, 5, 7, 9 })
        EXPECT_EQ (model::Bar (score.getBar (id)).getId(), id);

    // Covers a gap between held ids, and ids below the first and above the last, where a search in
    // a sorted list is most likely to return a neighbour.
    for (auto id : { 0, 3, 8, 10, -1 })
        EXPECT_FALSE (score.getBar (id).isValid()) << id;

    const auto bar5 = score.getBar (5);
    // Comparing value trees asks whether they are the same node, so this shows that no second bar
    // 5 was made.
    EXPECT_EQ (score.getOrCreateBar (5), bar5);
    EXPECT_EQ (score.getBarList().getNumChildren(), 5);
    // Creating a bar writes neither property; both stay absent until a length is set, and readers
    // see 0 meanwhile.
    EXPECT_FALSE (bar5.hasProperty (ids::length));
    EXPECT_FALSE (bar5.hasProperty (ids::globalPos));
}

TEST (Score, ABarCreatedBetweenTwoShiftsTheLaterOnes)
{
    auto score = makeScore();
    score.getOrCreateBar (1);
    score.setBarLength (1, 1024);
    score.getOrCreateBar (3);
    score.setBarLength (3, 1024);

    score.getOrCreateBar (2);
    EXPECT_EQ (idsOf (score.getBarList(), ids::id), "1 2 3");

    // The insertion alone fixes only the order. Setting the length is what moves bar 3 from 1024
    // to 1536.
    score.setBarLength (2, 512);
    EXPECT_EQ (model::Bar (score.getBar (3)).getGlobalPos(), 1024 + 512);

    // A bar before all others starts at 0 once its length is set; the others shift.
    score.getOrCreateBar (0);
    score.setBarLength (0, 256);
    // With 256 ticks put in front, the old starts 0, 1024 and 1536 become 256, 1280 and 1792.
    EXPECT_EQ (idsOf (score.getBarList(), ids::globalPos), "0 256 1280 1792");
}

TEST (Score, SettingTheLengthOfAMissingBarChangesNothing)
{
    auto score = makeThreeBarScore();
    // Attached after the bars are built, so it counts only what the call under test changes.
    tsl::test::PropertyChangeCounter counter (score.getTree());
    score.setBarLength (4, 512);
    EXPECT_EQ (counter.getPropertyChanges(), 0);
    EXPECT_EQ (score.getBarList().getNumChildren(), 3);
}

TEST (Score, RecomputingLeavesEarlierBarsAlone)
{
    auto score = makeThreeBarScore();
    // An impossible start for the first bar shows where the recomputation gets its base: bar 2
    // takes the stored 77 + 1024 = 1101 and bar 3 takes 1101 + 768 = 1869, while bar 1 keeps its
    // 77.
    score.getBar (1).setProperty (ids::globalPos, 77, nullptr);
    model::recomputeBarPositionsFrom (score.getBar (2));
    EXPECT_EQ (idsOf (score.getBarList(), ids::globalPos), "77 1101 1869");

    // A bar without a parent has no neighbours to add up and reads as starting at 0. The invalid
    // tree after it just has to be tolerated.
    juce::ValueTree loose (ids::BAR);
    model::recomputeBarPositionsFrom (loose);
    EXPECT_EQ (model::Bar (loose).getGlobalPos(), 0);
    model::recomputeBarPositionsFrom ({});
}

// Bars created in random order with random lengths end up in id order, each starting where
// the one before it ends.
TEST (Score, BarListKeepsItsInvariantsThroughRandomBuilds)
{
    // The fixed seed repeats the same sequence on each run with a given standard library, so a
    // failing round can be reproduced.
    std::mt19937 random (20251217);

    for (int round = 0; round < 50; ++round)
    {
        auto score = makeScore();
        // A std::map iterates by ascending key, which is the order the bar list has to keep, so
        // the two can be walked side by side below.
        std::map<int, int> expectedLengths;

        for (int step = 0; step < 40; ++step)
        {
            const auto id = std::uniform_int_distribution<int> (-5, 30) (random);
            score.getOrCreateBar (id);
            // try_emplace leaves an existing entry alone. Drawing an id twice must not reset the
            // expected length to 0, because the score keeps the old length too.
            expectedLengths.try_emplace (id, 0);

            // About one step in three leaves the length as it is, which mixes bars without a
            // length into the build.
            if (random() % 3 != 0)
            {
                const auto length = std::uniform_int_distribution<int> (0, 4096) (random);
                score.setBarLength (id, length);
                expectedLengths[id] = length;
            }
        }

        // Lengths of bars that were never set read as 0; the positions of the bars after
        // such a bar are only recomputed by a later setBarLength, so set them all again.
        for (auto [id, length] : expectedLengths)
            score.setBarLength (id, length);

        SCOPED_TRACE ("round " + juce::String (round));
        ASSERT_EQ (score.getBarList().getNumChildren(), static_cast<int> (expectedLengths.size()));

        // The running sum is computed here independently of the score: each bar must start at the
        // sum of the lengths before it, and the final sum is the total length.
        int index = 0;
        int globalPos = 0;

        for (auto [id, length] : expectedLengths)
        {
            const model::Bar bar (score.getBarList().getChild (index++));
            EXPECT_EQ (bar.getId(), id);
            EXPECT_EQ (bar.getGlobalPos(), globalPos);
            EXPECT_EQ (score.getBar (id), bar.getTree());
            globalPos += length;
        }

        EXPECT_EQ (score.getTotalLength(), globalPos);
    }
}

TEST (Score, FindingATrackCreatesTheTrackListOnly)
{
    auto score = makeScore();
    EXPECT_FALSE (score.getTrackList().isValid());
    // Unlike a bar lookup, looking for a track creates the empty list, though never the track
    // itself.
    EXPECT_FALSE (score.findTrack (1).isValid());
    ASSERT_TRUE (score.getTrackList().isValid());
    EXPECT_EQ (score.getTrackList().getNumChildren(), 0);
}

TEST (Score, TracksStayInTheOrderOfCreation)
{
    auto score = makeScore();

    for (auto id : { 3, 1, 2 })
        score.getOrCreateTrack (id);

    // Tracks are not sorted by id as bars are; the sequence of creation is kept.
    EXPECT_EQ (idsOf (score.getTrackList(), ids::id), "3 1 2");

    const auto track1 = score.findTrack (1);
    EXPECT_EQ (score.getOrCreateTrack (1), track1);
    EXPECT_EQ (score.getTrackList().getNumChildren(), 3);
    EXPECT_EQ (model::Track (track1).getColor(), model::Track::defaultColor);
    EXPECT_FALSE (score.findTrack (4).isValid());
}

TEST (Score, TrackBarsComeWithTheirTrackAndBar)
{
    auto score = makeThreeBarScore();

    // A single call creates track 6 and its entry for the existing bar 2. Length and position come
    // from that bar: 768 ticks from global tick 1024.
    const model::TrackBar trackBar (score.getOrCreateTrackBar (6, 2));
    EXPECT_EQ (trackBar.getTrackId(), 6);
    EXPECT_EQ (trackBar.getBarId(), 2);
    EXPECT_EQ (trackBar.getLength(), 768);
    EXPECT_EQ (trackBar.getGlobalPos(), 1024);
    EXPECT_TRUE (score.findTrack (6).isValid());

    EXPECT_EQ (score.getOrCreateTrackBar (6, 2), trackBar.getTree());

    // Bar 4 is created on the way but has no length yet. Its position therefore still reads 0, not
    // 2816, until setBarLength is called for it.
    const model::TrackBar inNewBar (score.getOrCreateTrackBar (7, 4));
    EXPECT_TRUE (score.getBar (4).isValid());
    EXPECT_EQ (inNewBar.getLength(), 0);
    EXPECT_EQ (inNewBar.getGlobalPos(), 0);
}

TEST (Score, TrackBarsStayInBarOrderWhateverTheOrderOfCreation)
{
    auto score = makeScore();
    const std::vector<int> orders[] = { { 1, 2, 3, 4, 5 }, { 5, 4, 3, 2, 1 }, { 3, 1, 5, 2, 4 } };

    for (const auto& order : orders)
    {
        score.clear();
        std::map<int, juce::ValueTree> created;

        // Keeps each node under its bar id, so the second loop can show that asking again returns
        // the same node and not a duplicate.
        for (auto barId : order)
            created[barId] = score.getOrCreateTrackBar (1, barId);

        for (auto barId : order)
            EXPECT_EQ (score.getOrCreateTrackBar (1, barId), created[barId]) << "bar " << barId;

        EXPECT_EQ (idsOf (model::Track (score.findTrack (1)).getTrackBarList(), ids::barId), "1 2 3 4 5");
    }
}

TEST (Score, TrackNamesSummary)
{
    const char* names[] = { "Flute", "Oboe", "Clarinet", "Bassoon" };
    // Indexed by the number of tracks. The dots already appear at exactly three tracks, not only
    // when a fourth name is left out.
    const char* expected[] = { "", "Flute", "Flute, Oboe", "Flute, Oboe, Clarinet, ...", "Flute, Oboe, Clarinet, ..." };

    for (int count = 0; count <= 4; ++count)
    {
        auto score = makeScore();

        for (int i = 0; i < count; ++i)
            addTrack (score, i + 1, names[i]);

        EXPECT_EQ (score.getTrackNamesSummary(), expected[count]) << count << " tracks";
    }
}

TEST (Score, ActiveRegionOfWholeBars)
{
    auto score = makeScore();

    for (auto id : { 3, 4, 6, 7 })
    {
        score.getOrCreateBar (id);
        // Gives each bar a length of its own, 300 to 700, so the end position in the expected text
        // shows which bar supplied it.
        score.setBarLength (id, 100 * id);
    }

    // The region runs from tick 0 of the first bar to the full length of the last. Each end is
    // resolved separately, and an id that is not held, such as 5 or -1, turns only its own end
    // into "0,0".
    const std::tuple<int, int, const char*> cases[] = {
        { 3, 6, "3,0|6,600" },
        { -1, -1, "0,0|0,0" },
        { 5, 7, "0,0|7,700" },
        { 3, 5, "3,0|0,0" },
        { -1, 4, "0,0|4,400" },
        { 7, -1, "7,0|0,0" },
    };

    for (auto [first, last, expected] : cases)
    {
        score.setActiveRegionBars (first, last);
        EXPECT_EQ (score.getActiveRegion().toString(), expected) << first << " to " << last;
        EXPECT_EQ (score.getTree()[ids::activeRegion].toString(), expected);
    }
}

TEST (Score, HitPointList)
{
    const auto score = makeScore();
    const auto list = score.getHitPointList();
    ASSERT_TRUE (list.isValid());
    EXPECT_EQ (score.getHitPointList(), list);

    auto makeHitPoint = [] (int id, const juce::String& label)
    {
        model::HitPoint hitPoint { juce::ValueTree (ids::HITPOINT) };
        hitPoint.setId (id);
        hitPoint.setLabel (label);
        return hitPoint.getTree();
    };

    model::appendHitPoint (list, makeHitPoint (4, "door"));
    model::appendHitPoint (list, makeHitPoint (2, "shot"));
    model::appendHitPoint (list, makeHitPoint (4, "second door"));

    // Ids may repeat; the search returns the first match in list order, so "second door" is not
    // found by id.
    EXPECT_EQ (model::findHitPointById (list, 4)->getLabel(), "door");
    EXPECT_EQ (model::findHitPointById (list, 2)->getLabel(), "shot");
    EXPECT_FALSE (model::findHitPointById (list, 3).has_value());

    // A hit point held elsewhere moves over; one cannot be put inside itself.
    juce::ValueTree other (ids::HITPOINTLIST);
    auto moving = makeHitPoint (9, "moving");
    other.appendChild (moving, nullptr);
    model::appendHitPoint (list, moving);
    // A tree node has one parent at a time, so appending takes it out of the other list first.
    EXPECT_EQ (other.getNumChildren(), 0);
    EXPECT_EQ (list.getNumChildren(), 4);
    // By now moving is a child of list, so this call would make a cycle. It has to leave both as
    // they are, like appending the list to itself.
    model::appendHitPoint (moving, list);
    model::appendHitPoint (list, list);
    EXPECT_EQ (list.getNumChildren(), 4);

    model::clearHitPoints (list);
    EXPECT_EQ (list.getNumChildren(), 0);
    EXPECT_FALSE (model::findHitPointById ({}, 4).has_value());
}

TEST (Score, ClearEmptiesTheContentsAndKeepsTheSettings)
{
    auto score = makeThreeBarScore();
    addTrack (score, 1, "Flute");
    model::setSoundSetName (score.getSoundSet(), "NotePerformer");
    score.setActiveRegionBars (1, 3);
    score.setLastPoser ({ 40, 512 });

    auto curve = score.getTempoCurve();
    tempoCurve::setStartLevel (curve, 96.0f);
    // Puts one point into each container, so that the checks after clear cannot pass merely
    // because a container was empty all along.
    for (const auto& container : { ids::CORE, ids::LEFTWING, ids::RIGHTWING })
        curve.getOrCreateChildWithName (container, nullptr).appendChild (juce::ValueTree (ids::CURVEPOINT), nullptr);

    model::HitPoint hitPoint { juce::ValueTree (ids::HITPOINT) };
    model::appendHitPoint (score.getHitPointList(), hitPoint.getTree());

    // Handle taken before clearing, so the later comparison shows that the node was kept and not
    // replaced by an equal one.
    const auto soundSet = score.getSoundSet();
    score.clear();

    for (const auto& list : { ids::BARLIST, ids::TRACKLIST, ids::HITPOINTLIST })
    {
        const auto child = score.getTree().getChildWithName (list);
        ASSERT_TRUE (child.isValid()) << list.toString();
        EXPECT_EQ (child.getNumChildren(), 0) << list.toString();
    }

    for (const auto& container : { ids::CORE, ids::LEFTWING, ids::RIGHTWING })
        EXPECT_EQ (curve.getChildWithName (container).getNumChildren(), 0) << container.toString();

    EXPECT_EQ (score.getTempoCurve(), curve);
    EXPECT_FLOAT_EQ (tempoCurve::getStartLevel (curve), 96.0f);
    EXPECT_EQ (score.getSoundSet(), soundSet);
    EXPECT_EQ (model::getSoundSetName (soundSet), "NotePerformer");
    // The region still carries the length of bar 3 although the bars are gone: it is stored text
    // and is not worked out again from the bar list.
    EXPECT_EQ (score.getActiveRegion().toString(), "1,0|3,1024");
    // Bar 40 was never held, so the last position is stored without being checked against the
    // bars.
    EXPECT_EQ (score.getLastPoser(), model::Poser (40, 512));
}

TEST (Score, ClearCreatesMissingContainers)
{
    auto score = makeScore();
    score.clear();

    // Clearing also builds the skeleton, so a caller can rely on these four children afterwards
    // even for a fresh score.
    for (const auto& child : { ids::BARLIST, ids::TRACKLIST, ids::HITPOINTLIST, ids::CURVE })
        EXPECT_TRUE (score.getTree().getChildWithName (child).isValid()) << child.toString();
}

TEST (Score, CopiesShareTheTree)
{
    auto score = makeScore();
    // Copying the wrapper copies the handle and not the content, so a bar made through either one
    // is visible through both.
    model::Score copy = score;
    copy.getOrCreateBar (4);
    EXPECT_TRUE (score.getBar (4).isValid());
    EXPECT_TRUE (score.fileName.isEmpty());
}

TEST (Score, AScoreWithoutATreeDoesNothing)
{
    // With no tree behind the wrapper, lookups and creators return invalid trees and setters do
    // nothing. The last two calls have no result to compare; they only have to return.
    model::Score score { juce::ValueTree() };
    EXPECT_FALSE (score.getOrCreateBar (1).isValid());
    score.setBarLength (1, 100);
    EXPECT_FALSE (score.getOrCreateTrack (1).isValid());
    EXPECT_FALSE (score.getOrCreateTrackBar (1, 1).isValid());
    EXPECT_FALSE (score.findTrack (1).isValid());
    EXPECT_FALSE (score.getHitPointList().isValid());
    EXPECT_EQ (score.getTrackNamesSummary(), "");
    EXPECT_TRUE (score.getEndPoser().isNull());
    score.setActiveRegionBars (1, 2);
    score.clear();
}
