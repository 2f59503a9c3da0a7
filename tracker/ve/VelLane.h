#pragma once

#include "tracker/timePort/TimeCanvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tracker::ve
{

// The velocity lane of one track: one stem per note, set by dragging across it.
class VelLane : public tracker::timePort::TimeCanvas1,
                private juce::ValueTree::Listener
{
public:
    VelLane (timePort::ITimePort& port, juce::ValueTree track);
    ~VelLane() override;

    void paint (juce::Graphics& g) override;

private:
    juce::ValueTree track;
};

// Holds the track's velocity lane and gives it its whole area.
class VelCon : public juce::Component
{
public:
    VelCon (timePort::ITimePort& port, juce::ValueTree track);

    VelLane& getLane() noexcept { return lane; }

    void resized() override;

private:
    VelLane lane;
    juce::ValueTree track;
};

} // namespace tracker::ve
