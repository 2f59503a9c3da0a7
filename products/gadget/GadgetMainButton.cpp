/*
 * Paints a round button from a background image, a gradient disc and an icon, and calls onClick on
 * press rather than release. The mouse handlers keep two separate states: visualState shifts the
 * icon, while hoveredFlag lightens the disc.
 */
#include "products/gadget/GadgetMainButton.h"

#include <TslBinaryData.h>

namespace products
{

GadgetMainButton::GadgetMainButton() : background (getBackgroundImage()), icon (getIconImage()) {}

juce::Image GadgetMainButton::getBackgroundImage()
{
    return juce::ImageCache::getFromMemory (TslBinaryData::MainButtonBackground_png, TslBinaryData::MainButtonBackground_pngSize);
}

juce::Image GadgetMainButton::getIconImage()
{
    return juce::ImageCache::getFromMemory (TslBinaryData::MainButtonIcon_png, TslBinaryData::MainButtonIcon_pngSize);
}

void GadgetMainButton::setGradient (juce::ColourGradient gradient)
{
    discGradient = std::move (gradient);
    repaint();
}

// Limits the mouse to a circle of radius 60 around (60, 60), whatever the component's size: (20,
// 20) gives 3200 and hits, (10, 10) gives 5000 and misses.
bool GadgetMainButton::hitTest (int x, int y)
{
    const auto dx = x - 60;
    const auto dy = y - 60;
    return dx * dx + dy * dy <= 3600;
}

void GadgetMainButton::paint (juce::Graphics& g)
{
    g.drawImageAt (background, 0, 0);

    const auto gradient = discGradient.value_or (juce::ColourGradient (juce::Colour (0xff333333), 0.0f, 0.0f, juce::Colour (0xff111111),
                                                                       static_cast<float> (getWidth()), 0.0f, false));
    const juce::Rectangle<float> disc (6.7f, 7.5f, 106.0f, 106.0f);
    g.setGradientFill (gradient);
    g.fillEllipse (disc);

    if (hoveredFlag)
    {
        // Covers the gradient with one flat colour, its first colour moved a third of the way to
        // white: a channel of 51 becomes 119.
        const auto first = gradient.getColour (0);
        const auto lift = [] (juce::uint8 c) { return static_cast<juce::uint8> (255.0 - (255.0 - c) * 2.0 / 3.0); };
        g.setColour (juce::Colour (lift (first.getRed()), lift (first.getGreen()), lift (first.getBlue()), first.getAlpha()));
        g.fillEllipse (disc);
    }

    // drawImage uses the current opacity, which a translucent fill above would otherwise pass on
    // to the icon.
    g.setOpacity (1.0f);

    // Half a pixel up under the mouse, a pixel down while pressed.
    const auto shift = visualState == hovered ? -0.5f : visualState == pressed ? 1.0f : 0.0f;
    // The shift applies to x and y alike, so the icon moves diagonally.
    const juce::Rectangle<float> box (shift - 3.0f, shift - 3.0f, static_cast<float> (background.getWidth()),
                                      static_cast<float> (background.getHeight()));
    g.drawImage (icon, box.withSizeKeepingCentre (static_cast<float> (icon.getWidth()), static_cast<float> (icon.getHeight())));
}

void GadgetMainButton::mouseEnter (const juce::MouseEvent&)
{
    visualState = hovered;
    hoveredFlag = true;
    repaint();
}

void GadgetMainButton::mouseExit (const juce::MouseEvent&)
{
    visualState = normal;
    hoveredFlag = false;
    repaint();
}

void GadgetMainButton::mouseDown (const juce::MouseEvent&)
{
    // Becomes null if the button is deleted during the click, after which no member may be
    // touched.
    juce::Component::SafePointer<GadgetMainButton> self (this);

    if (onClick)
        onClick();

    // The click may have closed the panel that holds the button.
    if (self == nullptr)
        return;

    // Set after the click, so the callback runs before the pressed look is asked for.
    visualState = pressed;
    repaint();
}

void GadgetMainButton::mouseUp (const juce::MouseEvent&)
{
    // hoveredFlag is left as it is: the disc stays light until the mouse leaves, though the icon
    // returns to its resting place.
    visualState = normal;
    repaint();
}

} // namespace products
