/*
 * Checks how tempo points are stored on a curve and how a tempo is read back from them. Points
 * enter CORE either by plain appending, which builds a chosen state, or through putPoint, which
 * clamps, merges and sorts; one further point may sit in each wing. Reading has two levels:
 * getLevelAt needs just the curve and steps from point to point, while getTempoAt also follows
 * ramps and needs the score's bars to turn positions into ticks. The same points serve neighbour
 * and range searches. Point setters, ordering and the tempo UI state are covered at the end.
 */
#include "model/CurvePoint.h"
#include "model/Identifiers.h"
#include "model/Ordering.h"
#include "model/Score.h"
#include "model/TempoCurve.h"
#include "model/TempoState.h"

#include <gtest/gtest.h>

namespace
{
// The defaults give a played node reached by a jump, so a call spells out only what its test
// depends on. The returned tree is the node itself, which lets tests compare identity after it has
// been stored.
juce::ValueTree makePoint (int barId, int pos, float bpm, model::CurvePoint::Type type = model::CurvePoint::node,
                           model::CurvePoint::ReachShape shape = model::CurvePoint::jump, bool muted = false,
                           const juce::String& label = {})
{
    model::CurvePoint point { juce::ValueTree (ids::CURVEPOINT) };
    point.setBarId (barId);
    point.setPos (pos);
    point.setVal (bpm);
    point.setType (type);
    point.setReachShape (shape);
    point.setMuted (muted ? model::CurvePoint::muted : model::CurvePoint::played);
    point.setLabel (label);
    return point.getTree();
}

// Appends in the given order, as the host reader leaves CORE sorted.
void addToCore (juce::ValueTree curve, std::initializer_list<juce::ValueTree> points)
{
    // Appending neither sorts nor merges, so the caller supplies sorted points; it also allows
    // several played points at one position, which putPoint would reduce to one.
    for (const auto& point : points)
        tempoCurve::getCore (curve).appendChild (point, nullptr);
}

juce::String labelsOf (const std::vector<model::CurvePoint>& points)
{
    juce::StringArray labels;
    for (const auto& point : points)
        labels.add (point.getLabel());
    return labels.joinIntoString (" ");
}

// For points at one position, whose order the unstable sort leaves open.
juce::String sortedLabelsOf (const std::vector<model::CurvePoint>& points)
{
    // Labels are split at blanks, so a label used with this helper must not contain one.
    auto labels = juce::StringArray::fromTokens (labelsOf (points), " ", "");
    labels.sort (false);
    return labels.joinIntoString (" ");
}

// Gives a missing point a name of its own, so it cannot be confused with a point whose label is
// empty.
juce::String labelOf (const std::optional<model::CurvePoint>& point)
{
    return point ? point->getLabel() : juce::String ("none");
}

// Bars 1 to 4 of 1024 ticks, startLevel 100.
class ScoreTempo : public ::testing::Test
{
protected:
    ScoreTempo()
    {
        // With equal lengths the bars start at global ticks 0, 1024, 2048 and 3072, the figures
        // behind the ramp results below.
        for (int barId = 1; barId <= 4; ++barId)
        {
            score.getOrCreateBar (barId);
            score.setBarLength (barId, 1024);
        }

        tempoCurve::setStartLevel (curve, 100.0f);
    }

    struct Expectation
    {
        model::Poser at;
        float bpm;
    };

    void expectTempi (std::initializer_list<Expectation> expectations) const
    {
        for (const auto& e : expectations)
        {
            SCOPED_TRACE ("at " + e.at.toString().toStdString());
            // The tolerance covers float interpolation; values such as 100 - 40/3 have no exact
            // float form.
            EXPECT_NEAR (score.getTempoAt (e.at), e.bpm, 0.01f);
        }
    }

    // Declared before curve because members are initialised in this order and curve is fetched
    // from the score. Both refer to the same tree, so points added to curve are seen by score.
    model::Score score { juce::ValueTree (ids::SCORE) };
    juce::ValueTree curve = score.getTempoCurve();
};
} // namespace

