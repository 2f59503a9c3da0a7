#include "tracker/TopBar.h"

TopBar::TopBar (model::Transport& transportToUse) : transport (transportToUse) {}

void TopBar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff444444));
}
