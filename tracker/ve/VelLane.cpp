#include "tracker/ve/VelLane.h"

namespace tracker::ve
{

VelLane::VelLane (timePort::ITimePort& timePort, juce::ValueTree trackToUse)
    : TimeCanvas1 (timePort)
    , track (std::move (trackToUse))
{
    track.addListener (this);
}

VelLane::~VelLane()
{
    track.removeListener (this);
}

void VelLane::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x99000000));
}

VelCon::VelCon (timePort::ITimePort& port, juce::ValueTree trackToUse)
    : lane (port, trackToUse)
    , track (std::move (trackToUse))
{
    addAndMakeVisible (lane);
}

void VelCon::resized()
{
    lane.setBounds (getLocalBounds());
}

} // namespace tracker::ve
