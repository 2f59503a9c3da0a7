#pragma once

#include "products/gadget/GadgetState.h"
#include "tools/vennick/VntIdentifiers.h"

#include <juce_data_structures/juce_data_structures.h>

// The Vennick Tool's state, kept in "VennickTool.xml": whether a request works on every part
// (absent, or anything that is not a true boolean, reads false) and where its panel stands.
class VntState
{
public:
    VntState()
        : tree (vnt::ids::VNT_STATE)
    {
    }

    explicit VntState (juce::ValueTree stateTree)
        : tree (std::move (stateTree))
    {
    }

    bool getApplyToAll() const { return static_cast<bool> (tree.getProperty (vnt::ids::applyToAll, false)); }
    void setApplyToAll (bool all) { tree.setProperty (vnt::ids::applyToAll, all, nullptr); }

    juce::ValueTree& getTree() noexcept { return tree; }
    const juce::ValueTree& getTree() const noexcept { return tree; }
    products::GadgetState asGadgetState() const { return products::GadgetState (tree); }

private:
    juce::ValueTree tree;
};
