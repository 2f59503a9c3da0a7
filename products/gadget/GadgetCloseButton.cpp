/*
 * Paints the close tab and turns mouse events into two flags and one callback. Each mouse handler
 * sets its flag and asks for a repaint; paint takes the tab's colour and the icon's place from
 * those flags alone.
 */
#include "products/gadget/GadgetCloseButton.h"

#include "gui/Drawing.h"

#include <TslBinaryData.h>

namespace products
{

GadgetCloseButton::GadgetCloseButton (IGadget& owner) : closeIcon (getCloseIcon()), panel (owner) {}

juce::Image GadgetCloseButton::getCloseIcon()
{
    return juce::ImageCache::getFromMemory (TslBinaryData::GadgetClose_png, TslBinaryData::GadgetClose_pngSize);
}

void GadgetCloseButton::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();

    // A press drops the accent colour even though the mouse is still over the tab.
    g.setColour (hovered && ! pressed ? panel.getAccentColour() : panel.getShadeColour());
    gui::fillRoundedRectangle (g, area, 5.0f, true, true, false, false);
    g.setColour (juce::Colours::black);
    gui::drawRoundedRectangle (g, area, 5.0f, 1.0f, true, true, false, false);

    // Centred at its own size in the square (inset, inset, 10, 10), on whole pixels so that
    // it stays sharp.
    const auto inset = pressed ? 6 : 5;
    // Integer division truncates towards zero, so a 12 x 13 icon gives -1 both ways: (4, 4) at
    // rest, (5, 5) while pressed.
    g.drawImageAt (closeIcon, inset + (10 - closeIcon.getWidth()) / 2, inset + (10 - closeIcon.getHeight()) / 2);
}

void GadgetCloseButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void GadgetCloseButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void GadgetCloseButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void GadgetCloseButton::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();

    // Runs last, with the flag already cleared and the repaint requested.
    if (onClick)
        onClick();
}

} // namespace products
