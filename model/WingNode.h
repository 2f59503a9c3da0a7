#pragma once

#include "model/Node.h"

namespace model
{

// A wing node of a track's "LEFTWINGNODELIST" or "RIGHTWINGNODELIST": the last node
// before, or the first node after, the stretch of bars held, tagged with its controller.
class WingNode : public Node
{
public:
    explicit WingNode (juce::ValueTree nodeTree) : Node (std::move (nodeTree)) {}

    // The controller whose curve the wing belongs to.
    int getControlNum() const;
    void setControlNum (int controlNum);

    // Ticks between the node and the stretch held: for a left wing from the node to the
    // stretch's start, for a right wing from the stretch's end to the node.
    int getDist() const;
    void setDist (int ticks);

    // "[dist: <dist>]." followed by the node's own debug text.
    juce::String toString() const override;
};

} // namespace model
