#pragma once

#include "products/gadget/GadgetState.h"
#include "tools/bowchart/BwcFingering.h"
#include "tools/bowchart/BwcIdentifiers.h"

#include <juce_data_structures/juce_data_structures.h>

// Bowchart's working state over the product's "BWC_STATE" tree (saved as "state.xml"); copies
// share the tree, which also keeps the panel's place. Writes use no undo manager.
class BwcState
{
public:
    enum DiagramSize
    {
        small = 0,
        standard = 1,
        big = 2
    };

    BwcState();
    explicit BwcState (juce::ValueTree stateTree);

    juce::ValueTree& getTree() noexcept { return tree; }
    const juce::ValueTree& getTree() const noexcept { return tree; }
    products::GadgetState asGadgetState() const { return products::GadgetState (tree); }

    // The empty fingering when "fingering" is absent or not a fingering.
    BwcFingering getFingering() const;
    void setFingering (const BwcFingering& fingering);

    // "Small" 0, "Big" 2, anything else (absent too) 1.
    int getDiagramSize() const;
    // 0 "Small", 2 "Big", anything else "Default".
    void setDiagramSize (int size);
    static juce::String diagramSizeToText (int size);

private:
    juce::ValueTree tree;
};

// The library of kept diagrams over the product's "STATE" tree (saved as "library.xml"): the
// filter letter and an "ITEM_LIST" of "ITEM"s, each with its "storeName" and its fingering's
// JSON text.
class BwcLibraryState
{
public:
    BwcLibraryState();
    explicit BwcLibraryState (juce::ValueTree libraryTree);

    juce::ValueTree& getTree() noexcept { return tree; }
    const juce::ValueTree& getTree() const noexcept { return tree; }

    // The item list, created when missing.
    juce::ValueTree getItemList();

    // The empty text (all items) when absent.
    juce::String getFilterLetter() const;
    void setFilterLetter (const juce::String& letter);

    // A new "ITEM" for the fingering, named after its chord.
    static juce::ValueTree makeItem (const BwcFingering& fingering);

private:
    juce::ValueTree tree;
};
