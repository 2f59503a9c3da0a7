#pragma once

#include "gui/ScrollModel.h"
#include "gui/UiScrollBar.h"
#include "products/gadget/Gadget2.h"
#include "products/gadget/GadgetButton.h"
#include "tools/pagewright/PgwActions.h"
#include "tools/pagewright/PgwState.h"

#include <functional>
#include <memory>
#include <vector>

// The layout-script editor: shows the state's "layoutScript" (replacing what was typed when
// it changes) and never writes it back. Return applies, Shift+Return starts a new line.
class PgwLayoutScriptEditor final : public juce::TextEditor,
                                    private juce::ValueTree::Listener
{
public:
    explicit PgwLayoutScriptEditor (PgwState state);
    ~PgwLayoutScriptEditor() override;

    std::function<void()> onReturn;

    bool keyPressed (const juce::KeyPress& key) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    PgwState state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PgwLayoutScriptEditor)
};

// The page count in a rounded frame.
class PgwPageCountComp final : public juce::Component,
                               private juce::ValueTree::Listener
{
public:
    explicit PgwPageCountComp (PgwState state);
    ~PgwPageCountComp() override;

    void paint (juce::Graphics& g) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    PgwState state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PgwPageCountComp)
};

// One page: its number, first bar and bar count, each count with a "+" and a "-" that ask
// the product to move the page's first bar or change its bar count.
class PgwPageWidget final : public juce::Component
{
public:
    PgwPageWidget (IPgwActionSender& sender, juce::ValueTree page);

    const juce::ValueTree& getPage() const noexcept { return page; }
    products::GadgetButton& getFirstBarUpButton() noexcept { return firstBarUp; }
    products::GadgetButton& getFirstBarDownButton() noexcept { return firstBarDown; }
    products::GadgetButton& getBarCountUpButton() noexcept { return barCountUp; }
    products::GadgetButton& getBarCountDownButton() noexcept { return barCountDown; }

    void paint (juce::Graphics& g) override;

private:
    IPgwActionSender& sender;
    juce::ValueTree page;
    products::GadgetButton firstBarUp, firstBarDown, barCountUp, barCountDown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PgwPageWidget)
};

// The scrolling column of page rows, rebuilt whenever the page list changes; a reload of
// the list keeps its scroll position.
class PgwPageListWidget final : public juce::Component,
                                private juce::ValueTree::Listener
{
public:
    PgwPageListWidget (PgwState::PageList pageList, IPgwActionSender& sender);
    ~PgwPageListWidget() override;

    static constexpr int rowHeight = 40;
    static constexpr int scrollBarWidth = 20;

    const std::vector<std::unique_ptr<PgwPageWidget>>& getRows() const noexcept { return rows; }
    ui::ScrollModel& getScrollModel() noexcept { return scrollModel; }
    ui::ScrollBar& getScrollBar() noexcept { return scrollBar; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void rebuild();
    void layoutRows();
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeParentChanged (juce::ValueTree& tree) override;

    IPgwActionSender& sender;
    PgwState::PageList pageList;
    std::vector<std::unique_ptr<PgwPageWidget>> rows;
    ui::ScrollBar scrollBar;
    ui::ScrollModel scrollModel;
    float savedScrollPosition = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PgwPageListWidget)
};

// Pagewright's panel: the layout-script editor over the "Apply" button, and above them the
// reason why the last applied script was not sent. The page count, its two buttons and the
// page list are built and kept up to date but not shown.
class PgwGadget final : public products::Gadget2,
                        private juce::ValueTree::Listener
{
public:
    PgwGadget (PgwState state, IPgwActionSender& sender);
    ~PgwGadget() override;

    // Set by the product; nothing in the panel calls them.
    std::function<void()> onIncreasePageCount;
    std::function<void()> onDecreasePageCount;

    PgwLayoutScriptEditor& getEditor() noexcept { return editor; }
    products::GadgetButton& getApplyButton() noexcept { return applyButton; }
    PgwPageCountComp& getPageCountDisplay() noexcept { return pageCountDisplay; }
    PgwPageListWidget& getPageList() noexcept { return pageList; }
    products::GadgetButton& getFirstPageCountButton() noexcept { return firstPageCountButton; }
    products::GadgetButton& getSecondPageCountButton() noexcept { return secondPageCountButton; }
    // Where the error of the last applied script shows.
    juce::Rectangle<int> getErrorArea() const;

protected:
    void paintHead (juce::Graphics& g) override;
    void layoutBody() override;

private:
    void apply();
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    IPgwActionSender& sender;
    products::GadgetButton applyButton;
    PgwPageCountComp pageCountDisplay;
    PgwPageListWidget pageList;
    products::GadgetButton firstPageCountButton, secondPageCountButton;
    PgwState state;
    PgwLayoutScriptEditor editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PgwGadget)
};
