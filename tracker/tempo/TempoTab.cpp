/*
 * Draws the orange tab and flips the tray's show mode on a press. The mode is kept in the shared
 * TEMPO state tree rather than in the component, so other holders of that tree see the same value.
 */
#include "tracker/tempo/TempoTab.h"

#include "gui/Fonts.h"
#include "model/TempoState.h"

TempoTab::TempoTab (juce::ValueTree tempoState)
    : tempo (std::move (tempoState))
{
}

void TempoTab::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    juce::Path face;
    face.addRoundedRectangle (0.0f, 0.0f, width, height, cornerSize, cornerSize, true, true, false, false);
    g.setColour (juce::Colour (0xfff9b233));
    g.fillPath (face);

    // The outline's bottom edge lies below the tab, so the tab looks open towards the tray.
    juce::Path outline;
    outline.addRoundedRectangle (0.0f, 0.0f, width, height + 2.0f, cornerSize, cornerSize, true, true, false, false);
    g.setColour (juce::Colour (0x66000000));
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    g.setColour (juce::Colours::black);
    g.setFont (gui::getFont (8));
    g.drawText ("TEMPO", getLocalBounds(), juce::Justification::centred, false);
}

void TempoTab::mouseDown (const juce::MouseEvent&)
{
    // Mode 0 becomes 1 and every other value becomes 0, so a press ends in one of these two modes
    // whatever was stored before.
    model::setTempoShowMode (tempo, model::getTempoShowMode (tempo) == 0 ? 1 : 0);
    repaint();
}
