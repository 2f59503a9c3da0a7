#pragma once

#include "tools/strideline/SdlIdentifiers.h"

#include <juce_data_structures/juce_data_structures.h>

// Strideline's "STATE" tree: the panel's place and the three weights of the second note's
// move. Copies share the tree. No property exists until it is written.
class SdlState
{
public:
    explicit SdlState (juce::ValueTree stateTree)
        : tree (std::move (stateTree))
    {
    }

    const juce::ValueTree& getTree() const noexcept { return tree; }

    bool hasPosition() const { return tree.hasProperty (sdl::ids::x) && tree.hasProperty (sdl::ids::y); }
    juce::Point<int> getPosition() const { return { static_cast<int> (tree[sdl::ids::x]), static_cast<int> (tree[sdl::ids::y]) }; }
    void setPosition (juce::Point<int> position)
    {
        tree.setProperty (sdl::ids::x, position.x, nullptr);
        tree.setProperty (sdl::ids::y, position.y, nullptr);
    }

private:
    juce::ValueTree tree;
};
