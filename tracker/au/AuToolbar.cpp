/*
 * Turns a list of automation tab presets into a row of coloured tabs and reports a press on one as
 * a message carrying its preset's id. rebuildTabs drops the old tabs, creates one through addTab
 * for each preset marked to show, then lays them out. The bar keeps a reference to the presets, so
 * they must outlive it, and later changes to them appear once rebuildTabs runs again.
 */
#include "tracker/au/AuToolbar.h"

#include "gui/Drawing.h"
#include "gui/Fonts.h"
#include "products/prefs/AuTabPresets.h"

namespace tracker::au
{
AuTab::AuTab()
{
    setOpaque (true);
}

void AuTab::setColour (juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

void AuTab::setLabel (const juce::String& newLabel)
{
    label = newLabel;
    repaint();
}

juce::Colour AuTab::getFillColour() const
{
    if (!hovered)
        return colour;

    return gui::brighterChannels (colour, 0.6666667f);
}

void AuTab::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();

    g.setColour (getFillColour());
    gui::fillRoundedRectangle (g, area, 3.0f, true, true, false, false);
    g.setColour (juce::Colour (0x66000000));
    gui::drawRoundedRectangle (g, area, 3.0f, 1.0f, true, true, false, false);

    g.setColour (juce::Colour (0xff000000));
    gui::setFont (g, 8);
    g.drawText (label, getLocalBounds(), juce::Justification::centred, false);
}

void AuTab::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void AuTab::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void AuTab::mouseDown (const juce::MouseEvent& event)
{
    if (onClick)
        onClick (event);
}

//==============================================================================
AuToolbar::AuToolbar (const products::AuTabPresets& presetList)
    : presets (presetList)
{
    // Clicks in the gaps pass through to whatever lies behind the bar, while the tabs still
    // receive theirs.
    setInterceptsMouseClicks (false, true);
}

AuToolbar::~AuToolbar() = default;

void AuToolbar::addTab (int tabId, const juce::String& label, juce::Colour colour)
{
    auto tab = std::make_unique<AuTab>();
    tab->setId (tabId);
    tab->setColour (colour);
    tab->setLabel (label);
    tab->onClick = [this, tabId] (const juce::MouseEvent&)
    { sendMessage ({ 1, tabId }); };

    addAndMakeVisible (*tabs.emplace_back (std::move (tab)));
}

void AuToolbar::clearTabs()
{
    tabs.clear();
}

void AuToolbar::rebuildTabs()
{
    clearTabs();

    for (const auto& preset : presets)
        if (preset.show)
            addTab (preset.id, preset.tabLabel, preset.tabColour);

    // The bar's own size has not changed, so JUCE would not call this, and the new tabs would keep
    // empty bounds.
    resized();
}

void AuToolbar::resized()
{
    // Tabs start 45 pixels apart: the third covers x from 90 to 130.
    for (auto i = 0; i < getNumTabs(); ++i)
        getTab (i).setBounds (i * (tabWidth + tabGap), 0, tabWidth, getHeight());
}

} // namespace tracker::au
