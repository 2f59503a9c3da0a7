/*
 * Draws the product's pictures in code. All getters but the logo's give a name, a pixel size and a
 * drawing function to one helper, which goes through the shared picture cache; getLogoPng draws
 * anew on each call and returns encoded PNG bytes instead of an image.
 */
#include "tools/pedalmap/PdmArtwork.h"

#include "gui/Drawing.h"
#include "gui/Fonts.h"

#include <functional>

namespace pdm::artwork
{
namespace
{
juce::Image cached (const char* name, int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    // Only the name goes into the key, not the size, so each picture needs a name of its own. The
    // lambda captures by reference and is valid only while this call runs.
    return gui::cachedPicture (juce::String ("Pedalmap/") + name, [&]
                               {
                                   // The last argument clears the pixels, so whatever is not drawn
                                   // on stays transparent.
                                   juce::Image image (juce::Image::ARGB, width, height, true);
                                   juce::Graphics g (image);
                                   draw (g);
                                   return image;
                               });
}

const juce::Colour ink { 0xffffffff };
} // namespace

juce::Image getSharpImage()
{
    return cached ("sharp", 7, 16, [] (juce::Graphics& g)
                   {
        g.setColour (ink);
        // Two upright strokes and two beams rising to the right.
        g.fillRect (juce::Rectangle<float> (1.5f, 1.0f, 1.0f, 14.0f));
        g.fillRect (juce::Rectangle<float> (4.5f, 0.0f, 1.0f, 14.0f));
        juce::Path beams;
        // Corners go round the outline from the top left. The second beam is the same shape 5
        // pixels lower.
        beams.addQuadrilateral (0.0f, 5.5f, 7.0f, 3.5f, 7.0f, 5.5f, 0.0f, 7.5f);
        beams.addQuadrilateral (0.0f, 10.5f, 7.0f, 8.5f, 7.0f, 10.5f, 0.0f, 12.5f);
        g.fillPath (beams); });
}

juce::Image getFlatImage()
{
    return cached ("flat", 6, 16, [] (juce::Graphics& g)
                   {
        g.setColour (ink);
        g.fillRect (juce::Rectangle<float> (0.5f, 0.0f, 1.2f, 16.0f));
        juce::Path bowl;
        // The open curve starts and ends at x 1, inside the stem's 0.5 to 1.7, so the stroke joins
        // the stem at both ends.
        bowl.startNewSubPath (1.0f, 10.0f);
        bowl.cubicTo (3.0f, 7.5f, 6.5f, 7.5f, 5.0f, 11.0f);
        bowl.cubicTo (4.2f, 13.0f, 2.5f, 14.5f, 1.0f, 15.5f);
        g.strokePath (bowl, juce::PathStrokeType (1.4f)); });
}

juce::Image getKnobImage()
{
    return cached ("knob", 23, 20, [] (juce::Graphics& g)
                   {
        const juce::Rectangle<float> cap (1.0f, 3.0f, 21.0f, 14.0f);
        g.setColour (juce::Colour (0x55000000));
        // A shadow 1.5 pixels lower, drawn first so that the cap covers all but its bottom edge.
        g.fillRoundedRectangle (cap.translated (0.0f, 1.5f), 4.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff2f2f2), 0.0f, 3.0f, juce::Colour (0xffa6a6a6), 0.0f, 17.0f, false));
        g.fillRoundedRectangle (cap, 4.0f);
        g.setColour (juce::Colour (0xff333333));
        // Drawn half a pixel inward because the outline is centred on its rectangle; this keeps it
        // within the cap.
        g.drawRoundedRectangle (cap.reduced (0.5f), 4.0f, 1.0f);
        // Grip lines across the cap.
        g.setColour (juce::Colour (0xff777777));
        for (int i = 0; i < 3; ++i)
            g.fillRect (juce::Rectangle<float> (6.0f, 7.0f + 3.0f * static_cast<float> (i), 11.0f, 1.0f)); });
}

