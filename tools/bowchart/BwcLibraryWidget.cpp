/*
 * Shows the kept diagrams as rows beside a column of letter tabs, with the library tree as the one
 * source for both. A tab click only writes the filter letter; the tab bar and the list each listen
 * to the tree and refresh themselves from it. Adding or removing an item takes the same path, and
 * the list answers by throwing its rows away and building new ones. Row clicks go out through
 * callbacks, and a removal waits until the click has ended.
 */
#include "tools/bowchart/BwcLibraryWidget.h"

#include "gui/Drawing.h"
#include "gui/Fonts.h"

namespace
{
juce::String storeNameOf (const juce::ValueTree& item)
{
    // An item without the property gives empty text, so it is listed under "All" only.
    return item[bwc::ids::storeName].toString();
}

// A third of the way to white.
juce::Colour lightened (juce::Colour colour)
{
    const auto channel = [] (juce::uint8 c)
    {
        // Shrinks the distance to 255 by a third: 0x66 is 102, its distance 153 becomes 102, and
        // the result is 153. A channel at 255 stays there, so white text looks the same when
        // hovered.
        return static_cast<juce::uint8> (255 - (255 - c) * 2 / 3);
    };
    return juce::Colour (channel (colour.getRed()), channel (colour.getGreen()),
                         channel (colour.getBlue()), colour.getAlpha());
}
} // namespace

//==============================================================================
void BwcLibraryItemWidget::BtnRemove::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    juce::Path cross;
    // The 2 px inset leaves room for the 2.5 px stroke, which reaches 1.25 px to either side of
    // the line.
    cross.startNewSubPath (2.0f, 2.0f);
    cross.lineTo (w - 2.0f, h - 2.0f);
    cross.startNewSubPath (w - 2.0f, 2.0f);
    cross.lineTo (2.0f, h - 2.0f);
    g.setColour (juce::Colour (hover ? 0xfff55442 : 0xffcccccc));
    g.strokePath (cross, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved,
                                               juce::PathStrokeType::rounded));
}

// The cross is a child component and takes the press itself, so the row's own mouseDown doesn't
// run and the item isn't chosen as well.
void BwcLibraryItemWidget::BtnRemove::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void BwcLibraryItemWidget::BtnRemove::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void BwcLibraryItemWidget::BtnRemove::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

BwcLibraryItemWidget::BwcLibraryItemWidget (juce::ValueTree itemToShow)
    : item (std::move (itemToShow))
{
    // Forwards to onRemove through this, not through a copy, because the list sets onRemove only
    // after the row is built.
    removeButton.onClick = [this]
    {
        if (onRemove)
            onRemove();
    };
    addAndMakeVisible (removeButton);
}

void BwcLibraryItemWidget::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (hover ? 0xff777777 : 0xff333333));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
    g.setColour (juce::Colours::white);
    g.setFont (gui::getFont (26));
    g.drawText (storeNameOf (item), getLocalBounds().reduced (3),
                juce::Justification::centredLeft, true);
}

void BwcLibraryItemWidget::resized()
{
    // The same margin serves above, below and to the right of the 10 px cross: a row 20 high gives
    // 5, so the cross starts 15 px from the right edge.
    const auto margin = (getHeight() - 10) / 2;
    removeButton.setBounds (getWidth() - margin - 10, margin, 10, 10);
}

void BwcLibraryItemWidget::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void BwcLibraryItemWidget::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

// Also called when the pointer moves onto the cross, since that is a separate component; the row
// then goes dark while the cross lights up.
void BwcLibraryItemWidget::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

//==============================================================================
BwcLibraryFilterTabBar::Tab::Tab (const juce::String& tabLetter)
    : letter (tabLetter)
{
}

void BwcLibraryFilterTabBar::Tab::show (bool isSelected, bool hasAnyItems)
{
    selected = isSelected;
    withItems = hasAnyItems;
    repaint();
}

juce::Colour BwcLibraryFilterTabBar::Tab::getFillColour (bool hovered) const
{
    // Selection is tested first, so a chosen tab keeps its highlight even when no item matches. An
    // empty tab ignores hovering.
    if (selected)
        return juce::Colour (0xfff7bd77);
    if (! withItems)
        return juce::Colour (0xff111111);
    return hovered ? lightened (juce::Colour (0xff666666))
                   : juce::Colour (0xff666666);
}

