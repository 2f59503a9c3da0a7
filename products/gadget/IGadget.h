#pragma once

#include <juce_graphics/juce_graphics.h>

namespace products
{

// A tool panel as its pieces (head, body, close button, drawer) see it.
class IGadget
{
public:
    virtual ~IGadget() = default;

    virtual juce::Colour getAccentColour() const = 0;
    virtual juce::Colour getShadeColour() const = 0;
    // The fill of the head and body backgrounds.
    virtual juce::ColourGradient getHeadGradient() const = 0;
    // Opens the side drawer, or closes it when it is open.
    virtual void toggleDrawer() = 0;
    // Runs the panel's own callback, where the panel has one.
    virtual void invokeCallback() = 0;
};

namespace gadget
{

// The colour with red, green and blue each multiplied by numerator / denominator and
// truncated; alpha is kept. Exact in integers, so 1 / 1.7 is (10, 17).
inline juce::Colour scaleRgb (juce::Colour colour, int numerator, int denominator)
{
    const auto scale = [numerator, denominator] (juce::uint8 channel)
    { return static_cast<juce::uint8> (channel * numerator / denominator); };

    return juce::Colour (scale (colour.getRed()), scale (colour.getGreen()), scale (colour.getBlue()), colour.getAlpha());
}

} // namespace gadget

} // namespace products
