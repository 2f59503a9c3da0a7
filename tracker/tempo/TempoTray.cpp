#include "tracker/tempo/TempoTray.h"

TempoTray::TempoTray (tracker::timePort::ITimePort& portToUse, juce::ValueTree tempoCurve)
    : port (portToUse)
    , curve (std::move (tempoCurve))
{
}

void TempoTray::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2a2a2a));
    g.setColour (juce::Colour (0xfff9b233));
    g.fillRect (0, 0, juce::jmin (100, getWidth()), getHeight());
    g.setColour (juce::Colour (0xff432918));
    g.fillRect (0, getHeight() - 1, getWidth(), 1);
}
