/*
 * Draws the window's button and notice pictures in code and holds the undo and redo arrows as SVG
 * text. The image functions share one pattern: start from a transparent image, draw into it,
 * return it. The arrows are turned into drawables on request by createDrawable.
 */
#include "tracker/WindowIcons.h"

namespace tracker::icons
{
namespace
{
juce::Image makeImage (int width, int height)
{
    // The last argument clears the pixels, so whatever is not drawn stays transparent.
    return juce::Image (juce::Image::ARGB, width, height, true);
}

void strokeFrame (juce::Graphics& g, juce::Rectangle<float> frame)
{
    // A thicker top edge reads as a window's title bar.
    g.drawRect (frame, 1.0f);
    // Covers the upper 2 pixels of the frame, over the 1 pixel outline.
    g.fillRect (frame.withHeight (2.0f));
}
} // namespace

juce::Image createCloseIcon()
{
    auto image = makeImage (12, 13);
    juce::Graphics g (image);
    juce::Path cross;
    // Two separate strokes, both centred on (6, 6.5), the middle of the 12 x 13 image.
    cross.startNewSubPath (2.0f, 2.5f);
    cross.lineTo (10.0f, 10.5f);
    cross.startNewSubPath (10.0f, 2.5f);
    cross.lineTo (2.0f, 10.5f);
    g.setColour (juce::Colours::white);
    g.strokePath (cross, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
    return image;
}

juce::Image createMaximizeIcon (int size)
{
    auto image = makeImage (size, size);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xff222222));
    const auto s = (float) size;

    if (size >= fullScreenIconSize)
    {
        // Back to front: at size 21 both frames are 13 wide, the rear one at (6, 2) and the front
        // one at (2, 6). The light fill between the two calls hides the part of the rear frame
        // that the front one covers; another order would let its lines show through.
        strokeFrame (g, { 6.0f, 2.0f, s - 8.0f, s - 8.0f });
        g.setColour (juce::Colour (0xffeeeeee));
        g.fillRect (juce::Rectangle<float> (2.0f, 6.0f, s - 8.0f, s - 8.0f));
        g.setColour (juce::Colour (0xff222222));
        strokeFrame (g, { 2.0f, 6.0f, s - 8.0f, s - 8.0f });
    }
    else
    {
        strokeFrame (g, { 1.0f, 1.0f, s - 2.0f, s - 2.0f });
    }

    return image;
}

juce::Image createNoticeIcon()
{
    auto image = makeImage (57, 52);
    juce::Graphics g (image);

    juce::Path triangle;
    // The corners stay 2 pixels off the image's edges, which leaves room for the outer half of the
    // 2 pixel outline.
    triangle.addTriangle (28.5f, 2.0f, 55.0f, 50.0f, 2.0f, 50.0f);
    const auto rounded = triangle.createPathWithRoundedCorners (5.0f);
    g.setColour (juce::Colour (0xfff9b233));
    g.fillPath (rounded);
    g.setColour (juce::Colour (0xff432918));
    g.strokePath (rounded, juce::PathStrokeType (2.0f));

    // Bar and dot reuse the outline's colour and share the triangle's middle, x = 28.5 (25.5 + 3
    // and 25 + 3.5). A radius of half the bar's width makes its ends round.
    g.fillRoundedRectangle ({ 25.5f, 16.0f, 6.0f, 20.0f }, 3.0f);
    g.fillEllipse ({ 25.0f, 39.0f, 7.0f, 7.0f });
    return image;
}

// The arrows keep to the upper left 17 x 15 of the view box: the buttons show the icon from
// (3, 6) and are only 20 x 22 pixels.
const char* const undoSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20" width="20" height="20">
  <title>undo</title>
  <path fill="#662483" d="M7 1 L1 6 L7 11 L7 8 C11 8 14 9 16 14 C15.5 8 12 4.2 7 4 Z"/>
  <path fill="#371c3d" d="M7 8 C11 8 14 9 16 14 C14 11.6 11 10.4 7 10.4 Z"/>
</svg>)svg";

const char* const redoSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20" width="20" height="20">
  <title>redo</title>
  <path fill="#662483" d="M10 1 L16 6 L10 11 L10 8 C6 8 3 9 1 14 C1.5 8 5 4.2 10 4 Z"/>
  <path fill="#371c3d" d="M10 8 C6 8 3 9 1 14 C3 11.6 6 10.4 10 10.4 Z"/>
</svg>)svg";

std::unique_ptr<juce::Drawable> createDrawable (const char* svgText)
{
    if (auto xml = juce::parseXML (juce::String::fromUTF8 (svgText)))
        return juce::Drawable::createFromSVG (*xml);

    // Text that does not parse as XML gives an empty pointer, so callers have to check the result.
    return {};
}

} // namespace tracker::icons
