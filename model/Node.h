#pragma once

#include "model/Poser.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace model
{

// A "NODE" of an automation curve: a controller value at a position. Copies share the
// node; moving hands the node over and leaves the source without one.
class Node
{
public:
    enum Type : int
    {
        jump = 1, // the value changes at the node
        ramp = 2  // the value moves linearly from the previous node to this one
    };

    explicit Node (juce::ValueTree nodeTree) : tree (std::move (nodeTree)) {}

    Node (const Node&) = default;
    Node (Node&&) noexcept = default;
    Node& operator= (const Node&) = default;
    Node& operator= (Node&&) noexcept = default;
    const juce::ValueTree& getTree() const noexcept { return tree; }

    // Marks the value as cleared (-1).
    virtual void clearVal();
    virtual bool isValCleared() const;
    // A debug text of all the node's properties.
    virtual juce::String toString() const;

    virtual ~Node() = default;

    // The node's bar id and position, never null.
    Poser getPoser() const;

    // The sibling before or after the node in its curve; empty at either end or without a
    // curve.
    std::optional<Node> getPrevious() const;
    std::optional<Node> getNext() const;

    int getBarId() const;
    void setBarId (int barId);

    int getPos() const;
    void setPos (int ticks);

    // 0 to 127; -1 marks a cleared value.
    int getVal() const;
    void setVal (int value);

    // Node::Type as stored (other values may be found).
    int getNodeType() const;
    void setNodeType (int type);

    float getFloatVal() const;
    void setFloatVal (float value);

    juce::String getLabel() const;
    void setLabel (const juce::String& label);

protected:
    juce::ValueTree tree;
};

} // namespace model
