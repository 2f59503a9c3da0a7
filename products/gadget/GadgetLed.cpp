/*
 * Works out the lamp's colour from its state and blink phase and paints it as a shaded disc. The
 * timer runs only while blinking and flips the phase, which getCurrentColour reads at the next
 * paint.
 */
#include "products/gadget/GadgetLed.h"

namespace products
{

namespace
{
juce::Colour mapChannels (juce::Colour c, double (*map) (double))
{
    const auto channel = [map] (juce::uint8 v) { return static_cast<juce::uint8> (map (v)); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

// Brings a channel nearer to 0: 255 becomes 141 once truncated.
double darken (double c)
{
    return c / 1.8;
}

// The mirror image, nearer to 255: 0 becomes 113 and 255 stays.
double lighten (double c)
{
    return 255.0 - (255.0 - c) / 1.8;
}
} // namespace

GadgetLed::~GadgetLed()
{
    stopTimer();
}

void GadgetLed::setBlinking (bool shouldBlink)
{
    // The phase is kept when blinking stops, but getCurrentColour ignores it then, so the lamp
    // shows its full colour at the next paint.
    blinking = shouldBlink;

    if (shouldBlink)
        startTimer (blinkIntervalMs);
    else
        stopTimer();
}

juce::Colour GadgetLed::getCurrentColour() const
{
    juce::Colour c;

    switch (state)
    {
        case off: c = juce::Colour (0xff555555); break;
        case lit: c = onColour; break;
        case yellow: c = juce::Colour (0xffffff00); break;
        case red: c = juce::Colour (0xffff0000); break;
        default: c = juce::Colours::transparentBlack; break;
    }

    if (blinking && ! blinkPhase)
        c = mapChannels (c.withSaturation (0.3f), darken);

    return c;
}

void GadgetLed::paint (juce::Graphics& g)
{
    const auto c = getCurrentColour();
    // Keeps a lamp smaller than its 5 pixel margins from getting a negative size.
    const auto w1 = static_cast<float> (std::max (0, getWidth() - 10));
    const auto h1 = static_cast<float> (std::max (0, getHeight() - 10));
    const juce::Rectangle<float> lamp (5.0f, 5.0f, w1, h1);

    g.setGradientFill (juce::ColourGradient (mapChannels (c, lighten), 5.0f, 5.0f, mapChannels (c, darken), w1 + 5.0f, h1 + 5.0f, false));
    g.fillEllipse (lamp);

    g.setColour (juce::Colour (0xaaffffff));
    g.fillEllipse (7.0f, 7.0f, 2.0f, 2.0f);

    g.setColour (juce::Colour (0xff111111));
    g.drawEllipse (lamp, 1.0f);
}

void GadgetLed::timerCallback()
{
    blinkPhase = ! blinkPhase;
    repaint();
}

} // namespace products