TEST_F (ScoreTempo, JumpThenRamp)
{
    // The shape belongs to the point that is reached, so the ramp on the second point fills the
    // stretch before it. From tick 1024 to 3072 the tempo falls by 60: a quarter of the way, at
    // bar 2 tick 512, it is 120 - 15 = 105, and halfway, at bar 3, it is 90. After the last point
    // its value holds.
    addToCore (curve, { makePoint (2, 0, 120.0f), makePoint (4, 0, 60.0f, model::CurvePoint::node, model::CurvePoint::ramp) });

    expectTempi ({ { { 1, 0 }, 100.0f }, { { 1, 512 }, 100.0f }, { { 2, 0 }, 120.0f }, { { 2, 512 }, 120.0f - 15.0f }, { { 3, 0 }, 90.0f }, { { 4, 0 }, 60.0f }, { { 4, 900 }, 60.0f } });
}

TEST_F (ScoreTempo, JumpThenJumpHoldsTheLevel)
{
    addToCore (curve, { makePoint (2, 0, 120.0f), makePoint (4, 0, 60.0f) });

    expectTempi ({ { { 3, 0 }, 120.0f }, { { 4, 0 }, 60.0f } });
}

TEST_F (ScoreTempo, MutedMarkNeitherSetsTheLevelNorStartsARamp)
{
    // Taken as a ramp from tick 0 to 3072, the fall is 40. Bar 2 lies a third of the way along,
    // bar 3 two thirds, hence the 40/3 and 80/3. The value 200 of the muted mark never shows.
    addToCore (curve, { makePoint (2, 0, 200.0f, model::CurvePoint::mark, model::CurvePoint::jump, true),
                        makePoint (4, 0, 60.0f, model::CurvePoint::node, model::CurvePoint::ramp) });

    // Before the mark the next point is the muted mark, so there is no ramp; after it the
    // ramp to 60 runs from the start of bar 1.
    expectTempi ({ { { 1, 512 }, 100.0f }, { { 2, 0 }, 100.0f - 40.0f / 3.0f }, { { 3, 0 }, 100.0f - 80.0f / 3.0f }, { { 4, 0 }, 60.0f } });
}

TEST_F (ScoreTempo, MutedRampAfterThePositionIsNotFollowed)
{
    addToCore (curve, { makePoint (2, 0, 120.0f), makePoint (4, 0, 60.0f, model::CurvePoint::node, model::CurvePoint::ramp, true) });

    // A muted point does not set the level at its own position either, so bar 4 still reads 120
    // and not 60.
    expectTempi ({ { { 3, 0 }, 120.0f }, { { 4, 0 }, 120.0f } });
}

TEST_F (ScoreTempo, NullPositionGivesTheStartLevel)
{
    // The point at the very start of bar 1 would give 140 if a null position were treated as tick
    // 0, so the 100 shows that it is handled apart.
    addToCore (curve, { makePoint (1, 0, 140.0f, model::CurvePoint::node, model::CurvePoint::ramp), makePoint (3, 0, 60.0f, model::CurvePoint::node, model::CurvePoint::ramp) });

    EXPECT_FLOAT_EQ (score.getTempoAt (model::Poser::fromString ("")), 100.0f);
    EXPECT_FLOAT_EQ (score.getTempoAt (model::Poser::null()), 100.0f);
}

TEST_F (ScoreTempo, RampToAPointInABarNotHeldKeepsTheLevel)
{
    // Bar 9 is not held, so the ramp's end counts as global tick 0, like its start.
    addToCore (curve, { makePoint (9, 0, 60.0f, model::CurvePoint::node, model::CurvePoint::ramp) });

    expectTempi ({ { { 2, 0 }, 100.0f } });
}

TEST (ScoreTempoWithoutBars, IsZero)
{
    model::Score score { juce::ValueTree (ids::SCORE) };
    tempoCurve::setStartLevel (score.getTempoCurve(), 100.0f);

    // A start level alone is not enough: with no bars there are no ticks to place the position on,
    // and the answer is 0 and not 100.
    EXPECT_EQ (score.getTempoAt ({ 1, 0 }), 0.0f);
}

