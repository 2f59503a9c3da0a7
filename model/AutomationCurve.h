#pragma once

#include "model/Node.h"
#include "model/Poser.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <vector>

// An automation "CURVE" of a track's "CURVELIST": the nodes of one controller, in time
// order (by "barId", then "pos").
//
// The order is kept by addNode, through which every node enters a curve (createNode and
// putNode use it), so the searches below use binary search instead of a scan of every
// node: they give the same nodes as a scan in child order. A held node's position must not
// be changed in place; remove it and put it again instead.
//
// The searches compare a position's numbers without looking at its null flag, so the null
// position (-1, -1) lies before every node.
namespace auCurve
{

// The controller number 0 to 127, or -2 for pitch bend.
int getControlNum (const juce::ValueTree& curve);
void setControlNum (juce::ValueTree curve, int controlNum);

// The node exactly at the position; nothing for a null position.
std::optional<model::Node> findNodeAt (const juce::ValueTree& curve, const model::Poser& position);
// The first node strictly after the position.
std::optional<model::Node> findFirstNodeAfter (const juce::ValueTree& curve, const model::Poser& position);
// The last node at or before the position.
std::optional<model::Node> findNodeAtOrBefore (const juce::ValueTree& curve, const model::Poser& position);
// The first node at or after the position.
std::optional<model::Node> findNodeAtOrAfter (const juce::ValueTree& curve, const model::Poser& position);

// "Between" leaves out nodes at either end; "within" includes both ends. A null "to" (for
// findLastNodeWithin a null "from") gives nothing.
std::optional<model::Node> findFirstNodeBetween (const juce::ValueTree& curve, const model::Poser& from, const model::Poser& to);
std::optional<model::Node> findFirstNodeWithin (const juce::ValueTree& curve, const model::Poser& from, const model::Poser& to);
std::optional<model::Node> findLastNodeWithin (const juce::ValueTree& curve, const model::Poser& from, const model::Poser& to);
std::vector<model::Node> getNodesBetween (const juce::ValueTree& curve, const model::Poser& from, const model::Poser& to);
std::vector<model::Node> getNodesWithin (const juce::ValueTree& curve, const model::Poser& from, const model::Poser& to);

// Puts the node's tree into the curve in time order (after any node at the same
// position). A node held by another list leaves it first.
void addNode (juce::ValueTree curve, const model::Node& node);

// A new node, even where the curve already holds one.
model::Node createNode (juce::ValueTree curve, int barId, int pos, int val, int nodeType);

// The node at the position takes the value and type; a new node is created only where
// there is none, so this never leaves two nodes at one position.
model::Node putNode (juce::ValueTree curve, int barId, int pos, int val, int nodeType);

// Does nothing when the node is not one of the curve's.
void removeNode (juce::ValueTree curve, const model::Node& node);

} // namespace auCurve
