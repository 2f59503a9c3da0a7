/*
 * Paints a panel's body from back to front: tab, plate, highlight, then the subclass's
 * paintContent and the panel's painter on top. Colours are asked from the owning panel at each
 * paint, so a repaint is enough to show new ones.
 */
#include "products/gadget/GadgetBody.h"

#include "gui/Drawing.h"

namespace products
{

GadgetBody::GadgetBody (IGadget& owner) : panel (owner) {}

void GadgetBody::setBackgroundImage (const juce::Image* image)
{
    // Just the pointer is kept, so the image must stay alive until it is replaced or the body is
    // gone.
    backgroundImage = image;
    repaint();
}

juce::Rectangle<float> GadgetBody::getContentBounds() const
{
    return getLocalBounds().toFloat().withTrimmedTop (6.0f);
}

juce::Rectangle<float> GadgetBody::getInnerBounds() const
{
    // A 200 x 206 body has a plate of 200 x 200 at y 6 and an inner area of 180 x 180 at (10, 16).
    return getContentBounds().reduced (10.0f);
}

void GadgetBody::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    // A trapezoid 6 pixels high: at width 200 its top runs from 8 to 192 and its base from 0 to
    // 200.
    juce::Path tab;
    tab.startNewSubPath (8.0f, 0.0f);
    tab.lineTo (w - 8.0f, 0.0f);
    tab.lineTo (w, 6.0f);
    tab.lineTo (0.0f, 6.0f);
    tab.closeSubPath();
    g.setColour (gadget::scaleRgb (panel.getAccentColour(), 10, 17));
    g.fillPath (tab);
    g.setColour (juce::Colours::black);
    g.strokePath (tab, juce::PathStrokeType (1.0f));

    const juce::Rectangle<float> plate (0.0f, 6.0f, w, h - 6.0f);
    // Must follow the tab's setColour calls, which would replace the gradient as the current fill.
    g.setGradientFill (panel.getHeadGradient());

    if (backgroundImage != nullptr)
    {
        gui::fillRoundedRectangleWithImage (g, plate, *backgroundImage, 10.0f);
    }
    else
    {
        // The top corners stay square so that the plate joins the tab's base.
        gui::fillRoundedRectangle (g, plate, 10.0f, false, false, true, true);
        g.setColour (juce::Colours::black);
        gui::drawRoundedRectangle (g, plate, 10.0f, 1.0f, false, false, true, true);
    }

    // A highlight line under the tab.
    g.setColour (juce::Colour (0x66ffffff));
    gui::fillRoundedRectangle (g, { 8.0f, 9.0f, w - 16.0f, 3.0f }, 1.5f, true, true, true, true);

    paintContent (g);

    if (painter)
        painter (g);
}

} // namespace products
