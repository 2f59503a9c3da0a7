#pragma once

#include "products/gadget/GadgetState.h"
#include "tools/stickwise/StwIdentifiers.h"

#include <juce_data_structures/juce_data_structures.h>

// Stickwise Tool's state: kept in memory for the run and never written to a file. It has no
// properties of its own; its panel keeps its place in it.
class StwState
{
public:
    StwState()
        : tree (stw::ids::STW_STATE)
    {
    }

    juce::ValueTree& getTree() noexcept { return tree; }
    const juce::ValueTree& getTree() const noexcept { return tree; }
    products::GadgetState asGadgetState() const { return products::GadgetState (tree); }

private:
    juce::ValueTree tree;
};
