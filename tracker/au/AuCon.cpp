#include "tracker/au/AuCon.h"

namespace tracker::au
{

AuLane::AuLane (timePort::ITimePort& portToUse, juce::ValueTree trackToUse, int controlIdToUse)
    : port (portToUse)
    , track (std::move (trackToUse))
    , controlId (controlIdToUse)
{
    juce::ignoreUnused (port);
}

//==============================================================================
AuCon::AuCon (timePort::ITimePort& portToUse, juce::ValueTree trackToUse)
    : port (portToUse)
    , track (std::move (trackToUse))
{
}

void AuCon::setShownLane (int controlId)
{
    shownLane = controlId;
}

AuLane& AuCon::addLane (int controlId)
{
    auto& lane = *lanes.emplace_back (std::make_unique<AuLane> (port, track, controlId));
    addChildComponent (lane);
    lane.setBounds (getLocalBounds());
    return lane;
}

void AuCon::resized()
{
    for (auto& lane : lanes)
        lane->setBounds (getLocalBounds());
}

void AuCon::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x99000000));
    g.setColour (juce::Colours::black);
    g.fillRect (0, 0, getWidth(), 1);
}

} // namespace tracker::au
