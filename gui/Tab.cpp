/*
 * Draws a two-state tab in layers and flips it on a press; subclasses supply the label and react
 * through stateChanged.
 */
#include "gui/Tab.h"

#include "gui/Drawing.h"

namespace gui
{
namespace
{
constexpr float cornerSize = 5.0f;

// Square at the top, rounded at the bottom.
void fillTabShape (juce::Graphics& g, juce::Rectangle<float> area)
{
    fillRoundedRectangle (g, area, cornerSize, false, false, true, true);
}
} // namespace

Tab::Tab (juce::Colour tabColour)
    : colour (tabColour)
{
}

void Tab::setState (int newState)
{
    if (newState == state)
        return;

    // Stored before the hook runs, so getState inside stateChanged already returns the new value.
    // Nothing is repainted here; mouseDown does that itself.
    state = newState;
    stateChanged (newState);
}

void Tab::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    auto content = bounds;

    g.setColour (colour);
    fillTabShape (g, bounds);

    g.setColour (juce::Colour (0x66000000));
    drawRoundedRectangle (g, bounds, cornerSize, 1.0f, false, false, true, true);

    if (state == 1)
    {
        // Inset by 2 on each side; below 4 pixels the size stays at 0 instead of turning negative.
        const juce::Rectangle<float> face (bounds.getX() + 2.0f, bounds.getY() + 2.0f,
                                           juce::jmax (bounds.getWidth() - 4.0f, 0.0f),
                                           juce::jmax (bounds.getHeight() - 4.0f, 0.0f));
        g.setColour (juce::Colour (0x66ffffff));
        fillTabShape (g, face);
        content = content.translated (1.0f, 1.0f);
    }

    paintContent (g, content);
}

void Tab::mouseDown (const juce::MouseEvent&)
{
    // A state other than 0 and 1, which setState accepts, is left alone by a press.
    if (state == 0)
        setState (1);
    else if (state == 1)
        setState (0);

    repaint();
}

} // namespace gui
