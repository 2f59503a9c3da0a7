/*
 * Joins a tab's three parts: the item in the bar's tree, the head that is pressed and the body
 * that holds the buttons. Head and body keep a reference to the tab and read its label and colour
 * at each paint, so they match without copies. A press on the head runs the tab's callback, which
 * asks the bar to select it.
 */
#include "tools/powerbar/MenuTab.h"

#include "gui/Drawing.h"
#include "gui/Fonts.h"

namespace
{
constexpr float headCornerSize = 10.0f;
constexpr juce::uint32 headTextColour = 0xff333333;
constexpr int headMeasureFontStyle = 24;
} // namespace

MenuTab::Head::Head (MenuTab& owner)
    : tab (owner)
{
}

void MenuTab::Head::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    // Two pixels taller than the head, so that the lower edge of the outline stays hidden.
    const juce::Rectangle<float> shape { 0.0f, 0.0f, width, height + 2.0f };

    g.setColour (tab.getColour());
    gui::fillRoundedRectangle (g, shape, headCornerSize, true, true, false, false);
    // The label is drawn in the context's current font; its width was measured in the
    // bars' label font, so a wide label may end in an ellipsis.
    g.setColour (juce::Colour (headTextColour));
    g.drawText (tab.getLabel(), juce::Rectangle<float> { 0.0f, 0.0f, width, height }, juce::Justification::centred, true);
    gui::drawRoundedRectangle (g, shape, headCornerSize, 1.0f, true, true, false, false);
}

void MenuTab::Head::mouseDown (const juce::MouseEvent&)
{
    if (tab.onHeadClick)
        tab.onHeadClick();
}

MenuTab::Body::Body (MenuTab& owner)
    : tab (owner)
{
}

MenuTab::Body::~Body() = default;

MenuButton* MenuTab::Body::addButton (const juce::String& label)
{
    buttons.push_back (std::make_unique<MenuButton>());
    auto* button = buttons.back().get();
    // Linking the button to the tab lets it inherit the tab's colour and send its clicks upwards.
    tab.addChild (button);
    button->setLabel (label);
    addAndMakeVisible (button);
    // Adding a child does not change the body's size, so the layout has to be run by hand.
    resized();
    return button;
}

MenuButton* MenuTab::Body::getButton (int index) const
{
    return juce::isPositiveAndBelow (index, getNumButtons()) ? buttons[static_cast<size_t> (index)].get() : nullptr;
}

void MenuTab::Body::paint (juce::Graphics& g)
{
    g.fillAll (tab.getColour());
}

void MenuTab::Body::resized()
{
    // Buttons stand in one row without wrapping, at x 5, 80, 155 and so on (70 plus a gap of 5).
    auto x = inset;
    const auto buttonHeight = juce::jmax (0, getHeight() - static_cast<int> (2.0f * inset));
    for (auto& button : buttons)
    {
        button->setBounds (static_cast<int> (x), static_cast<int> (inset), static_cast<int> (buttonWidth), buttonHeight);
        x += buttonWidth + gap;
    }
}

MenuTab::MenuTab (IMenuBar& owner)
    : bar (owner)
{
    onHeadClick = [this]
    { bar.selectTab (*this); };
}

MenuTab::~MenuTab() = default;

// Hides MenuItem's non-virtual setLabel, so a call through a MenuItem does not measure. The bar is
// not laid out from here: the caller does that once the labels are set. A label 80 wide gives a
// head of 20 + 100 = 120, one 130 wide gives 150.
void MenuTab::setLabel (const juce::String& newLabel)
{
    MenuItem::setLabel (newLabel);
    const auto labelWidth = gui::getFont (headMeasureFontStyle).getStringWidthFloat (newLabel);
    headWidth = 2.0f * headSideMargin + juce::jmax (minHeadWidth, labelWidth);
}