juce::Colour BwcLibraryFilterTabBar::Tab::getTextColour (bool hovered) const
{
    if (selected || ! withItems)
        return juce::Colour (0xff333333);
    return hovered ? lightened (juce::Colour (0xffffffff))
                   : juce::Colour (0xffffffff);
}

void BwcLibraryFilterTabBar::Tab::paint (juce::Graphics& g)
{
    // Hovering is asked for at paint time and not stored, which is why entering and leaving only
    // need to repaint.
    const auto hovered = isMouseOver();
    const auto area = getLocalBounds().toFloat();
    g.setColour (getFillColour (hovered));
    gui::fillRoundedRectangle (g, area, 3.0f, true, false, true, false);
    g.setColour (juce::Colour (0xff111111));
    gui::drawRoundedRectangle (g, area, 3.0f, 1.0f, true, false, true, false);
    g.setColour (getTextColour (hovered));
    g.drawText (letter.isEmpty() ? juce::String ("All") : letter, getLocalBounds(),
                juce::Justification::centred, false);
}

void BwcLibraryFilterTabBar::Tab::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

BwcLibraryFilterTabBar::BwcLibraryFilterTabBar (BwcLibraryState libraryToShow)
    : library (std::move (libraryToShow))
{
    // The tabs must exist before updateTabs can mark them, and this first marking is needed
    // because the listener hears only later changes.
    buildTabs();
    updateTabs();
    library.getTree().addListener (this);
}

BwcLibraryFilterTabBar::~BwcLibraryFilterTabBar()
{
    library.getTree().removeListener (this);
}

const juce::StringArray& BwcLibraryFilterTabBar::getLetters()
{
    // The order here is the order of the tabs from top to bottom. The empty text stands for no
    // filter and is drawn as "All".
    static const juce::StringArray letters { "", "C", "D", "E", "F", "G", "A" };
    return letters;
}

void BwcLibraryFilterTabBar::buildTabs()
{
    for (const auto& letter : getLetters())
    {
        auto tab = std::make_unique<Tab> (letter);
        // The letter is copied into the handler, which outlives the loop variable's turn.
        tab->onClick = [this, letter]
        { library.setFilterLetter (letter); };
        addAndMakeVisible (*tab);
        tabs.push_back (std::move (tab));
    }
}

bool BwcLibraryFilterTabBar::hasItemsStartingWith (const juce::String& letter)
{
    const auto list = library.getItemList();
    if (letter.isEmpty())
        return list.getNumChildren() > 0;
    // The comparison is case-sensitive and looks only at the beginning: "C#m" counts for C, "cm"
    // for no letter.
    for (const auto& item : list)
        if (storeNameOf (item).startsWith (letter))
            return true;
    return false;
}

void BwcLibraryFilterTabBar::updateTabs()
{
    const auto filter = library.getFilterLetter();
    for (auto& tab : tabs)
        tab->show (tab->getLetter() == filter,
                   hasItemsStartingWith (tab->getLetter()));
    repaint();
}

void BwcLibraryFilterTabBar::valueTreePropertyChanged (
    juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == library.getTree() && property == bwc::ids::filterLetter)
        updateTabs();
}

void BwcLibraryFilterTabBar::resized()
{
    // The cast keeps the division in int. A library 200 px high leaves the bar 170, so seven tabs
    // get 24 each and 2 px stay free at the bottom.
    const auto tabHeight = getHeight() / static_cast<int> (tabs.size());
    for (size_t i = 0; i < tabs.size(); ++i)
        tabs[i]->setBounds (0, static_cast<int> (i) * tabHeight, getWidth(),
                            tabHeight);
}

//==============================================================================
BwcLibraryWidget::BwcLibraryWidget (BwcLibraryState libraryToShow)
    : library (std::move (libraryToShow))
    , tabBar (library)
{
    // False keeps ownership here: content is a member, and the viewport must not delete it.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);
    addAndMakeVisible (tabBar);
    buildItemsWithFilter();
    library.getTree().addListener (this);
}

