/*
 * Listens on its own handle to a juce::ValueTree and raises one tally per property change and
 * another per reordering of children, from construction until destruction.
 */
#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace tsl::test
{

// Counts the change callbacks that one tree sends to its listeners.
class PropertyChangeCounter final : private juce::ValueTree::Listener
{
public:
    explicit PropertyChangeCounter (juce::ValueTree treeToWatch)
        : tree (std::move (treeToWatch))
    {
        tree.addListener (this);
    }

    ~PropertyChangeCounter() override { tree.removeListener (this); }

    PropertyChangeCounter (const PropertyChangeCounter&) = delete;
    PropertyChangeCounter& operator= (const PropertyChangeCounter&) = delete;

    int getPropertyChanges() const noexcept { return propertyChanges; }
    int getChildMoves() const noexcept { return childMoves; }

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++propertyChanges; }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { ++childMoves; }

    // JUCE keeps listeners per ValueTree handle, not per shared tree, so adding and removing must
    // both go through this member.
    juce::ValueTree tree;
    int propertyChanges = 0;
    int childMoves = 0;
};

} // namespace tsl::test
