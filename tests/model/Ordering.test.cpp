/*
 * Checks the comparison functions on pairs of nodes first, then the sorts that reorder a tree's
 * children in place. Test nodes carry a label that plays no part in the ordering, so the resulting
 * order can be read back as one string. Where notifications matter, a counter is attached to the
 * parent before the sort runs.
 */
#include "support/PropertyChangeCounter.h"

#include "model/Identifiers.h"
#include "model/Ordering.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Nodes made without a label suit the comparison tests, where only bar and position count.
juce::ValueTree at (int barId, int pos, const juce::String& label = {})
{
    juce::ValueTree node (ids::NODE);
    node.setProperty (ids::barId, barId, nullptr);
    node.setProperty (ids::pos, pos, nullptr);
    node.setProperty (ids::label, label, nullptr);
    return node;
}

juce::String labelsOf (const juce::ValueTree& parent)
{
    juce::StringArray labels;
    for (const auto& child : parent)
        labels.add (child[ids::label].toString());
    return labels.joinIntoString (" ");
}

// Reduces a comparison result to -1, 0 or 1, so the tests depend on its sign and not its size.
int sign (int value) { return (value > 0) - (value < 0); }
} // namespace

TEST (Ordering, CompareByPoserGivesBarThenPositionOrder)
{
    // Subtracting these two limits would overflow an int, so a comparison built on plain
    // subtraction could report the wrong sign.
    constexpr auto big = std::numeric_limits<int>::max();
    constexpr auto small = std::numeric_limits<int>::min();

    struct Case
    {
        int barA, posA, barB, posB, expectedSign;
    };

    // The bar decides first: position 900 in bar 1 still comes before position 0 in bar 2.
    // Positions matter only within the same bar.
    const Case cases[] = {
        { 1, 0, 2, 0, -1 },
        { 2, 0, 1, 900, 1 },
        { 3, 100, 3, 200, -1 },
        { 3, 200, 3, 100, 1 },
        { 3, 100, 3, 100, 0 },
        { big, 0, small, 0, 1 },
        { 1, small, 1, big, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::formatted ("%d,%d vs %d,%d", c.barA, c.posA, c.barB, c.posB));
        EXPECT_EQ (sign (model::compareByPoser (at (c.barA, c.posA), at (c.barB, c.posB))), c.expectedSign);
        // The predicate is strict, so equal positions must give false.
        EXPECT_EQ (model::isBeforeByBarAndPos (at (c.barA, c.posA), at (c.barB, c.posB)), c.expectedSign < 0);
    }
}

TEST (Ordering, LessByIdAndByBarId)
{
    juce::ValueTree a (ids::BAR), b (ids::BAR);
    a.setProperty (ids::id, 2, nullptr);
    b.setProperty (ids::id, 5, nullptr);
    EXPECT_TRUE (model::lessById (a, b));
    EXPECT_FALSE (model::lessById (b, a));
    // An element must not be less than itself, as standard sorting algorithms require of their
    // predicate.
    EXPECT_FALSE (model::lessById (a, a));

    EXPECT_TRUE (model::lessByBarId (at (1, 900), at (2, 0)));
    // Same bar, different positions: neither counts as less, because position is ignored here.
    EXPECT_FALSE (model::lessByBarId (at (2, 0), at (2, 900)));
}

TEST (Ordering, SortingMovesChildrenAndTellsListeners)
{
    juce::ValueTree curve (ids::CURVE);
    for (auto node : { at (3, 0, "c"), at (1, 512, "b"), at (1, 0, "a"), at (4, 0, "d") })
        curve.appendChild (node, nullptr);

    // Attached before the sort so that it hears the moves. The test asks only for more than zero,
    // since the exact number depends on how the sort proceeds.
    tsl::test::PropertyChangeCounter counter (curve);
    model::sortChildrenByPoser (curve);

    EXPECT_EQ (labelsOf (curve), "a b c d");
    EXPECT_GT (counter.getChildMoves(), 0);
}

TEST (Ordering, StableSortKeepsEqualPositionsInOrder)
{
    juce::ValueTree core (ids::CORE);
    for (auto node : { at (2, 0, "x1"), at (1, 0, "a"), at (2, 0, "x2"), at (2, 0, "x3"), at (1, 0, "b") })
        core.appendChild (node, nullptr);

    // The second argument asks for a stable sort: x1, x2 and x3 share bar 2, position 0 and must
    // keep their insertion order, as must a and b in bar 1.
    model::sortChildrenByPoser (core, true);
    EXPECT_EQ (labelsOf (core), "a b x1 x2 x3");
}

TEST (Ordering, SortByIdAndBarId)
{
    juce::ValueTree bars (ids::BARLIST);
    for (int id : { 9, 2, 5 })
    {
        juce::ValueTree bar (ids::BAR);
        bar.setProperty (ids::id, id, nullptr);
        bar.setProperty (ids::label, juce::String (id), nullptr);
        bars.appendChild (bar, nullptr);
    }
    model::sortChildrenById (bars);
    EXPECT_EQ (labelsOf (bars), "2 5 9");

    // These nodes are keyed by barId, not id, so they need the other sort function.
    juce::ValueTree trackBars (ids::TRACKBARLIST);
    for (int id : { 7, 3 })
        trackBars.appendChild (at (id, 0, juce::String (id)), nullptr);
    model::sortChildrenByBarId (trackBars);
    EXPECT_EQ (labelsOf (trackBars), "3 7");
}

TEST (Ordering, SortingFewerThanTwoChildrenMovesNothing)
{
    juce::ValueTree single (ids::CURVE);
    single.appendChild (at (1, 0), nullptr);
    tsl::test::PropertyChangeCounter counter (single);

    model::sortChildrenByPoser (single);
    // Neither an empty tree nor an invalid one is watched by the counter; these calls only have to
    // return.
    model::sortChildrenByPoser (juce::ValueTree (ids::CURVE));
    model::sortChildrenByPoser (juce::ValueTree());

    EXPECT_EQ (counter.getChildMoves(), 0);
}