juce::Image getTitleImage()
{
    return cached ("title", 232, 29, [] (juce::Graphics& g)
                   {
        // The name with a small pedal diagram in front of it.
        g.setColour (juce::Colour (0xfffefefe));
        // Tops of the seven pedal bars, each 11 high, against the line at 14: 9 puts a bar across
        // the line, 15 below it, and 3 ends it at the line's upper edge.
        const float bars[] = { 9.0f, 15.0f, 9.0f, 3.0f, 9.0f, 15.0f, 9.0f };
        float x = 2.0f;
        g.fillRect (juce::Rectangle<float> (2.0f, 14.0f, 40.0f, 1.5f));
        for (int i = 0; i < 7; ++i)
        {
            g.fillRect (juce::Rectangle<float> (x + 1.0f, bars[i], 2.5f, 11.0f));
            // The wider step after the third bar makes room for the upright divider at x 20: that
            // bar ends at 16.5 and the fourth starts at 23.
            x += i == 2 ? 9.0f : 5.5f;
        }
        g.fillRect (juce::Rectangle<float> (20.0f, 3.0f, 1.0f, 23.0f));
        g.setFont (gui::getFont (7).withHeight (26.0f));
        // The text box ends at the picture's right edge, 52 + 180 = 232; the name stays on one
        // line and may be squeezed to 70 percent of its width.
        g.drawFittedText ("PEDALMAP", 52, 0, 180, 29, juce::Justification::centredLeft, 1, 0.7f); });
}

juce::Image getStraightLineImage()
{
    return cached ("straight", 23, 19, [] (juce::Graphics& g)
                   {
        g.setColour (juce::Colours::black);
        g.drawLine (1.0f, 17.0f, 22.0f, 2.0f, 2.0f); });
}

juce::Image getWavyLineImage()
{
    return cached ("wavy", 22, 20, [] (juce::Graphics& g)
                   {
        g.setColour (juce::Colours::black);
        juce::Path wave;
        wave.startNewSubPath (1.0f, 18.0f);
        // Each pass ends 5 right and 4 up, exactly where the next begins, so four passes lead from
        // (1, 18) to (21, 2). The control points lie on opposite sides of the slope, which makes
        // the ripple.
        for (int i = 0; i < 4; ++i)
        {
            const auto x = 1.0f + 5.0f * static_cast<float> (i);
            const auto y = 18.0f - 4.0f * static_cast<float> (i);
            wave.quadraticTo (x + 1.0f, y - 4.5f, x + 2.5f, y - 2.0f);
            wave.quadraticTo (x + 4.0f, y + 0.5f, x + 5.0f, y - 4.0f);
        }
        g.strokePath (wave, juce::PathStrokeType (1.6f)); });
}

juce::MemoryBlock getLogoPng()
{
    juce::Image logo (juce::Image::ARGB, 200, 200, true);
    {
        // The inner block ends the Graphics object before the image is encoded, so all drawing is
        // finished by then.
        juce::Graphics g (logo);
        g.setColour (juce::Colour (0xffea573f));
        g.fillRoundedRectangle (0.0f, 0.0f, 200.0f, 200.0f, 30.0f);
        g.setColour (juce::Colours::white);
        g.fillRect (juce::Rectangle<float> (20.0f, 99.0f, 160.0f, 4.0f));
        // Added to a top of 70, these repeat the title's pedal pattern at a larger size. The
        // 62-high bars reach from 40 to 162, the same extent as the divider.
        const float offsets[] = { 0.0f, 30.0f, 0.0f, -30.0f, 0.0f, 30.0f, 0.0f };
        float x = 26.0f;
        for (int i = 0; i < 7; ++i)
        {
            g.fillRoundedRectangle (x, 70.0f + offsets[i], 12.0f, 62.0f, 4.0f);
            x += i == 2 ? 34.0f : 20.0f;
        }
        g.fillRect (juce::Rectangle<float> (96.0f, 40.0f, 4.0f, 122.0f));
    }
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (logo, png);
    return png.getMemoryBlock();
}

} // namespace pdm::artwork
