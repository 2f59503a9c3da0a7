#pragma once

#include "tracker/RegionExpander.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tracker::timePort
{
class ITimePort;
}

// The band in which the tempo curve is edited. Its helmet and tempo lane are not part of this
// build: the tray paints an empty helmet column and lane, and keeps the lane's region
// expander for the tracker to wire.
class TempoTray : public juce::Component
{
public:
    TempoTray (tracker::timePort::ITimePort& port, juce::ValueTree tempoCurve);

    RegionExpander& getTempoLaneExpander() noexcept { return laneExpander; }

    void paint (juce::Graphics& g) override;

private:
    tracker::timePort::ITimePort& port;
    juce::ValueTree curve;
    RegionExpander laneExpander;
};
