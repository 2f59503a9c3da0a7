/*
 * Checks automation curves, which are value trees whose NODE children are kept in time order by
 * bar and then position, together with the node wrappers and the compact snapshots taken from
 * them. Curves are built through auCurve, turned into short texts by the describe helpers and
 * compared with expected texts. A second set of searches, written as plain scans, serves as the
 * yardstick for long random edit sequences. The later tests cover single nodes, their debug texts,
 * and snapshots that are written to text and read back.
 */
#include "model/AutomationCurve.h"
#include "model/Exception.h"
#include "model/Identifiers.h"
#include "model/NodeSnapshot.h"
#include "model/Track.h"
#include "model/WingNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

namespace
{
juce::ValueTree makeCurve() { return juce::ValueTree (ids::CURVE); }

// "bar,pos=val" for every node in child order.
juce::String describe (const juce::ValueTree& curve)
{
    juce::StringArray texts;
    for (const auto& child : curve)
    {
        const model::Node node (child);
        // The value is part of the text, so a comparison shows which node stands at a position and
        // not only that one does.
        texts.add (juce::String (node.getBarId()) + "," + juce::String (node.getPos()) + "=" + juce::String (node.getVal()));
    }
    return texts.joinIntoString (" ");
}

// An absent node gets a word of its own, which cannot be mistaken for a position such as "1,0".
juce::String describe (const std::optional<model::Node>& node)
{
    return node.has_value() ? node->getPoser().toString() : juce::String ("nothing");
}

// Only positions are listed, and an empty list gives an empty text; the tables below rely on that.
juce::String describe (const std::vector<model::Node>& nodes)
{
    juce::StringArray texts;
    for (const auto& node : nodes)
        texts.add (node.getPoser().toString());
    return texts.joinIntoString (" ");
}

// Nodes at 1,0  1,512  2,0  2,256  4,0.
juce::ValueTree makeFiveNodeCurve()
{
    auto curve = makeCurve();
    // Deliberately out of order, so that the curve's order has to come from putNode.
    const std::pair<int, int> positions[] = { { 2, 256 }, { 1, 0 }, { 4, 0 }, { 2, 0 }, { 1, 512 } };
    int value = 10;
    // Values count up in order of insertion: 2,256 gets 10, 1,0 gets 11, 4,0 gets 12, 2,0 gets 13
    // and 1,512 gets 14. A value therefore tells which insertion made the node.
    for (auto [barId, pos] : positions)
        auCurve::putNode (curve, barId, pos, value++, model::Node::jump);
    return curve;
}

//==============================================================================
// The searches as plain scans in child order, for comparison.
namespace reference
{
// The bar decides first and the position counts only within the same bar: 1,512 is before 2,0
// although 512 is larger than 0.
bool before (const model::Node& n, const model::Poser& p) { return n.getBarId() < p.barId || (n.getBarId() == p.barId && n.getPos() < p.pos); }
bool same (const model::Node& n, const model::Poser& p) { return n.getBarId() == p.barId && n.getPos() == p.pos; }
// Defined through the other two, so exactly one of before, same and after holds for a node and a
// position.
bool after (const model::Node& n, const model::Poser& p) { return ! before (n, p) && ! same (n, p); }

std::vector<model::Node> nodesOf (const juce::ValueTree& curve)
{
    std::vector<model::Node> nodes;
    for (const auto& child : curve)
        nodes.emplace_back (child);
    return nodes;
}

std::optional<model::Node> findNodeAt (const juce::ValueTree& curve, const model::Poser& p)
{
    // The null position has to be turned away here, because same compares only the numbers and
    // would match a node stored with the same ones.
    if (p.isNull())
        return std::nullopt;
    for (const auto& n : nodesOf (curve))
        if (same (n, p))
            return n;
    return std::nullopt;
}

std::optional<model::Node> findFirstNodeAfter (const juce::ValueTree& curve, const model::Poser& p)
{
    // The first match is the nearest one only because the children are in time order; the other
    // scans rely on this too.
    for (const auto& n : nodesOf (curve))
        if (after (n, p))
            return n;
    return std::nullopt;
}

std::optional<model::Node> findNodeAtOrBefore (const juce::ValueTree& curve, const model::Poser& p)
{
    const auto nodes = nodesOf (curve);
    // Scans from the end, so the first node that is not after p is the latest one at or before it.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (! after (*it, p))
            return *it;
    return std::nullopt;
}

std::optional<model::Node> findNodeAtOrAfter (const juce::ValueTree& curve, const model::Poser& p)
{
    for (const auto& n : nodesOf (curve))
        if (! before (n, p))
            return n;
    return std::nullopt;
}

// Both ends are left out. The early return covers a null end, no node after the start, and a first
// node already at or past the end; a reversed range such as 4,0 to 1,0 therefore gives an empty
// list.
std::vector<model::Node> getNodesBetween (const juce::ValueTree& curve, const model::Poser& from, const model::Poser& to)
{
    std::vector<model::Node> result;
    auto n = findFirstNodeAfter (curve, from);
    if (to.isNull() || ! n.has_value() || ! before (*n, to))
        return result;
    // Moves on with getNext rather than over the list, so the node's own sibling step is exercised
    // as well.
    for (; n.has_value() && before (*n, to); n = n->getNext())
        result.push_back (*n);
    return result;
}

// As above but with both ends taken in: from 1,512 to 2,0 gives those two nodes, where the version
// without the ends gives none.
std::vector<model::Node> getNodesWithin (const juce::ValueTree& curve, const model::Poser& from, const model::Poser& to)
{
    std::vector<model::Node> result;
    auto n = findNodeAtOrAfter (curve, from);
    if (to.isNull() || ! n.has_value() || after (*n, to))
        return result;
    for (; n.has_value() && ! after (*n, to); n = n->getNext())
        result.push_back (*n);
    return result;
}
} // namespace reference
} // namespace