TEST (TempoCurve, LevelAtIgnoresRampsAndMutedPoints)
{
    // The curve stands alone here, without a score or bars, since the level is found by comparing
    // positions and needs no tick conversion.
    juce::ValueTree curve (ids::CURVE);
    tempoCurve::setStartLevel (curve, 100.0f);
    addToCore (curve, { makePoint (2, 0, 120.0f), makePoint (3, 0, 200.0f, model::CurvePoint::mark, model::CurvePoint::jump, true),
                        makePoint (4, 0, 60.0f, model::CurvePoint::node, model::CurvePoint::ramp) });

    // At bar 3 tick 1023 a ramp would already have moved towards 60, but the level stays 120 and
    // changes only on reaching bar 4. The muted 200 at bar 3 is passed over, and a null position
    // gives the start level.
    const struct
    {
        model::Poser at;
        float level;
    } cases[] = { { { 1, 500 }, 100.0f }, { { 2, 0 }, 120.0f }, { { 3, 500 }, 120.0f }, { { 3, 1023 }, 120.0f }, { { 4, 0 }, 60.0f }, { model::Poser::null(), 100.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("at " + c.at.toString().toStdString());
        EXPECT_FLOAT_EQ (tempoCurve::getLevelAt (curve, c.at), c.level);
    }
}

TEST (TempoCurve, PutPointClampsAndKeepsTwoDecimals)
{
    // Stored values lie between 0 and 1200 and keep two decimals, with halves going up: 72.345
    // becomes 72.35 and 72.344 becomes 72.34. NaN is stored as 0, and infinity as the upper limit.
    const struct
    {
        float given;
        float stored;
    } cases[] = {
        { 1500.456f, 1200.0f },
        { 99.995f, 100.0f },
        { -5.0f, 0.0f },
        { 72.345f, 72.35f },
        { 72.344f, 72.34f },
        { 1.005f, 1.01f }, // as a float a little below 1.005, still a decimal half
        { 0.145f, 0.15f },
        { 0.005f, 0.01f },
        { 1199.999f, 1200.0f },
        { 120.0f, 120.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { std::numeric_limits<float>::infinity(), 1200.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.given, 4).toStdString());
        // A fresh curve for each row is needed: a second played point at the same position would
        // merge into the first, and the given point would not be stored itself.
        juce::ValueTree curve (ids::CURVE);
        const auto point = makePoint (1, 0, c.given);

        tempoCurve::putPoint (curve, point);

        // Read from the point that was passed in, so the clamped value is written to that node and
        // not to a copy. The index below confirms that the same node sits in CORE.
        EXPECT_EQ (model::CurvePoint (point).getVal(), c.stored);
        EXPECT_EQ (tempoCurve::getCore (curve).indexOf (point), 0);
    }
}

TEST (TempoCurve, PutPointMergesByMutedState)
{
    juce::ValueTree curve (ids::CURVE);
    const auto node = makePoint (2, 0, 120.0f, model::CurvePoint::node, model::CurvePoint::jump, false, "node");
    const auto mark = makePoint (3, 0, 90.0f, model::CurvePoint::mark, model::CurvePoint::jump, true, "mark");
    addToCore (curve, { node, mark });

    // Into the played node: value and reach shape change, type and label stay.
    tempoCurve::putPoint (curve, makePoint (2, 0, 130.5f, model::CurvePoint::probe, model::CurvePoint::ramp, false, "new"));
    EXPECT_EQ (tempoCurve::getCore (curve).getNumChildren(), 2);
    EXPECT_EQ (model::CurvePoint (node).getVal(), 130.5f);
    EXPECT_EQ (node[ids::reachShape].toString(), "R");
    EXPECT_EQ (model::CurvePoint (node).getType(), model::CurvePoint::node);
    EXPECT_EQ (model::CurvePoint (node).getLabel(), "node");

    // Beside the muted mark: a played point is inserted and sorted in.
    const auto played = makePoint (3, 0, 95.0f, model::CurvePoint::node, model::CurvePoint::jump, false, "played");
    tempoCurve::putPoint (curve, played);
    EXPECT_EQ (tempoCurve::getCore (curve).getNumChildren(), 3);
    // A played and a muted point may share a position, so each is looked up within its own state
    // and neither replaces the other.
    EXPECT_EQ (sortedLabelsOf (tempoCurve::getPointsAt (curve, { 3, 0 })), "mark played");

    // A point before all others is sorted to the front.
    tempoCurve::putPoint (curve, makePoint (1, 10, 80.0f, model::CurvePoint::node, model::CurvePoint::jump, false, "first"));
    EXPECT_EQ (model::CurvePoint (tempoCurve::getCore (curve).getChild (0)).getLabel(), "first");
}

TEST (TempoCurve, PutPointRemovesFurtherPointsOfTheSameMutedState)
{
    juce::ValueTree curve (ids::CURVE);
    // Appended directly because this state, two played points at one position, is not one that
    // putPoint leaves behind.
    addToCore (curve, { makePoint (2, 0, 120.0f, model::CurvePoint::node, model::CurvePoint::jump, false, "a"),
                        makePoint (2, 0, 125.0f, model::CurvePoint::probe, model::CurvePoint::jump, false, "b"),
                        makePoint (2, 0, 90.0f, model::CurvePoint::mark, model::CurvePoint::jump, true, "m") });

    // The first played point, "a", takes the new value 110, the second, "b", is removed, and the
    // muted "m" is not touched.
    tempoCurve::putPoint (curve, makePoint (2, 0, 110.0f));

    const auto atBar2 = tempoCurve::getPointsAt (curve, { 2, 0 });
    EXPECT_EQ (labelsOf (atBar2), "a m");
    EXPECT_EQ (atBar2[0].getVal(), 110.0f);
}

TEST (TempoCurve, PutPointTakesAPointOutOfAnotherContainer)
{
    juce::ValueTree curve (ids::CURVE);
    const auto wingPoint = makePoint (9, 0, 70.0f, model::CurvePoint::rightWing);
    // Gives the point a parent, the right wing. A tree node can have only one, so putPoint has to
    // detach it before adding it to CORE.
    tempoCurve::setRightWingPoint (curve, wingPoint);

    tempoCurve::putPoint (curve, wingPoint);

    EXPECT_EQ (tempoCurve::getCore (curve).indexOf (wingPoint), 0);
    EXPECT_FALSE (tempoCurve::getRightWingPoint (curve).has_value());
}

// Whatever order the points arrive in, CORE ends sorted by position with one played and
// one muted point at a position, the later of two equal ones giving the value.
TEST (TempoCurve, PutPointInAnyOrderGivesOneSortedCore)
{
    // Each order is a permutation of the six points, and the outcome must be the same for all of
    // them.
    const struct
    {
        const char* name;
        std::vector<int> order; // indexes into the points below
    } cases[] = {
        { "in order", { 0, 1, 2, 3, 4, 5 } },
        { "reversed", { 5, 4, 3, 2, 1, 0 } },
        { "shuffled", { 3, 0, 5, 1, 4, 2 } },
        { "a late point first", { 4, 0, 1, 2, 3, 5 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Built anew for each order, because putPoint changes the points it is given and makes
        // them children of the curve.
        const juce::ValueTree points[] = {
            makePoint (1, 0, 100.0f, model::CurvePoint::node, model::CurvePoint::jump, false, "a"),
            makePoint (1, 512, 110.0f, model::CurvePoint::node, model::CurvePoint::jump, false, "b"),
            makePoint (1, 512, 60.0f, model::CurvePoint::mark, model::CurvePoint::jump, true, "m"),
            makePoint (2, 0, 120.0f, model::CurvePoint::node, model::CurvePoint::jump, false, "c"),
            makePoint (10, 0, 130.0f, model::CurvePoint::node, model::CurvePoint::jump, false, "d"),
            makePoint (2, 256, 125.0f, model::CurvePoint::probe, model::CurvePoint::ramp, false, "e"),
        };

        juce::ValueTree curve (ids::CURVE);
        for (const auto index : c.order)
            tempoCurve::putPoint (curve, points[index]);

        // Bar 1 at 512 again, played: it merges into "b" whichever came first.
        tempoCurve::putPoint (curve, makePoint (1, 512, 115.0f, model::CurvePoint::node, model::CurvePoint::ramp, false, "again"));

        const auto core = tempoCurve::getCore (curve);
        // Six remain after seven calls, since the last one merged. The muted "m" at that position
        // counts as a point of its own.
        ASSERT_EQ (core.getNumChildren(), 6);
        // Asks only that no point comes before its predecessor, which allows the two points at bar
        // 1 tick 512 to stand in either order.
        for (int i = 1; i < core.getNumChildren(); ++i)
            EXPECT_FALSE (model::isBeforeByBarAndPos (core.getChild (i), core.getChild (i - 1))) << i;

        EXPECT_EQ (sortedLabelsOf (tempoCurve::getPointsAt (curve, { 1, 512 })), "b m");
        // points[1] is "b" itself, so this shows that the late value 115 was written into the
        // earlier node.
        EXPECT_EQ (model::CurvePoint (points[1]).getVal(), 115.0f);
        // Bar 10 comes last, after bar 2, which a comparison of the ids as text would get wrong.
        EXPECT_EQ (model::CurvePoint (core.getChild (5)).getLabel(), "d");
        EXPECT_EQ (model::CurvePoint (core.getChild (4)).getLabel(), "e");
    }
}

TEST (TempoCurve, PointListsHoldOnlyNodes)
{
    juce::ValueTree curve (ids::CURVE);
    addToCore (curve, { makePoint (1, 0, 100.0f, model::CurvePoint::node, model::CurvePoint::jump, false, "n1"),
                        makePoint (2, 0, 100.0f, model::CurvePoint::mark, model::CurvePoint::jump, false, "mark"),
                        makePoint (2, 0, 100.0f, model::CurvePoint::node, model::CurvePoint::jump, true, "n2muted"),
                        makePoint (2, 512, 100.0f, model::CurvePoint::probe, model::CurvePoint::jump, false, "probe"),
                        makePoint (3, 0, 100.0f, model::CurvePoint::node, model::CurvePoint::jump, false, "n3") });

    // Between leaves out both end positions and within includes them, so the nodes at bars 1 and 3
    // appear only in the last column of the first row. The mark and the probe are dropped by type,
    // but a muted node counts. A reversed range or a null end gives an empty list.
    const struct
    {
        model::Poser from, to;
        const char* between;
        const char* within;
    } cases[] = {
        { { 1, 0 }, { 3, 0 }, "n2muted", "n1 n2muted n3" },
        { { 1, 1 }, { 2, 999 }, "n2muted", "n2muted" },
        { { 3, 0 }, { 1, 0 }, "", "" },
        { model::Poser::null(), { 3, 0 }, "", "" },
        { { 1, 0 }, model::Poser::null(), "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.from.toString() + " .. " + c.to.toString());
        EXPECT_EQ (labelsOf (tempoCurve::getPointsBetween (curve, c.from, c.to)), c.between);
        EXPECT_EQ (labelsOf (tempoCurve::getPointsWithin (curve, c.from, c.to)), c.within);
    }

    // The lookup at one position does not filter by type, so the mark appears here although the
    // two range searches drop it.
    EXPECT_EQ (labelsOf (tempoCurve::getPointsAt (curve, { 2, 0 })), "mark n2muted");
    EXPECT_EQ (labelsOf (tempoCurve::getPointsAt (curve, model::Poser::null())), "");
}

TEST (TempoCurve, NeighboursSkipMutedPointsAndFallBackToTheWings)
{
    juce::ValueTree curve (ids::CURVE);
    const auto a = makePoint (1, 0, 100.0f, model::CurvePoint::node, model::CurvePoint::jump, false, "a");
    const auto m = makePoint (2, 0, 100.0f, model::CurvePoint::mark, model::CurvePoint::jump, true, "m");
    const auto b = makePoint (3, 0, 100.0f, model::CurvePoint::node, model::CurvePoint::jump, false, "b");
    addToCore (curve, { a, m, b });

    // Both searches are strict: the point at the asked position is not its own neighbour. From bar
    // 2 they pass over the muted "m" and find "a" and "b".
    const struct
    {
        model::Poser at;
        const char* before;
        const char* after;
    } noWings[] = {
        { { 1, 0 }, "none", "b" },
        { { 2, 0 }, "a", "b" },
        { { 3, 0 }, "a", "none" },
        { { 0, 5 }, "none", "a" },
        { model::Poser::null(), "none", "none" },
    };

    for (const auto& c : noWings)
    {
        SCOPED_TRACE ("at " + c.at.toString().toStdString());
        EXPECT_EQ (labelOf (tempoCurve::findPointBefore (curve, c.at)), c.before);
        EXPECT_EQ (labelOf (tempoCurve::findPointAfter (curve, c.at)), c.after);
    }

    // Starting from a point instead of a position gives the same neighbours while the point is in
    // CORE.
    EXPECT_EQ (labelOf (tempoCurve::getNextPoint (curve, model::CurvePoint (a))), "b");
    EXPECT_EQ (labelOf (tempoCurve::getPreviousPoint (curve, model::CurvePoint (b))), "a");
    EXPECT_EQ (labelOf (tempoCurve::getNextPoint (curve, model::CurvePoint (b))), "none");
    EXPECT_EQ (labelOf (tempoCurve::getPreviousPoint (curve, model::CurvePoint (a))), "none");

    // The wings are set only now, so the results above show the searches with nothing to fall back
    // on.
    tempoCurve::setLeftWingPoint (curve, makePoint (0, 0, 100.0f, model::CurvePoint::leftWing, model::CurvePoint::jump, false, "LW"));
    tempoCurve::setRightWingPoint (curve, makePoint (9, 0, 100.0f, model::CurvePoint::rightWing, model::CurvePoint::jump, false, "RW"));

    EXPECT_EQ (labelOf (tempoCurve::findPointBefore (curve, { 1, 0 })), "LW");
    EXPECT_EQ (labelOf (tempoCurve::findPointAfter (curve, { 3, 0 })), "RW");
    // A null position matches nothing in CORE, so the search ends at the wing, where it gave none
    // before.
    EXPECT_EQ (labelOf (tempoCurve::findPointAfter (curve, model::Poser::null())), "RW");
    EXPECT_EQ (labelOf (tempoCurve::getNextPoint (curve, model::CurvePoint (b))), "RW");
    EXPECT_EQ (labelOf (tempoCurve::getPreviousPoint (curve, model::CurvePoint (a))), "LW");

    // A point outside CORE: the next one is searched from CORE's start, the previous one is
    // the left wing at once.
    const model::CurvePoint outside (makePoint (5, 0, 100.0f, model::CurvePoint::node, model::CurvePoint::jump, false, "outside"));
    EXPECT_EQ (labelOf (tempoCurve::getNextPoint (curve, outside)), "a");
    EXPECT_EQ (labelOf (tempoCurve::getPreviousPoint (curve, outside)), "LW");
}

TEST (TempoCurve, WingsHoldOnePointAndClearKeepsTheStartLevel)
{
    juce::ValueTree curve (ids::CURVE);
    tempoCurve::setStartLevel (curve, 88.0f);
    EXPECT_FALSE (tempoCurve::getLeftWingPoint (curve).has_value());
    // Asking for the wing point has created the empty container, so the read above is not free of
    // side effects on the tree.
    EXPECT_TRUE (curve.getChildWithName (ids::LEFTWING).isValid());

    tempoCurve::setLeftWingPoint (curve, makePoint (0, 0, 70.0f, model::CurvePoint::leftWing, model::CurvePoint::jump, false, "old"));
    // The second call replaces the first point instead of joining it, even though the two
    // positions differ.
    tempoCurve::setLeftWingPoint (curve, makePoint (0, 10, 75.0f, model::CurvePoint::leftWing, model::CurvePoint::jump, false, "new"));
    EXPECT_EQ (tempoCurve::getLeftWing (curve).getNumChildren(), 1);
    EXPECT_EQ (labelOf (tempoCurve::getLeftWingPoint (curve)), "new");

    tempoCurve::setRightWingPoint (curve, makePoint (9, 0, 70.0f, model::CurvePoint::rightWing));
    addToCore (curve, { makePoint (1, 0, 100.0f), makePoint (2, 0, 110.0f) });

    tempoCurve::clear (curve);

    EXPECT_EQ (tempoCurve::getCore (curve).getNumChildren(), 0);
    EXPECT_FALSE (tempoCurve::getLeftWingPoint (curve).has_value());
    EXPECT_FALSE (tempoCurve::getRightWingPoint (curve).has_value());
    // The start level belongs to the curve and not to its points, so clearing leaves it at 88.
    EXPECT_EQ (tempoCurve::getStartLevel (curve), 88.0f);
}

TEST (TempoCurve, RemovePointIgnoresPointsOutsideCore)
{
    juce::ValueTree curve (ids::CURVE);
    const auto inCore = makePoint (1, 0, 100.0f);
    const auto wing = makePoint (9, 0, 100.0f, model::CurvePoint::rightWing);
    addToCore (curve, { inCore });
    tempoCurve::setRightWingPoint (curve, wing);

    // The curve does hold this point, but in a wing. Removal works on the children of CORE alone
    // and must not reach into the wing.
    tempoCurve::removePoint (curve, wing);
    EXPECT_TRUE (tempoCurve::getRightWingPoint (curve).has_value());

    tempoCurve::removePoint (curve, inCore);
    EXPECT_EQ (tempoCurve::getCore (curve).getNumChildren(), 0);
}

TEST (CurvePoint, TextSettersOfTheTempoReader)
{
    model::CurvePoint point { juce::ValueTree (ids::CURVEPOINT) };

    // The same text goes to both setters. For the reach shape, only an upper-case "R" gives "R"
    // and everything else here becomes "J"; for the motion type, "P" and "S" are kept and the rest
    // is stored as empty.
    const struct
    {
        const char* given;
        const char* reachShape;
        const char* motionType;
    } cases[] = {
        { "R", "R", "" },
        { "J", "J", "" },
        { "r", "J", "" },
        { "", "J", "" },
        { "P", "J", "P" },
        { "S", "J", "S" },
        { "X", "J", "" },
    };

    // One point is reused for all rows, so each call must overwrite the last value: the "X" after
    // "S" has to empty the motion type and not leave it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.given);
        point.setReachShapeText (c.given);
        point.setMotionType (c.given);
        EXPECT_EQ (point.getTree()[ids::reachShape].toString(), c.reachShape);
        EXPECT_EQ (point.getMotionType(), c.motionType);
    }

    // The distance may be negative and is stored as the plain integer given.
    point.setDist (-384);
    EXPECT_EQ (point.getTree()[ids::dist], juce::var (-384));
}

TEST (CurvePoint, IsBeforeByBarAndPosIsStrict)
{
    const model::CurvePoint a (makePoint (2, 100, 0.0f));
    const model::CurvePoint b (makePoint (2, 200, 0.0f));
    // Its tick 0 is below the 200 of b, so the comparison with b shows that the bar decides before
    // the position does.
    const model::CurvePoint c (makePoint (3, 0, 0.0f));

    EXPECT_TRUE (model::isBeforeByBarAndPos (a, b));
    EXPECT_TRUE (model::isBeforeByBarAndPos (b, c));
    EXPECT_FALSE (model::isBeforeByBarAndPos (b, a));
    // A point is never before itself. Sorting depends on this, since a comparison that is true for
    // equal elements breaks the standard algorithms.
    EXPECT_FALSE (model::isBeforeByBarAndPos (a, a));
    EXPECT_EQ (a.getPoser(), model::Poser (2, 100));
}

TEST (TempoState, DefaultsFillOnlyMissingEntries)
{
    juce::ValueTree uiState (ids::UISTATE);

    const auto tempo = model::getTempoState (uiState);

    EXPECT_EQ (tempo.getParent(), uiState);
    // The text lists attributes in the order in which they were set, so the sequence of the
    // defaults counts here as well as their values.
    EXPECT_EQ (tempo.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<TEMPO show=\"\" bpmViewRange=\"0,200\" nodeReachShape=\"J\" chompMode=\"1\" togglePosition=\"T\">"
               "<SNAPPING enabled=\"1\" ticks=\"64\"/></TEMPO>");

    juce::ValueTree kept (ids::UISTATE);
    auto keptTempo = kept.getOrCreateChildWithName (ids::TEMPO, nullptr);
    // Set to the opposite of the default, so an overwrite would show.
    model::setTempoChompMode (keptTempo, false);
    keptTempo.getOrCreateChildWithName (ids::SNAPPING, nullptr);

    model::getTempoState (kept);

    EXPECT_FALSE (model::getTempoChompMode (keptTempo));
    // The defaults of SNAPPING come only with a newly created child. One that already exists stays
    // without properties, while the missing togglePosition on the parent is filled in.
    EXPECT_EQ (keptTempo.getChildWithName (ids::SNAPPING).getNumProperties(), 0);
    EXPECT_EQ (keptTempo[ids::togglePosition].toString(), "T");
    EXPECT_EQ (model::getTempoState (kept), keptTempo);
}

TEST (TempoState, TogglePositionCodes)
{
    juce::ValueTree tempo (ids::TEMPO);
    // No property has been set yet, and a missing code reads as 0.
    EXPECT_EQ (model::getTempoTogglePosition (tempo), 0);

    const struct
    {
        int position;
        const char* stored;
        int readBack;
    } cases[] = { { 1, "T", 1 }, { 2, "M", 2 }, { 3, "B", 3 }, { 0, "", 0 }, { 4, "", 0 }, { -1, "", 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        model::setTempoTogglePosition (tempo, c.position);
        EXPECT_EQ (tempo[ids::togglePosition].toString(), c.stored);
        EXPECT_EQ (model::getTempoTogglePosition (tempo), c.readBack);
    }

    // Written past the setter to store a code it would not produce: letters are matched with their
    // case, so "t" is not position 1.
    tempo.setProperty (ids::togglePosition, "t", nullptr);
    EXPECT_EQ (model::getTempoTogglePosition (tempo), 0);
}
