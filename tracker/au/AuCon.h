#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tracker::timePort
{
class ITimePort;
}

namespace tracker::au
{

// The automation lanes of one track. The editing of automation curves is not part of this
// build: the container keeps which lane is shown, and paints an empty lane.
class AuCon : public juce::Component
{
public:
    AuCon (timePort::ITimePort& port, juce::ValueTree track);

    // The control id of the lane shown; 0 for none.
    int getShownLane() const noexcept { return shownLane; }
    void setShownLane (int controlId);

    void paint (juce::Graphics& g) override;

private:
    timePort::ITimePort& port;
    juce::ValueTree track;
    int shownLane = 0;
};

} // namespace tracker::au
