/*
 * Draws the tab's label over a shadow and reports state changes to the hub.
 */
#include "tracker/ve/VelTab.h"

#include "gui/Fonts.h"

namespace tracker::ve
{

VelTab::VelTab()
    : gui::Tab (juce::Colour (0xffad286f))
{
}

void VelTab::paintContent (juce::Graphics& g, juce::Rectangle<float> content)
{
    const juce::String label ("Ve");
    gui::setFont (g, 9);

    // The dark copy goes first, so the white text lies on top of it.
    g.setColour (juce::Colour (0x66000000));
    g.drawText (label, content.translated (1.0f, 1.0f), juce::Justification::centred, false);

    g.setColour (juce::Colour (0xffffffff));
    g.drawText (label, content, juce::Justification::centred, false);
}

void VelTab::stateChanged (int newState)
{
    // The value is inverted: state 1 sends 0, every other state sends 1.
    sendMessage ({ newState == 1 ? 0 : 1 });
}

} // namespace tracker::ve
