#include "tracker/ve/VelTab.h"

namespace tracker::ve
{

VelTab::VelTab() : gui::Tab (juce::Colour (0xffad286f)) {}

void VelTab::paintContent (juce::Graphics& g, juce::Rectangle<float> content)
{
    g.setColour (juce::Colours::white);
    g.drawText ("Ve", content, juce::Justification::centred, false);
}

void VelTab::stateChanged (int newState)
{
    sendMessage ({ newState == 1 ? 0 : 1 });
}

} // namespace tracker::ve
