#include "tracker/tempo/TempoTray.h"

#include "model/Score.h"

TempoTray::TempoTray (tracker::timePort::ITimePort& port, model::Score& score, model::Transport& transport, juce::ValueTree tempoState)
    : lane (port, score.getTempoCurve(), tempoState)
    , tool (lane, score, transport, tempoState)
{
    addAndMakeVisible (lane);
    tool.attachTo (lane);
}

void TempoTray::resized()
{
    lane.setBounds (helmetWidth, 0, getWidth() - helmetWidth, getHeight());
}

void TempoTray::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2a2a2a));
    g.setColour (juce::Colour (0xfff9b233));
    g.fillRect (0, 0, juce::jmin (helmetWidth, getWidth()), getHeight());
    g.setColour (juce::Colour (0xff432918));
    g.fillRect (0, getHeight() - 1, getWidth(), 1);
}
