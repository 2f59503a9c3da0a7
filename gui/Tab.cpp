#include "gui/Tab.h"

namespace gui
{

Tab::Tab (juce::Colour tabColour) : colour (tabColour) {}

void Tab::setState (int newState)
{
    if (newState == state)
        return;

    state = newState;
    stateChanged (newState);
}

void Tab::paint (juce::Graphics& g)
{
    g.fillAll (colour);
    paintContent (g, getLocalBounds().toFloat());
}

void Tab::mouseDown (const juce::MouseEvent&)
{
    if (state == 0)
        setState (1);
    else if (state == 1)
        setState (0);

    repaint();
}

} // namespace gui
