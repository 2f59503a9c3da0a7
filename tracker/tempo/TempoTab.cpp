#include "tracker/tempo/TempoTab.h"

#include "gui/Fonts.h"
#include "model/TempoState.h"

TempoTab::TempoTab (juce::ValueTree tempoState)
    : tempo (std::move (tempoState))
{
}

void TempoTab::paint (juce::Graphics& g)
{
    const auto shown = model::getTempoShowMode (tempo) == 1;
    g.fillAll (juce::Colour (shown ? 0xfff49f16 : 0xfff9b233));
    g.setColour (juce::Colour (0xff432918));
    g.drawRect (getLocalBounds());
    g.setFont (gui::getFont (0));
    g.drawText ("Tempo", getLocalBounds(), juce::Justification::centred, false);
}

void TempoTab::mouseDown (const juce::MouseEvent&)
{
    model::setTempoShowMode (tempo, model::getTempoShowMode (tempo) == 0 ? 1 : 0);
    repaint();
}
