/*
 * Paints the box with a mark that follows its state, and turns a press into a request for the next
 * state.
 */
#include "gui/UiCheckBox.h"

#include "gui/Drawing.h"

namespace ui
{

void CheckBox::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const juce::Rectangle<float> box (0.0f, 0.0f, w, h);

    g.setColour (juce::Colour (0xffffffff));
    gui::fillRoundedRectangle (g, box, 3.0f, true, true, true, true);
    g.setColour (colour);
    gui::drawRoundedRectangle (g, box, 3.0f, 1.0f, true, true, true, true);

    const juce::PathStrokeType line (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    if (state == ticked)
    {
        // The tick's points are fractions of the size, so it scales with the box; the dash below
        // keeps fixed 2 px margins.
        juce::Path tick;
        tick.startNewSubPath (0.25f * w, 0.5f * h);
        tick.lineTo (0.45f * w, 0.7f * h);
        tick.lineTo (0.75f * w, 0.3f * h);
        g.strokePath (tick, line);
    }
    else if (state == partlyTicked)
    {
        // Halved as an integer so the 2 px line fills whole pixel rows: height 15 gives 7,
        // covering 6 to 8.
        const auto middle = static_cast<float> (getHeight() / 2);
        juce::Path dash;
        dash.startNewSubPath (2.0f, middle);
        dash.lineTo (w - 2.0f, middle);
        g.strokePath (dash, line);
    }
}

void CheckBox::mouseDown (const juce::MouseEvent&)
{
    // A partly ticked box asks for ticked, like an empty one.
    if (onClick)
        onClick (state == ticked ? empty : ticked);
}

} // namespace ui
