/*
 * Declares the three components of a stem column: the list owns the rows, and each row owns its
 * controls and a handle to its stem. Requests to remove a stem go upwards through callbacks, as
 * nothing here deletes a stem itself. Rows follow the state tree by listening to it, so callers
 * change the tree and leave the refresh to them.
 */
#pragma once

#include "gui/DarkTextEditor.h"
#include "gui/ScrollModel.h"
#include "gui/UiCheckBox.h"
#include "gui/UiScrollBar.h"
#include "products/gadget/GadgetLed.h"
#include "tools/splitwave/SpwState.h"

#include <functional>
#include <memory>
#include <vector>

// The small "x" of a stem row: asks for the stem's removal when released, wherever the
// pointer is then.
class SpwRemoveStemButton final : public juce::Component
{
public:
    explicit SpwRemoveStemButton (SpwScoreState::Stem stem);

    // May stay empty: a release then does nothing.
    std::function<void()> onClick;

    static constexpr int normal = 0;
    static constexpr int hovered = 1;
    static constexpr int pressed = 2;
    int getVisualState() const noexcept { return visualState; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

private:
    int visualState = normal;
    SpwScoreState::Stem stem;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpwRemoveStemButton)
};

// One stem in the list: its name (a press on it edits it in place), the export tick, the
// status light and the "x".
class SpwStemView final : public juce::Component,
                          private juce::ValueTree::Listener
{
public:
    explicit SpwStemView (SpwScoreState::Stem stem);
    ~SpwStemView() override;

    // Called with the stem's id from the x; the row stays until the list is rebuilt.
    std::function<void (int stemId)> onRemove;

    // Light and tick from the stem node.
    void updateStatus();
    void showNameEditor();
    // With storeText true the stem is renamed to the typed text, with false the text is dropped;
    // nothing happens when the editor is already hidden.
    void hideNameEditor (bool storeText);

    ui::CheckBox& getTickBox() noexcept { return tickBox; }
    DarkTextEditor& getNameEditor() noexcept { return nameEditor; }
    products::GadgetLed& getStatusLight() noexcept { return statusLight; }
    SpwRemoveStemButton& getRemoveButton() noexcept { return removeButton; }
    juce::Rectangle<int> getNameArea() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    ui::CheckBox tickBox;
    // Declared before the stem, so destroyed after it: the destructor clears the editor's
    // callbacks because they use the stem.
    DarkTextEditor nameEditor;
    // Has to stand before removeButton, whose constructor is given this member.
    SpwScoreState::Stem stem;
    products::GadgetLed statusLight;
    SpwRemoveStemButton removeButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpwStemView)
};

// The scrolling column of stem rows, rebuilt whenever a stem is added or removed.
class SpwStemListView final : public juce::Component,
                              private juce::ValueTree::Listener
{
public:
    explicit SpwStemListView (SpwScoreState scoreState);
    ~SpwStemListView() override;

    std::function<void (int stemId)> onRemove;

    static constexpr int rowHeight = 25;
    static constexpr int scrollBarWidth = 20;

    void rebuild();
    // Adds the row without bounds or a new scroll length: rebuild calls updateScrollRange and
    // layoutRows once all rows are in.
    void addStemView (const juce::ValueTree& stemNode);
    void layoutRows();

    // The rows last until the next rebuild, which replaces them all: don't keep a pointer across a
    // change of the tree.
    const std::vector<std::unique_ptr<SpwStemView>>& getRows() const noexcept { return rows; }
    ui::ScrollModel& getScrollModel() noexcept { return scrollModel; }
    ui::ScrollBar& getScrollBar() noexcept { return scrollBar; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;
    void updateScrollRange();

    std::vector<std::unique_ptr<SpwStemView>> rows;
    SpwScoreState scoreState;
    ui::ScrollBar scrollBar;
    ui::ScrollModel scrollModel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpwStemListView)
};
