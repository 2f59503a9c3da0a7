#pragma once

#include "products/gadget/Gadget2.h"
#include "products/gadget/GadgetButton.h"
#include "tools/bowchart/BwcDiagramBuilder.h"
#include "tools/bowchart/BwcLibraryWidget.h"
#include "tools/bowchart/BwcState.h"

#include <functional>

// The three diagram sizes side by side; the state's size is shown selected.
class BwcDiagramSizeWidget final : public juce::Component,
                                   private juce::ValueTree::Listener
{
public:
    explicit BwcDiagramSizeWidget (BwcState state);
    ~BwcDiagramSizeWidget() override;

    void updateButtons();
    products::GadgetButton& getButton (int size)
    {
        return size == 0 ? small : size == 2 ? big
                                             : mid;
    }

    void resized() override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree,
                                   const juce::Identifier& property) override;

    BwcState state;
    products::GadgetButton small;
    products::GadgetButton mid;
    products::GadgetButton big;
};

// Bowchart's panel, a body without a head: the fingerboard editor at the left;
// at the right "Insert Diagram", the size selector, "Add Bass Note", "Add to
// Library" and the library.
class BwcGadget final : public products::Gadget2,
                        private juce::ValueTree::Listener
{
public:
    BwcGadget (BwcState state, BwcLibraryState library);
    ~BwcGadget() override;

    // The product's insertion; empty until set.
    std::function<void()> onInsertDiagram;

    // Removes the fingering's bass note, or adds the one its lowest sounding
    // string gives.
    void toggleBassNote();
    // Appends the current fingering to the library under its chord name.
    void addToLibrary();
    // Replaces the current fingering by the item's.
    void loadLibraryItem (const juce::ValueTree& item);
    void updateBassNoteButton();

    products::GadgetButton& getInsertDiagramButton() noexcept
    {
        return insertDiagram;
    }
    products::GadgetButton& getAddBassNoteButton() noexcept
    {
        return addBassNote;
    }
    products::GadgetButton& getAddToLibraryButton() noexcept
    {
        return addToLibraryButton;
    }
    BwcDiagramBuilder& getBuilder() noexcept { return builder; }
    BwcDiagramSizeWidget& getSizeWidget() noexcept { return sizeWidget; }
    BwcLibraryWidget& getLibraryWidget() noexcept { return libraryWidget; }

protected:
    void layoutBody() override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree,
                                   const juce::Identifier& property) override;

    BwcState state;
    BwcLibraryState library;
    products::GadgetButton insertDiagram;
    products::GadgetButton addBassNote;
    products::GadgetButton addToLibraryButton;
    BwcDiagramBuilder builder;
    BwcDiagramSizeWidget sizeWidget;
    BwcLibraryWidget libraryWidget;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BwcGadget)
};
