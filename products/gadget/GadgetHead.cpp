/*
 * Paints a panel's head in layers: the fill, then the black outline, then whatever a subclass
 * draws in paintContent.
 */
#include "products/gadget/GadgetHead.h"

#include "gui/Drawing.h"

namespace products
{

GadgetHead::GadgetHead (IGadget& owner) : panel (owner) {}

void GadgetHead::setFillColour (std::optional<juce::Colour> colour)
{
    fillColour = colour;
    repaint();
}

void GadgetHead::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();

    // Asked for at each paint, so the gradient is the panel's current one; a colour set here takes
    // precedence.
    if (fillColour.has_value())
        g.setColour (*fillColour);
    else
        g.setGradientFill (panel.getHeadGradient());

    gui::fillRoundedRectangle (g, area, 10.0f, true, true, false, false);
    g.setColour (juce::Colours::black);
    gui::drawRoundedRectangle (g, area, 10.0f, 1.0f, true, true, false, false);

    paintContent (g);
}

} // namespace products