TEST (AutomationCurve, PutNodeKeepsTimeOrder)
{
    const auto curve = makeFiveNodeCurve();
    EXPECT_EQ (describe (curve), "1,0=11 1,512=14 2,0=13 2,256=10 4,0=12");
}

TEST (AutomationCurve, PutNodeAtAnOccupiedPositionChangesThatNode)
{
    auto curve = makeFiveNodeCurve();
    // A handle to the node at 2,0, taken before the put. Value trees compare equal when they refer
    // to the same underlying node, so the check below proves that the node was changed in place
    // and not replaced by a new one.
    const auto held = curve.getChild (2);

    const auto node = auCurve::putNode (curve, 2, 0, 99, model::Node::ramp);
    EXPECT_EQ (node.getTree(), held);
    EXPECT_EQ (node.getVal(), 99);
    EXPECT_EQ (node.getNodeType(), model::Node::ramp);
    EXPECT_EQ (curve.getNumChildren(), 5);

    // One step past 1,512 already counts as a different position, so a node is inserted at index
    // 2, between 1,512 and 2,0.
    const auto inserted = auCurve::putNode (curve, 1, 513, 7, model::Node::jump);
    EXPECT_EQ (curve.getChild (2), inserted.getTree());
    EXPECT_EQ (describe (curve), "1,0=11 1,512=14 1,513=7 2,0=99 2,256=10 4,0=12");
}

TEST (AutomationCurve, CreateNodeWritesAllFourProperties)
{
    auto curve = makeCurve();
    const auto node = auCurve::createNode (curve, 3, 128, 64, model::Node::ramp);
    EXPECT_EQ (node.getTree().getType(), ids::NODE);
    EXPECT_EQ (node.getTree().getNumProperties(), 4);
    // Properties keep the order in which they were first set, so checking the first and last names
    // guards that order too.
    EXPECT_EQ (node.getTree().getPropertyName (0), ids::barId);
    EXPECT_EQ (node.getTree().getPropertyName (3), ids::nodeType);
    EXPECT_EQ (node.getTree().getParent(), curve);

    // createNode, unlike putNode, adds a second node at a held position (after the first).
    const auto second = auCurve::createNode (curve, 3, 128, 65, model::Node::jump);
    EXPECT_EQ (curve.getNumChildren(), 2);
    EXPECT_EQ (curve.getChild (1), second.getTree());
}

