#pragma once

#include "gui/FolderChooser.h"
#include "gui/UiCheckBox.h"
#include "products/gadget/Gadget2.h"
#include "products/gadget/GadgetButton.h"
#include "products/gadget/GadgetMainButton.h"
#include "tools/splitwave/SpwOptionsPanel.h"
#include "tools/splitwave/SpwState.h"
#include "tools/splitwave/SpwStemListView.h"

#include <functional>
#include <memory>

// Splitwave's panel: the export folder with "Select Folder" and "Show" in the head; "Add"
// for a stem from the Sibelius selection, the stem list with a toggle-all box, the large
// export button and "Options >", which opens the audio options in a drawer on the right.
// It edits the two trees and calls the product for everything else.
class SpwGadget final : public products::Gadget2,
                        private juce::ValueTree::Listener
{
public:
    SpwGadget (SpwState options, SpwScoreState scoreState);
    ~SpwGadget() override;

    std::function<void()> onAddFromSelection;
    std::function<void()> onExport;
    std::function<void (int stemId)> onRemoveStem;

    static constexpr int bodyWidth = 600;

    void selectFolder();
    void showExportFolder();
    // Ticks every stem for state 0, clears every tick otherwise.
    void toggleAll (int boxState);
    void updateToggleAllState();

    SpwStemListView& getStemList() noexcept { return stemList; }
    products::GadgetButton& getSelectFolderButton() noexcept { return selectFolderButton; }
    products::GadgetButton& getShowButton() noexcept { return showButton; }
    products::GadgetButton& getAddButton() noexcept { return addButton; }
    products::GadgetMainButton& getExportButton() noexcept { return exportButton; }
    ui::CheckBox& getToggleAllBox() noexcept { return toggleAllBox; }
    SpwOptionsPanel& getOptionsPanel() noexcept { return optionsPanel; }
    products::GadgetButton& getOptionsButton() noexcept { return optionsButton; }

    // Where the head's and the body's texts are drawn.
    juce::Rectangle<int> getAddLabelArea() const;
    juce::Rectangle<int> getToggleAllLabelArea() const;
    juce::Rectangle<int> getFolderLabelArea() const;
    juce::Rectangle<int> getFolderArea() const;

protected:
    void paintHead (juce::Graphics& g) override;
    void layoutBody() override;
    void visibilityChanged() override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void followStems();

    SpwStemListView stemList;
    SpwScoreState scoreState;
    SpwState options;
    products::GadgetButton selectFolderButton;
    products::GadgetButton showButton;
    products::GadgetButton addButton;
    products::GadgetMainButton exportButton;
    ui::CheckBox toggleAllBox;
    std::unique_ptr<gui::FolderChooser> folderChooser;
    SpwOptionsPanel optionsPanel;
    products::GadgetButton optionsButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpwGadget)
};
