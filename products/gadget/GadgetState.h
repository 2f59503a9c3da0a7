#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace products
{

// Where a tool panel stands, kept in its product's state tree (shared, not copied) so that
// it is saved with the rest of the tool's state. Writes use no undo manager, so listeners
// of the state tree see them. With an invalid tree, reads give the defaults and writes do
// nothing.
class GadgetState
{
public:
    GadgetState() = default;
    explicit GadgetState (juce::ValueTree productState);

    const juce::ValueTree& getTree() const noexcept { return tree; }

    // The screen position of the panel's top-left corner the last time it stood at its
    // normal size; 0 when absent (or not a number).
    int getX() const;
    void setX (int x);
    int getY() const;
    void setY (int y);
    // Both "x" and "y" are present.
    bool hasPosition() const;

    // The panel filled its display the last time it moved.
    bool isMaximized() const;
    void setMaximized (bool maximized);

private:
    void write (const juce::Identifier& name, const juce::var& value);

    juce::ValueTree tree;
};

} // namespace products
