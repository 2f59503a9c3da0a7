#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace gui
{

// Rounded rectangles whose corners are rounded (true) or square (false) one by one. Both
// draw nothing when the clip region is empty or the shape has no outline.

// Fills the shape over area with the current colour or fill.
void fillRoundedRectangle (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize,
                           bool curveTopLeft, bool curveTopRight, bool curveBottomLeft, bool curveBottomRight);

// Strokes the same shape (mitered joints, butt ends) in the current colour. The outline is
// inset by half a pixel so that a 1-px line falls on pixel centres inside area.
void drawRoundedRectangle (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, float lineThickness,
                           bool curveTopLeft, bool curveTopRight, bool curveBottomLeft, bool curveBottomRight);

// Fills area, rounded at the bottom corners only, with the current colour, then draws image
// at its own size centred in area and cut to the shape. An invalid image is left out.
void fillRoundedRectangleWithImage (juce::Graphics& g, juce::Rectangle<float> area, const juce::Image& image,
                                    float cornerSize);

// Each of red, green and blue moved towards white, 255 - (255 - c) * factor, and truncated;
// alpha kept. The buttons' hover and gradient shades.
juce::Colour brighterChannels (juce::Colour colour, float factor);

// Each of red, green and blue scaled, c * factor, and truncated; alpha kept.
juce::Colour darkerChannels (juce::Colour colour, float factor);

// The picture of that name ("Tool/part"), drawn at its first use and then kept in JUCE's
// image cache.
juce::Image cachedPicture (const juce::String& name, const std::function<juce::Image()>& draw);

} // namespace gui
