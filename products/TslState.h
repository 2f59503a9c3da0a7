#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace products
{

// The editor product's own state, a "TSL_STATE" tree kept in "tsl-state.xml". Copies share
// the tree.
class TslState
{
public:
    TslState() = default;
    explicit TslState (juce::ValueTree stateTree) : tree (std::move (stateTree)) {}

    juce::ValueTree getTree() const { return tree; }

    // Whether the set-up wizard was completed once; false while the property is missing.
    bool isWelcomeWizardFinished() const;
    void setWelcomeWizardFinished();

private:
    juce::ValueTree tree;
};

} // namespace products
