/*
 * Stores a wing's controller number and distance in the same tree as its node properties, so one
 * tree node carries both.
 */
#include "model/WingNode.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"

namespace model
{

int WingNode::getControlNum() const { return property::getInt (tree, ids::controlNum); }
void WingNode::setControlNum (int controlNum) { property::setInt (tree, ids::controlNum, controlNum); }

int WingNode::getDist() const { return property::getInt (tree, ids::dist); }
void WingNode::setDist (int ticks) { property::setInt (tree, ids::dist, ticks); }

// The controller number is not added to the text here.
juce::String WingNode::toString() const
{
    return "[dist: " + juce::String (getDist()) + "]." + Node::toString();
}

} // namespace model
