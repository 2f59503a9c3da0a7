#include "model/AutomationCurve.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"

namespace auCurve
{

namespace
{
// Negative, zero or positive as the node lies before, at or after the position.
int compareNodeWith (const juce::ValueTree& node, const model::Poser& position)
{
    const auto barId = property::getInt (node, ids::barId);

    if (barId != position.barId)
        return barId < position.barId ? -1 : 1;

    const auto pos = property::getInt (node, ids::pos);

    if (pos != position.pos)
        return pos < position.pos ? -1 : 1;

    return 0;
}

// The index of the first node for which isPast is true; every node before it is not past.
template <typename Predicate>
int partitionPoint (const juce::ValueTree& curve, Predicate isPast)
{
    int low = 0;
    int high = curve.getNumChildren();

    while (low < high)
    {
        const auto middle = low + (high - low) / 2;

        if (isPast (curve.getChild (middle)))
            high = middle;
        else
            low = middle + 1;
    }

    return low;
}

// The first node at or after the position.
int indexNotBefore (const juce::ValueTree& curve, const model::Poser& position)
{
    return partitionPoint (curve, [&] (const juce::ValueTree& node) { return compareNodeWith (node, position) >= 0; });
}

// The first node strictly after the position.
int indexAfter (const juce::ValueTree& curve, const model::Poser& position)
{
    return partitionPoint (curve, [&] (const juce::ValueTree& node) { return compareNodeWith (node, position) > 0; });
}

// True when the curve is empty or its last node lies before the position (or at it, unless
// strictly is asked for).
bool sortsLast (const juce::ValueTree& curve, const model::Poser& position, bool strictly = false)
{
    const auto numNodes = curve.getNumChildren();

    if (numNodes == 0)
        return true;

    const auto order = compareNodeWith (curve.getChild (numNodes - 1), position);
    return strictly ? order < 0 : order <= 0;
}

std::optional<model::Node> nodeAt (const juce::ValueTree& curve, int index)
{
    if (index < 0 || index >= curve.getNumChildren())
        return std::nullopt;

    return model::Node (curve.getChild (index));
}

std::optional<int> indexOfFirstBetween (const juce::ValueTree& curve, const model::Poser& from, const model::Poser& to)
{
    const auto index = indexAfter (curve, from);

    if (to.isNull() || index >= curve.getNumChildren() || compareNodeWith (curve.getChild (index), to) >= 0)
        return std::nullopt;

    return index;
}

std::optional<int> indexOfFirstWithin (const juce::ValueTree& curve, const model::Poser& from, const model::Poser& to)
{
    const auto index = indexNotBefore (curve, from);

    if (to.isNull() || index >= curve.getNumChildren() || compareNodeWith (curve.getChild (index), to) > 0)
        return std::nullopt;

    return index;
}

template <typename StillIn>
std::vector<model::Node> collectFrom (const juce::ValueTree& curve, std::optional<int> first, StillIn stillIn)
{
    std::vector<model::Node> nodes;

    if (! first.has_value())
        return nodes;

    for (auto index = *first; index < curve.getNumChildren(); ++index)
    {
        const auto node = curve.getChild (index);

        if (! stillIn (node))
            break;

        nodes.emplace_back (node);
    }

    return nodes;
}
} // namespace

int getControlNum (const juce::ValueTree& curve) { return property::getInt (curve, ids::controlNum); }
void setControlNum (juce::ValueTree curve, int controlNum) { property::setInt (curve, ids::controlNum, controlNum); }

std::optional<model::Node> findNodeAt (const juce::ValueTree& curve, const model::Poser& position)
{
    if (position.isNull())
        return std::nullopt;

    const auto index = indexNotBefore (curve, position);

    if (index >= curve.getNumChildren() || compareNodeWith (curve.getChild (index), position) != 0)
        return std::nullopt;

    return model::Node (curve.getChild (index));
}

std::optional<model::Node> findFirstNodeAfter (const juce::ValueTree& curve, const model::Poser& position)
{
    return nodeAt (curve, indexAfter (curve, position));
}

std::optional<model::Node> findNodeAtOrBefore (const juce::ValueTree& curve, const model::Poser& position)
{
    return nodeAt (curve, indexAfter (curve, position) - 1);
}

std::optional<model::Node> findNodeAtOrAfter (const juce::ValueTree& curve, const model::Poser& position)
{
    return nodeAt (curve, indexNotBefore (curve, position));
}

std::optional<model::Node> findFirstNodeBetween (const juce::ValueTree& curve, const model::Poser& from, const model::Poser& to)
{
    if (const auto index = indexOfFirstBetween (curve, from, to))
        return model::Node (curve.getChild (*index));

    return std::nullopt;
}

std::optional<model::Node> findFirstNodeWithin (const juce::ValueTree& curve, const model::Poser& from, const model::Poser& to)
{
    if (const auto index = indexOfFirstWithin (curve, from, to))
        return model::Node (curve.getChild (*index));

    return std::nullopt;
}

std::optional<model::Node> findLastNodeWithin (const juce::ValueTree& curve, const model::Poser& from, const model::Poser& to)
{
    auto node = findNodeAtOrBefore (curve, to);

    if (from.isNull() || ! node.has_value() || compareNodeWith (node->getTree(), from) < 0)
        return std::nullopt;

    return node;
}

std::vector<model::Node> getNodesBetween (const juce::ValueTree& curve, const model::Poser& from, const model::Poser& to)
{
    return collectFrom (curve, indexOfFirstBetween (curve, from, to),
                        [&] (const juce::ValueTree& node) { return compareNodeWith (node, to) < 0; });
}

std::vector<model::Node> getNodesWithin (const juce::ValueTree& curve, const model::Poser& from, const model::Poser& to)
{
    return collectFrom (curve, indexOfFirstWithin (curve, from, to),
                        [&] (const juce::ValueTree& node) { return compareNodeWith (node, to) <= 0; });
}

void addNode (juce::ValueTree curve, const model::Node& node)
{
    auto nodeTree = node.getTree();

    if (! curve.isValid() || ! nodeTree.isValid() || nodeTree == curve || curve.isAChildOf (nodeTree))
        return;

    if (auto oldParent = nodeTree.getParent(); oldParent.isValid())
        oldParent.removeChild (nodeTree, nullptr);

    // Inserting at the end of the run of nodes at or before the new one's position gives
    // the order that appending and re-sorting would give, without sorting the whole
    // curve for every node. Nodes mostly come in order: one not before the last goes last.
    curve.addChild (nodeTree, sortsLast (curve, node.getPoser()) ? -1 : indexAfter (curve, node.getPoser()), nullptr);
}

model::Node createNode (juce::ValueTree curve, int barId, int pos, int val, int nodeType)
{
    // Complete before it joins the curve: no change message for each property. The
    // properties are those of the Node setters, in their order.
    model::Node node { juce::ValueTree (ids::NODE, { { ids::barId, barId }, { ids::pos, pos }, { ids::val, val }, { ids::nodeType, nodeType } }) };
    addNode (std::move (curve), node);
    return node;
}

model::Node putNode (juce::ValueTree curve, int barId, int pos, int val, int nodeType)
{
    if (sortsLast (curve, { barId, pos }, true))
        return createNode (std::move (curve), barId, pos, val, nodeType);

    if (auto existing = findNodeAt (curve, { barId, pos }))
    {
        existing->setVal (val);
        existing->setNodeType (nodeType);
        return *existing;
    }

    return createNode (std::move (curve), barId, pos, val, nodeType);
}

void removeNode (juce::ValueTree curve, const model::Node& node)
{
    curve.removeChild (node.getTree(), nullptr);
}

} // namespace auCurve
