/*
 * Draws shapes with selectively rounded corners, shades colours and keeps drawn pictures for
 * reuse. The three rectangle functions share one path builder, so fills, outlines and image masks
 * have matching corners. The colour functions work on each channel alone and leave alpha as it is.
 * cachedPicture calls its draw function only when JUCE's image cache has nothing under the name.
 */
#include "gui/Drawing.h"

#include <algorithm>

namespace gui
{
namespace
{
juce::Path makeRoundedRectangle (juce::Rectangle<float> area, float cornerSize,
                                 bool curveTopLeft, bool curveTopRight, bool curveBottomLeft, bool curveBottomRight)
{
    juce::Path path;
    path.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), cornerSize, cornerSize,
                              curveTopLeft, curveTopRight, curveBottomLeft, curveBottomRight);
    return path;
}
} // namespace

void fillRoundedRectangle (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize,
                           bool curveTopLeft, bool curveTopRight, bool curveBottomLeft, bool curveBottomRight)
{
    // Leaves before the path is built, which saves the work when nothing could be seen.
    if (g.isClipEmpty())
        return;

    const auto path = makeRoundedRectangle (area, cornerSize, curveTopLeft, curveTopRight, curveBottomLeft, curveBottomRight);

    if (! path.isEmpty())
        g.fillPath (path);
}

void drawRoundedRectangle (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, float lineThickness,
                           bool curveTopLeft, bool curveTopRight, bool curveBottomLeft, bool curveBottomRight)
{
    if (g.isClipEmpty())
        return;

    // An area of 0, 0, 10, 10 becomes 0.5, 0.5, 9, 9, so a 1-px line covers exactly the outermost
    // pixels. The lower limit of 0 keeps areas narrower than a pixel from getting a negative size.
    const juce::Rectangle<float> inset (area.getX() + 0.5f, area.getY() + 0.5f,
                                        std::max (0.0f, area.getWidth() - 1.0f),
                                        std::max (0.0f, area.getHeight() - 1.0f));
    const auto path = makeRoundedRectangle (inset, cornerSize, curveTopLeft, curveTopRight, curveBottomLeft, curveBottomRight);

    if (! path.isEmpty())
        g.strokePath (path, juce::PathStrokeType (lineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void fillRoundedRectangleWithImage (juce::Graphics& g, juce::Rectangle<float> area, const juce::Image& image,
                                    float cornerSize)
{
    // Restores the caller's clip region on return, since the clip is narrowed below.
    const juce::Graphics::ScopedSaveState state (g);

    const auto path = makeRoundedRectangle (area, cornerSize, false, false, true, true);
    g.fillPath (path);
    g.reduceClipRegion (path);

    if (image.isValid())
    {
        // Rounded to whole pixels so that the image is not resampled: a 24-px wide image centred
        // on 50 starts at 38.
        const auto x = juce::roundToInt (area.getCentreX() - static_cast<float> (image.getWidth()) / 2.0f);
        const auto y = juce::roundToInt (area.getCentreY() - static_cast<float> (image.getHeight()) / 2.0f);
        g.drawImageAt (image, x, y);
    }
}

// Factor 1 keeps the colour and 0 gives white; a channel of 100 with 0.5 becomes 177.5, cut to
// 177. Factors from 0 to 1 keep the result within a byte.
juce::Colour brighterChannels (juce::Colour colour, float factor)
{
    const auto channel = [factor] (juce::uint8 c)
    { return (juce::uint8) (255.0f - (255.0f - (float) c) * factor); };
    return juce::Colour (channel (colour.getRed()), channel (colour.getGreen()), channel (colour.getBlue()), colour.getAlpha());
}

// Factor 0 gives black and 1 keeps the colour; a channel of 101 with 0.5 becomes 50. Above 1 a
// channel could pass 255, which does not fit a byte.
juce::Colour darkerChannels (juce::Colour colour, float factor)
{
    const auto channel = [factor] (juce::uint8 c)
    { return (juce::uint8) ((float) c * factor); };
    return juce::Colour (channel (colour.getRed()), channel (colour.getGreen()), channel (colour.getBlue()), colour.getAlpha());
}

// The name alone is the key, so it must include whatever changes the look, such as size or state.
// JUCE's cache may release pictures that have gone unused, so draw can run again and should give
// the same result.
juce::Image cachedPicture (const juce::String& name, const std::function<juce::Image()>& draw)
{
    const auto key = static_cast<juce::int64> (name.hashCode64());
    auto image = juce::ImageCache::getFromHashCode (key);
    if (image.isNull())
    {
        image = draw();
        juce::ImageCache::addImageToCache (image, key);
    }
    return image;
}

} // namespace gui
