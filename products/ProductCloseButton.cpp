/*
 * Draws a small close tab and reports clicks on it. The mouse handlers only update the hovered and
 * pressed flags and repaint; paint derives the colour and the icon's position from them.
 */
#include "products/ProductCloseButton.h"

#include "gui/Drawing.h"
#include "products/gadget/GadgetCloseButton.h"

namespace products
{

ProductCloseButton::ProductCloseButton() : closeIcon (GadgetCloseButton::getCloseIcon()) {}

void ProductCloseButton::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();

    // Pressing takes the hover colour away again, even with the mouse over the button.
    g.setColour (juce::Colour (hovered && ! pressed ? hoverColour : normalColour));
    gui::fillRoundedRectangle (g, area, 5.0f, true, true, false, false);
    g.setColour (juce::Colour (outlineColour));
    gui::drawRoundedRectangle (g, area, 5.0f, 1.0f, true, true, false, false);

    // Centred at its own size in (inset, inset, 12, 12), on whole pixels so that it stays sharp.
    const auto inset = pressed ? 7 : 6;
    // A 10-pixel icon lands at 6 + (12 - 10) / 2 = 7 on both axes, and at 8 while pressed.
    g.drawImageAt (closeIcon, inset + (12 - closeIcon.getWidth()) / 2, inset + (12 - closeIcon.getHeight()) / 2);
}

void ProductCloseButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void ProductCloseButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void ProductCloseButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void ProductCloseButton::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();

    // Called last, so that the callback already finds the button released.
    if (onClick)
        onClick();
}

} // namespace products