BwcLibraryWidget::~BwcLibraryWidget()
{
    library.getTree().removeListener (this);
}

void BwcLibraryWidget::buildItemsWithFilter()
{
    // Destroys the existing row widgets, so this must not run from inside a row's own mouse
    // handler, and references from getItemWidget end here.
    items.clear();
    const auto list = library.getItemList();
    const auto filter = library.getFilterLetter();

    for (const auto& child : list)
    {
        if (filter.isNotEmpty() && ! storeNameOf (child).startsWith (filter))
            continue;
        auto widget = std::make_unique<BwcLibraryItemWidget> (child);
        // Copying a ValueTree shares its node, so the handler refers to the item itself and not to
        // its place in the list, which can shift.
        widget->onClick = [this, child]
        {
            if (onItemChosen)
                onItemChosen (child);
        };
        widget->onRemove = [this, child]
        {
            // Deleting the row's widget from inside its own click: do it once the
            // click is over.
            juce::MessageManager::callAsync (
                [safe = juce::Component::SafePointer<BwcLibraryWidget> (this), child]
                {
                    // The panel may have been closed between the click and this call; the safe
                    // pointer is then null and the item stays.
                    if (safe != nullptr)
                        safe->removeItem (child);
                });
        };
        content.addAndMakeVisible (*widget);
        items.push_back (std::move (widget));
    }
    layoutItems();
}

void BwcLibraryWidget::removeItem (const juce::ValueTree& item)
{
    auto list = library.getItemList();
    // Two quick clicks on the cross can queue two removals; the second no longer finds the item
    // and does nothing. The removal itself triggers the rebuild through valueTreeChildRemoved.
    if (list.indexOf (item) >= 0)
        list.removeChild (item, nullptr);
}

void BwcLibraryWidget::layoutItems()
{
    auto y = 5;
    for (auto& item : items)
    {
        // Rows advance by 23 px, the height of 20 and a gap of 3: three rows start at 5, 28 and 51
        // and give a content height of 74.
        item->setBounds (5, y, getWidth() - itemWidthReduction, itemHeight);
        y = item->getBottom() + 3;
    }
    content.setSize (getWidth(), items.empty() ? 5 : y);
}

void BwcLibraryWidget::selectFilterForName (const juce::String& name)
{
    for (const auto& letter : BwcLibraryFilterTabBar::getLetters())
    {
        if (letter.isNotEmpty() && name.startsWith (letter))
        {
            library.setFilterLetter (letter);
            return;
        }
    }
    // A name such as "Bb" has no tab, so the filter is cleared and the item can still be seen.
    library.setFilterLetter ({});
}

void BwcLibraryWidget::valueTreeChildAdded (juce::ValueTree& parent,
                                            juce::ValueTree& child)
{
    if (! parent.hasType (bwc::ids::ITEM_LIST))
        return;
    // Moves the filter to the new item's letter so that the item is in view after being added.
    if (child.hasType (bwc::ids::ITEM))
        selectFilterForName (storeNameOf (child));
    // Needed even after the filter call: if the letter was already the right one, no property
    // change arrives to rebuild the list.
    buildItemsWithFilter();
}

void BwcLibraryWidget::valueTreeChildRemoved (juce::ValueTree& parent,
                                              juce::ValueTree&, int)
{
    // The filter stays as it is, so removing the last match leaves an empty list under the
    // selected tab.
    if (parent.hasType (bwc::ids::ITEM_LIST))
        buildItemsWithFilter();
}

void BwcLibraryWidget::valueTreePropertyChanged (
    juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == library.getTree() && property == bwc::ids::filterLetter)
        buildItemsWithFilter();
}

void BwcLibraryWidget::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff111111));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 5.0f);
}

void BwcLibraryWidget::resized()
{
    tabBar.setBounds (0, tabBarTopMargin, tabBarWidth,
                      getHeight() - tabBarBottomMargin - tabBarTopMargin);
    viewport.setBounds (tabBarWidth, 0, getWidth() - tabBarWidth, getHeight());
    // The row widths come from this component's width, so they must be set anew after a resize.
    layoutItems();
}
