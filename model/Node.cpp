#include "model/Node.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"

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
