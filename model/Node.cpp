/*
 * Gives typed access to one automation node's properties. Each call goes straight to the shared
 * ValueTree, so nothing is cached and a change shows in every copy of the Node. Neighbours are
 * found through the tree's child order.
 */
#include "model/Node.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"

namespace model
{

int Node::getBarId() const { return property::getInt (tree, ids::barId); }
void Node::setBarId (int barId) { property::setInt (tree, ids::barId, barId); }

int Node::getPos() const { return property::getInt (tree, ids::pos); }
void Node::setPos (int ticks) { property::setInt (tree, ids::pos, ticks); }

int Node::getVal() const { return property::getInt (tree, ids::val); }
void Node::setVal (int value) { property::setInt (tree, ids::val, value); }

int Node::getNodeType() const { return property::getInt (tree, ids::nodeType); }
void Node::setNodeType (int type) { property::setInt (tree, ids::nodeType, type); }

float Node::getFloatVal() const { return property::getFloat (tree, ids::floatVal); }
void Node::setFloatVal (float value) { property::setDouble (tree, ids::floatVal, value); }

juce::String Node::getLabel() const { return property::getText (tree, ids::label); }
void Node::setLabel (const juce::String& label) { property::setText (tree, ids::label, label); }

void Node::clearVal() { setVal (-1); }
// A node with no stored value reads as 0 and so doesn't count as cleared.
bool Node::isValCleared() const { return getVal() == -1; }

juce::String Node::toString() const
{
    // Type 1 prints as "J" and any other stored number, 0 included, as "R".
    return "[barId: " + juce::String (getBarId())
         + ", pos:" + juce::String (getPos())
         + ", intVal:" + juce::String (getVal())
         + ", floatVal:" + juce::String (getFloatVal())
         + ", type:" + (getNodeType() == jump ? "J" : "R")
         + ", label: " + getLabel()
         + "]";
}

Poser Node::getPoser() const { return { getBarId(), getPos() }; }

std::optional<Node> Node::getPrevious() const
{
    // Siblings go by child order, not by position, so this is the previous node in time only while
    // the curve's children are sorted. The result shares the sibling's tree: setting a value on it
    // changes the curve.
    const auto sibling = tree.getSibling (-1);
    return sibling.isValid() ? std::optional<Node> (Node (sibling)) : std::nullopt;
}

std::optional<Node> Node::getNext() const
{
    const auto sibling = tree.getSibling (1);
    return sibling.isValid() ? std::optional<Node> (Node (sibling)) : std::nullopt;
}

} // namespace model