TEST (AutomationCurve, SingleNodeSearches)
{
    const auto curve = makeFiveNodeCurve();

    struct Case
    {
        model::Poser position;
        const char* at;
        const char* firstAfter;
        const char* atOrBefore;
        const char* atOrAfter;
    };
    // The positions lie ahead of the first node, on a node, just past one, in an empty bar, on the
    // last node and beyond it. The null position sorts ahead of the nodes here: the forward
    // searches give 1,0 and the others nothing.
    const Case cases[] = {
        { { 0, 900 }, "nothing", "1,0", "nothing", "1,0" },
        { { 1, 0 }, "1,0", "1,512", "1,0", "1,0" },
        { { 1, 1 }, "nothing", "1,512", "1,0", "1,512" },
        { { 2, 256 }, "2,256", "4,0", "2,256", "2,256" },
        { { 3, 0 }, "nothing", "4,0", "2,256", "4,0" },
        { { 4, 0 }, "4,0", "nothing", "4,0", "4,0" },
        { { 9, 0 }, "nothing", "nothing", "4,0", "nothing" },
        { model::Poser::null(), "nothing", "1,0", "nothing", "1,0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("position " + describe (std::optional<model::Node>()) + c.position.toString());
        EXPECT_EQ (describe (auCurve::findNodeAt (curve, c.position)), c.at);
        EXPECT_EQ (describe (auCurve::findFirstNodeAfter (curve, c.position)), c.firstAfter);
        EXPECT_EQ (describe (auCurve::findNodeAtOrBefore (curve, c.position)), c.atOrBefore);
        EXPECT_EQ (describe (auCurve::findNodeAtOrAfter (curve, c.position)), c.atOrAfter);
    }

    // A node stored at -1,-1 is not found at the null position.
    auto withMinusOne = makeCurve();
    auCurve::createNode (withMinusOne, -1, -1, 5, model::Node::jump);
    EXPECT_FALSE (auCurve::findNodeAt (withMinusOne, model::Poser::null()).has_value());
    // A position built from the numbers -1 and -1 is an ordinary one and finds the node, so the
    // null position is more than that pair of numbers.
    EXPECT_TRUE (auCurve::findNodeAt (withMinusOne, { -1, -1 }).has_value());
}

TEST (AutomationCurve, BetweenLeavesOutTheEndsWithinTakesThem)
{
    const auto curve = makeFiveNodeCurve();

    struct Case
    {
        model::Poser from, to;
        const char* between;
        const char* within;
        const char* firstBetween;
        const char* firstWithin;
        const char* lastWithin;
    };
    // From 1,1 to 2,255 no node sits on either end, so both lists agree. A null end gives nothing
    // anywhere. A null start lets the lists begin at the first node, yet findLastNodeWithin gives
    // nothing for it.
    const Case cases[] = {
        { { 1, 0 }, { 2, 256 }, "1,512 2,0", "1,0 1,512 2,0 2,256", "1,512", "1,0", "2,256" },
        { { 1, 1 }, { 2, 255 }, "1,512 2,0", "1,512 2,0", "1,512", "1,512", "2,0" },
        { { 1, 512 }, { 2, 0 }, "", "1,512 2,0", "nothing", "1,512", "2,0" },
        { { 3, 0 }, { 3, 999 }, "", "", "nothing", "nothing", "nothing" },
        { { 0, 0 }, { 9, 0 }, "1,0 1,512 2,0 2,256 4,0", "1,0 1,512 2,0 2,256 4,0", "1,0", "1,0", "4,0" },
        { { 4, 0 }, { 1, 0 }, "", "", "nothing", "nothing", "nothing" },
        { { 1, 0 }, model::Poser::null(), "", "", "nothing", "nothing", "nothing" },
        { model::Poser::null(), { 2, 0 }, "1,0 1,512", "1,0 1,512 2,0", "1,0", "1,0", "nothing" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("from \"" + c.from.toString() + "\" to \"" + c.to.toString() + "\"");
        EXPECT_EQ (describe (auCurve::getNodesBetween (curve, c.from, c.to)), c.between);
        EXPECT_EQ (describe (auCurve::getNodesWithin (curve, c.from, c.to)), c.within);
        EXPECT_EQ (describe (auCurve::findFirstNodeBetween (curve, c.from, c.to)), c.firstBetween);
        EXPECT_EQ (describe (auCurve::findFirstNodeWithin (curve, c.from, c.to)), c.firstWithin);
        EXPECT_EQ (describe (auCurve::findLastNodeWithin (curve, c.from, c.to)), c.lastWithin);
    }
}

TEST (AutomationCurve, AddingAndRemovingNodes)
{
    auto curve = makeFiveNodeCurve();
    auto other = makeCurve();

    // A node of another curve moves over, into time order.
    const auto moved = auCurve::createNode (other, 1, 600, 50, model::Node::jump);
    // A value tree has one parent at a time, so the node has to leave the other curve. At 1,600 it
    // belongs between 1,512 and 2,0, which is index 2.
    auCurve::addNode (curve, moved);
    EXPECT_EQ (other.getNumChildren(), 0);
    EXPECT_EQ (curve.getChild (2), moved.getTree());

    auCurve::removeNode (curve, moved);
    EXPECT_EQ (curve.getNumChildren(), 5);
    // The removed node has no parent any more, but the handle still holds it, and the calls below
    // go on using it.
    EXPECT_FALSE (moved.getTree().getParent().isValid());

    // Removing a node the curve does not hold, or no node, does nothing.
    auCurve::removeNode (curve, moved);
    auCurve::removeNode (curve, model::Node (juce::ValueTree()));
    auCurve::removeNode ({}, moved);
    EXPECT_EQ (curve.getNumChildren(), 5);

    // Nothing is added to no curve, no node is added, and a curve never goes into itself.
    auCurve::addNode ({}, moved);
    auCurve::addNode (curve, model::Node (juce::ValueTree()));
    // Here the node wraps the curve's own tree; adding it would make the curve its own child.
    auCurve::addNode (curve, model::Node (curve));
    EXPECT_EQ (curve.getNumChildren(), 5);
    // An invalid tree is accepted as a curve without nodes: the searches come back empty.
    EXPECT_FALSE (auCurve::findNodeAt ({}, { 1, 0 }).has_value());
    EXPECT_TRUE (auCurve::getNodesWithin ({}, { 0, 0 }, { 9, 0 }).empty());
}

// Random sequences of puts, creates and removes: the curve stays in time order, putNode
// never doubles a position, and every search gives what a scan in child order gives.
TEST (AutomationCurve, RandomEditsKeepTheOrderAndTheSearchesAgree)
{
    // The fixed seed makes the sequence repeat on every run, so the round and step named in a
    // failure can be reached again.
    std::mt19937 random (1217);
    std::uniform_int_distribution<int> barIds (0, 6);
    std::uniform_int_distribution<int> positions (0, 7);
    // Seven bars times eight positions (0 to 896 in steps of 128) make only 56 places, so 120
    // steps often hit one that is already held.
    auto randomPoser = [&] { return model::Poser (barIds (random), positions (random) * 128); };

    for (int round = 0; round < 60; ++round)
    {
        auto curve = makeCurve();
        std::vector<std::tuple<int, int, int>> expected; // (barId, pos, val), kept sorted
        // Every third round mixes in createNode; the others use only putNode and removeNode.
        const bool withCreates = round % 3 == 0;

        for (int step = 0; step < 120; ++step)
        {
            const auto p = randomPoser();
            const auto value = static_cast<int> (random() % 128);
            const auto action = random() % 10;

            // Looked up before the edit. The iterator is used for at most one change of the list,
            // since inserting or erasing makes it invalid.
            auto at = std::find_if (expected.begin(), expected.end(), [&] (const auto& e) {
                return std::get<0> (e) == p.barId && std::get<1> (e) == p.pos;
            });

            // Out of ten equally likely actions, 0 to 5 put a node and 6 to 8 remove one. Action 9
            // creates a node in the rounds that allow it and otherwise removes one.
            if (action < 6)
            {
                // The list mirrors the call: a held position only gets the new value, a free one
                // gets a new entry. The largest int as the value in the search key places the
                // insertion after any entry with the same bar and position.
                auCurve::putNode (curve, p.barId, p.pos, value, model::Node::jump);

                if (at != expected.end())
                    std::get<2> (*at) = value;
                else
                    expected.insert (std::upper_bound (expected.begin(), expected.end(), std::make_tuple (p.barId, p.pos, std::numeric_limits<int>::max())),
                                     { p.barId, p.pos, value });
            }
            else if (action < 9 || ! withCreates)
            {
                if (auto node = auCurve::findNodeAt (curve, p))
                {
                    // The curve and the list must agree on whether the position is held, both when
                    // a node is found and when none is.
                    ASSERT_NE (at, expected.end());
                    auCurve::removeNode (curve, *node);
                    expected.erase (at);
                }
                else
                {
                    ASSERT_EQ (at, expected.end());
                }
            }
            else if (at == expected.end())
            {
                // Reached only for a free position, because createNode would add a second node at
                // a held one and the list has one entry per position.
                auCurve::createNode (curve, p.barId, p.pos, value, model::Node::ramp);
                expected.insert (std::upper_bound (expected.begin(), expected.end(), std::make_tuple (p.barId, p.pos, std::numeric_limits<int>::max())),
                                 { p.barId, p.pos, value });
            }

            SCOPED_TRACE ("round " + juce::String (round) + ", step " + juce::String (step));
            // The sizes have to match first: this ASSERT keeps the indexing of expected below
            // within range.
            ASSERT_EQ (curve.getNumChildren(), static_cast<int> (expected.size()));

            for (int i = 0; i < curve.getNumChildren(); ++i)
            {
                const model::Node node (curve.getChild (i));
                ASSERT_EQ (std::make_tuple (node.getBarId(), node.getPos(), node.getVal()), expected[static_cast<size_t> (i)]);
            }

            for (int probe = 0; probe < 4; ++probe)
            {
                // The two ends are drawn independently, so reversed and empty ranges come up as
                // well as ordinary ones.
                auto from = randomPoser();
                auto to = randomPoser();
                // About one probe in eight has a null start, and the same goes for the end below.
                if (random() % 8 == 0)
                    from = model::Poser::null();
                if (random() % 8 == 0)
                    to = model::Poser::null();

                // Comparing positions is enough to identify a node, since no position is held
                // twice in these curves.
                ASSERT_EQ (describe (auCurve::findNodeAt (curve, from)), describe (reference::findNodeAt (curve, from)));
                ASSERT_EQ (describe (auCurve::findFirstNodeAfter (curve, from)), describe (reference::findFirstNodeAfter (curve, from)));
                ASSERT_EQ (describe (auCurve::findNodeAtOrBefore (curve, to)), describe (reference::findNodeAtOrBefore (curve, to)));
                ASSERT_EQ (describe (auCurve::findNodeAtOrAfter (curve, from)), describe (reference::findNodeAtOrAfter (curve, from)));
                ASSERT_EQ (describe (auCurve::getNodesBetween (curve, from, to)), describe (reference::getNodesBetween (curve, from, to)))
                    << from.toString() << " to " << to.toString();
                ASSERT_EQ (describe (auCurve::getNodesWithin (curve, from, to)), describe (reference::getNodesWithin (curve, from, to)))
                    << from.toString() << " to " << to.toString();
            }
        }
    }
}

TEST (Node, ClearedValue)
{
    model::Node node { juce::ValueTree (ids::NODE) };
    node.setVal (64);
    EXPECT_FALSE (node.isValCleared());
    node.clearVal();
    // Cleared is stored as the value -1, so a node that was given -1 in any other way counts as
    // cleared too, as the stored tree below shows.
    EXPECT_EQ (node.getVal(), -1);
    EXPECT_TRUE (node.isValCleared());

    juce::ValueTree stored (ids::NODE);
    stored.setProperty (ids::val, -1, nullptr);
    EXPECT_TRUE (model::Node (stored).isValCleared());
}

TEST (Node, PoserAndSiblings)
{
    const auto curve = makeFiveNodeCurve();
    const model::Node first (curve.getChild (0));
    const model::Node second (curve.getChild (1));
    const model::Node last (curve.getChild (4));

    EXPECT_EQ (second.getPoser(), model::Poser (1, 512));
    // A node around an invalid tree still gives a position that is not null, so isNull on the
    // position does not reveal that the tree is invalid.
    EXPECT_FALSE (model::Node (juce::ValueTree()).getPoser().isNull());

    EXPECT_FALSE (first.getPrevious().has_value());
    EXPECT_EQ (first.getNext()->getTree(), second.getTree());
    EXPECT_EQ (second.getPrevious()->getTree(), first.getTree());
    EXPECT_FALSE (last.getNext().has_value());

    // Without a parent there are no siblings, and both directions give nothing.
    const model::Node loose { juce::ValueTree (ids::NODE) };
    EXPECT_FALSE (loose.getPrevious().has_value());
    EXPECT_FALSE (loose.getNext().has_value());
}

TEST (Node, DebugTexts)
{
    model::Node node { juce::ValueTree (ids::NODE) };
    node.setBarId (3);
    node.setPos (128);
    node.setVal (64);
    node.setFloatVal (1.5f);
    node.setLabel ("swell");

    // Only jump gives the letter J; ramp and the numbers 0 and 7 all give R.
    const std::pair<int, const char*> types[] = { { model::Node::jump, "J" }, { model::Node::ramp, "R" }, { 0, "R" }, { 7, "R" } };

    for (auto [type, letter] : types)
    {
        node.setNodeType (type);
        EXPECT_EQ (node.toString(), juce::String ("[barId: 3, pos:128, intVal:64, floatVal:1.5, type:") + letter + ", label: swell]")
            << "type " << type;
    }

    // The wing shares the tree with node, so the type set through node below shows up in the
    // wing's text. The loop left type 7 behind, which would print as R.
    model::WingNode wing (node.getTree());
    wing.setDist (2048);
    node.setNodeType (model::Node::jump);
    // Calling through a Node reference shows that the object's real type picks toString: the dist
    // part still comes first.
    const model::Node& asNode = wing;
    EXPECT_EQ (asNode.toString(), "[dist: 2048].[barId: 3, pos:128, intVal:64, floatVal:1.5, type:J, label: swell]");

    // Properties that were never set read as 0 or as empty text, and the type then prints as R.
    EXPECT_EQ (model::Node (juce::ValueTree (ids::NODE)).toString(), "[barId: 0, pos:0, intVal:0, floatVal:0, type:R, label: ]");
}

TEST (NodeSnapshot, TextForm)
{
    // A snapshot without a node has the empty text, which fromString turns back into a null
    // snapshot.
    EXPECT_EQ (model::NodeSnapshot().toString(), "");
    EXPECT_TRUE (model::NodeSnapshot().isNull());
    EXPECT_TRUE (model::NodeSnapshot().getPoser().isNull());
    EXPECT_EQ (model::NodeSnapshot (5, 0, 64).toString(), "5,0,64");
    // The value -1 is written like any other and does not make the snapshot null.
    EXPECT_EQ (model::NodeSnapshot (5, 0, -1).toString(), "5,0,-1");
    EXPECT_EQ (model::NodeSnapshot (-3, 7, 127).getPoser(), model::Poser (-3, 7));

    const model::NodeSnapshot snapshot (2, 384, 100);
    auto copy = snapshot;
    copy.val = 5;
    EXPECT_EQ (snapshot.val, 100);
    EXPECT_FALSE (copy.isNull());
}

TEST (NodeSnapshot, FromANode)
{
    model::Node node { juce::ValueTree (ids::NODE) };
    node.setBarId (4);
    node.setPos (256);

    // Each pair is the stored value and the value held. The snapshot keeps eight signed bits, so
    // values outside -128 to 127 are clamped to the nearer limit: 200 becomes 127, where a plain
    // cast would wrap to -56.
    const std::pair<int, int> values[] = { { 64, 64 }, { -1, -1 }, { 127, 127 }, { 200, 127 }, { -500, -128 } };

    for (auto [stored, held] : values)
    {
        node.setVal (stored);
        const auto snapshot = model::NodeSnapshot::of (node);
        EXPECT_EQ (snapshot, model::NodeSnapshot (4, 256, static_cast<juce::int8> (held))) << "value " << stored;
    }
}

TEST (NodeSnapshot, ReadingTexts)
{
    // The last row uses the outermost bar, position and value that the fields can hold.
    const std::pair<const char*, model::NodeSnapshot> valid[] = {
        { "", model::NodeSnapshot() },
        { "5,0,64", { 5, 0, 64 } },
        { "-1,-1,-1", { -1, -1, -1 } },
        { "2147483647,-2147483648,-128", { std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), -128 } },
    };

    for (const auto& [text, expected] : valid)
        EXPECT_EQ (model::NodeSnapshot::fromString (text), expected) << "text \"" << text << "\"";

    // Just past the limits of the row above come 128, -129 and 2147483648. The other texts have
    // too few or too many fields, empty fields, spaces, a plus sign, a lone minus, a wrong
    // separator or letters; each must throw and not be read in part.
    const char* malformed[] = { "5,0", "5,0,64,1", ",,", "5,,64", "a,0,64", "5,0,128", "5,0,-129", "2147483648,0,0",
                                "5, 0,64", "5,0,64 ", "-,0,0", "+5,0,0", "12345678901,0,0", "5;0;64", "5,0,6x" };

    for (auto text : malformed)
        EXPECT_THROW (model::NodeSnapshot::fromString (text), model::Exception) << "text \"" << text << "\"";

    try
    {
        model::NodeSnapshot::fromString (juce::String::repeatedString ("9", 1000));
        // FAIL records the failure and leaves the test, so accepting the text cannot go unnoticed.
        FAIL() << "a long text must not be accepted";
    }
    catch (const model::Exception& e)
    {
        // The text is 1000 characters long, so the message cannot quote it in full and stay under
        // this limit.
        EXPECT_LT (e.getMessage().length(), 100);
    }
}

TEST (NodeSnapshot, RandomTextsEitherReadBackOrThrow)
{
    std::mt19937 random (99);
    // Commas and dashes stand twice to come up more often: 2 of 14 characters each. That gives
    // more texts with the two commas a valid one needs.
    const char alphabet[] = "0123456789,,--";

    for (int i = 0; i < 5000; ++i)
    {
        juce::String text;
        const auto length = static_cast<int> (random() % 16);
        // The index stays below sizeof minus 1, which leaves out the terminating zero. A length of
        // 0 gives the empty text, which is valid.
        for (int j = 0; j < length; ++j)
            text += juce::String::charToString (static_cast<juce::juce_wchar> (alphabet[random() % (sizeof (alphabet) - 1)]));

        try
        {
            // Snapshots are compared rather than texts, so the written form need not repeat the
            // input character by character. A rejected text is fine too, but only with
            // model::Exception; another exception type fails the test.
            const auto snapshot = model::NodeSnapshot::fromString (text);
            EXPECT_EQ (model::NodeSnapshot::fromString (snapshot.toString()), snapshot) << text;
        }
        catch (const model::Exception&)
        {
        }
    }
}

TEST (NodeSpan, HoldsItsFieldsInOrder)
{
    // The fields are filled by place, so their order in the type matters. The two ends and the two
    // flags differ, which makes a swapped pair show up.
    const model::NodeSpan span { { 1, 0, 10 }, { 3, 512, -1 }, true, false };
    EXPECT_EQ (span.from.toString(), "1,0,10");
    EXPECT_EQ (span.to.toString(), "3,512,-1");
    EXPECT_TRUE (span.fromOpen);
    EXPECT_FALSE (span.toOpen);

    const model::NodeSpan empty;
    EXPECT_TRUE (empty.from.isNull());
    EXPECT_TRUE (empty.to.isNull());
}
