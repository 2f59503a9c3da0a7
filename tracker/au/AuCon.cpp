#include "tracker/au/AuCon.h"

namespace tracker::au
{

AuCon::AuCon (timePort::ITimePort& portToUse, juce::ValueTree trackToUse)
    : port (portToUse)
    , track (std::move (trackToUse))
{
    juce::ignoreUnused (port);
}

void AuCon::setShownLane (int controlId)
{
    shownLane = controlId;
}

void AuCon::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x99000000));
    g.setColour (juce::Colours::black);
    g.fillRect (0, 0, getWidth(), 1);
}

} // namespace tracker::au
