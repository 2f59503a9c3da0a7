/*
 * Declares the library list in three layers: a row for one item, a column of filter tabs, and the
 * widget that holds both. The widget and the tab bar each keep a BwcLibraryState and listen to its
 * tree on their own, so neither calls the other when the filter or the items change. Rows know
 * nothing of the library and report clicks through callbacks that the widget sets.
 */
#pragma once

#include "tools/bowchart/BwcState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// One kept diagram in the list: its name on a dark row, and a cross that
// removes it.
class BwcLibraryItemWidget final : public juce::Component
{
public:
    // Draws the cross and reports a press; it removes nothing itself.
    class BtnRemove final : public juce::Component
    {
    public:
        std::function<void()> onClick;

        bool isHovered() const noexcept { return hover; }

        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;

    private:
        bool hover = false;
    };

    explicit BwcLibraryItemWidget (juce::ValueTree item);

    const juce::ValueTree& getItem() const noexcept { return item; }
    BtnRemove& getRemoveButton() noexcept { return removeButton; }

    // Both callbacks fire on mouse down, not on release, and may be left empty.
    std::function<void()> onClick;
    std::function<void()> onRemove;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    juce::ValueTree item;
    bool hover = false;
    BtnRemove removeButton;
};

// The column of filter tabs beside the list: "All", then the letters C D E F G
// A.
class BwcLibraryFilterTabBar final : public juce::Component,
                                     private juce::ValueTree::Listener
{
public:
    // Holds only what it needs to draw itself. The bar works out the selected and filled flags and
    // hands them over through show.
    class Tab final : public juce::Component
    {
    public:
        explicit Tab (const juce::String& letter);

        const juce::String& getLetter() const noexcept { return letter; }
        bool isSelected() const noexcept { return selected; }
        bool hasItems() const noexcept { return withItems; }
        void show (bool isSelected, bool hasAnyItems);
        // The fill for the tab's state, hovered or not.
        juce::Colour getFillColour (bool hovered) const;
        // Selected and empty tabs share one dark text colour; the fill tells them apart.
        juce::Colour getTextColour (bool hovered) const;

        std::function<void()> onClick;

        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override { repaint(); }
        void mouseExit (const juce::MouseEvent&) override { repaint(); }

    private:
        // The filter value this tab stands for; empty for the "All" tab.
        const juce::String letter;
        bool selected = false;
        bool withItems = false;
    };

    explicit BwcLibraryFilterTabBar (BwcLibraryState library);
    ~BwcLibraryFilterTabBar() override;

    static const juce::StringArray& getLetters();

    void updateTabs();
    // Empty text asks whether the library holds anything at all.
    bool hasItemsStartingWith (const juce::String& letter);
    // Indices follow getLetters: 0 is "All", 1 is C, 6 is A. The index must be in that range.
    Tab& getTab (int index) { return *tabs[static_cast<size_t> (index)]; }

    void resized() override;

private:
    void buildTabs();
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override
    {
        // A new item can turn an empty tab into a filled one, and a removed item the reverse, so
        // the flags are worked out again in both cases.
        updateTabs();
    }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&,
                                int) override
    {
        updateTabs();
    }
    void valueTreePropertyChanged (juce::ValueTree&,
                                   const juce::Identifier& property) override;

    BwcLibraryState library;
    // Filled once by the constructor and never empty afterwards, which resized relies on when it
    // divides by the size.
    std::vector<std::unique_ptr<Tab>> tabs;
};

// The library: filter tabs at the left and the items whose name starts with the
// chosen letter in a list that scrolls vertically.
class BwcLibraryWidget final : public juce::Component,
                               private juce::ValueTree::Listener
{
public:
    explicit BwcLibraryWidget (BwcLibraryState library);
    ~BwcLibraryWidget() override;

    // Called with the item the user clicked.
    std::function<void (const juce::ValueTree& item)> onItemChosen;

    // Replaces the row widgets by new ones for the items that match the current filter, in library
    // order.
    void buildItemsWithFilter();
    // The first tab letter the name starts with, else all items.
    void selectFilterForName (const juce::String& name);

    int getNumItemWidgets() const noexcept
    {
        return static_cast<int> (items.size());
    }
    // The index counts the rows shown under the current filter, not the items in the library. The
    // reference holds only until the next rebuild.
    BwcLibraryItemWidget& getItemWidget (int index)
    {
        return *items[static_cast<size_t> (index)];
    }
    BwcLibraryFilterTabBar& getTabBar() noexcept { return tabBar; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int tabBarWidth = 25;
    static constexpr int tabBarTopMargin = 10;
    static constexpr int tabBarBottomMargin = 20;
    static constexpr int itemHeight = 20;
    // Taken from the whole widget's width, tab bar included: at 140 px a row is 90 wide and ends
    // at 95 of the viewport's 115.
    static constexpr int itemWidthReduction = 50;

private:
    void layoutItems();
    // Does nothing if the item has already left the list.
    void removeItem (const juce::ValueTree& item);
    void valueTreeChildAdded (juce::ValueTree& parent,
                              juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&,
                                int) override;
    void valueTreePropertyChanged (juce::ValueTree&,
                                   const juce::Identifier& property) override;

    // Must stay declared before tabBar, which is constructed from this member after the
    // constructor's argument has been moved into it.
    BwcLibraryState library;
    juce::Viewport viewport;
    juce::Component content;
    BwcLibraryFilterTabBar tabBar;
    // One widget for each item that passes the filter; owned here, while content only shows them.
    std::vector<std::unique_ptr<BwcLibraryItemWidget>> items;
};
