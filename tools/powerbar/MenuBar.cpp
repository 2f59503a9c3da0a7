/*
 * Arranges the tab heads in a row with the bodies stacked beneath, all in the same place, so
 * choosing a tab means showing one body and hiding the others. A press on a head comes back
 * through the tab to selectTab. The bar owns the tabs, while their heads and bodies are its child
 * components.
 */
#include "tools/powerbar/MenuBar.h"

MenuBar::MenuBar()
{
    setOpaque (false);
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (closeButton);
}

MenuBar::~MenuBar()
{
    // The heads and bodies leave the window before the tabs that own them go.
    for (auto& tab : tabs)
    {
        removeChildComponent (&tab->getHead());
        removeChildComponent (&tab->getBody());
    }
}

MenuTab* MenuBar::addTab (const juce::String& tabLabel)
{
    tabs.push_back (std::make_unique<MenuTab> (*this));
    auto* tab = tabs.back().get();
    addChild (tab);
    // The qualified call skips MenuTab's measuring, so the head stays 100 wide until a label is
    // set through the tab itself.
    tab->MenuItem::setLabel (tabLabel);
    addAndMakeVisible (tab->getHead());
    addAndMakeVisible (tab->getBody());
    closeButton.toFront (false);
    layoutTabs();
    return tab;
}

MenuTab* MenuBar::getTab (int index) const
{
    return juce::isPositiveAndBelow (index, getNumTabs()) ? tabs[static_cast<size_t> (index)].get() : nullptr;
}

void MenuBar::selectTab (MenuTab& tab)
{
    for (auto i = 0; i < getNumTabs(); ++i)
    {
        auto& each = *tabs[static_cast<size_t> (i)];
        if (&each != &tab)
        {
            each.setSelected (false);
            each.getBody().setVisible (false);
        }
        else if (i != selectedIndex)
        {
            // The index changes before the callback, which can then read the new selection from
            // getSelectedIndex.
            selectedIndex = i;
            each.setSelected (true);
            each.getBody().setVisible (true);
            if (onTabChange)
                onTabChange();
        }
    }
    repaint();
}

void MenuBar::selectTabAt (int index)
{
    if (auto* tab = getTab (index))
        selectTab (*tab);
}

void MenuBar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void MenuBar::resized()
{
    closeButton.setBounds (getWidth() - closeButtonSize, 0, closeButtonSize, closeButtonSize);
    layoutTabs();
}

void MenuBar::layoutTabs()
{
    const auto head = static_cast<int> (headHeight);
    const auto bodyHeight = juce::jmax (0, getHeight() - head);
    auto x = 0.0f;
    for (auto& tab : tabs)
    {
        tab->getHead().setBounds (static_cast<int> (x), 0, juce::jmax (0, static_cast<int> (tab->getHeadWidth())), head);
        tab->getBody().setBounds (0, head, juce::jmax (0, getWidth()), bodyHeight);
        // The sum stays fractional and is cut only when placing: after widths 120.6 and 130.6 the
        // third head starts at 251, not 250.
        x += tab->getHeadWidth();
    }
}

void MenuBar::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == this)
        dragger.startDraggingComponent (this, e);
}

void MenuBar::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent == this)
        dragger.dragComponent (this, e, nullptr);
}
