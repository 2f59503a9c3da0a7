#pragma once

#include "products/gadget/GadgetState.h"
#include "tools/loopsmith/LsmIdentifiers.h"

#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>

// Loopsmith's state, kept in "Loopsmith.xml": how many times each section is repeated and
// whether the copies get dashed boundary lines. Writes use no undo manager, so listeners of
// the tree hear them; setting a property to the value it has changes nothing.
class LsmState
{
public:
    static constexpr int minRepeats = 1;
    static constexpr int maxRepeats = 50;

    LsmState()
        : tree (lsm::ids::LSM_STATE)
    {
    }

    explicit LsmState (juce::ValueTree stateTree)
        : tree (std::move (stateTree))
    {
    }

    // A stored count outside 1..50, or one that is not a number, reads as the nearest
    // count the host plug-in accepts (text reads as 1).
    int getNumRepeats() const
    {
        return clampRepeats (tree.getProperty (lsm::ids::numRepeats, minRepeats));
    }
    void setNumRepeats (int count) { tree.setProperty (lsm::ids::numRepeats, count, nullptr); }

    bool getDashedLines() const { return static_cast<bool> (tree.getProperty (lsm::ids::dashedLines, true)); }
    void setDashedLines (bool dashed) { tree.setProperty (lsm::ids::dashedLines, dashed, nullptr); }

    // Rewrites a stored count outside the range as the count it reads as.
    void clampStoredNumRepeats()
    {
        if (tree.hasProperty (lsm::ids::numRepeats)
            && tree.getProperty (lsm::ids::numRepeats) != juce::var (getNumRepeats()))
            setNumRepeats (getNumRepeats());
    }

    static int clampRepeats (const juce::var& stored)
    {
        const auto count = stored.isString() ? stored.toString().trim().getLargeIntValue()
                                             : static_cast<juce::int64> (stored);
        return static_cast<int> (std::clamp<juce::int64> (count, minRepeats, maxRepeats));
    }

    juce::ValueTree& getTree() noexcept { return tree; }
    const juce::ValueTree& getTree() const noexcept { return tree; }
    products::GadgetState asGadgetState() const { return products::GadgetState (tree); }

private:
    juce::ValueTree tree;
};
