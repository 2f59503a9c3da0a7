#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace tracker::timePort
{
class ITimePort;
}

namespace tracker::au
{

// One automation lane of a track, for one controller. The editing of automation curves is
// not part of this build: the lane keeps its control id and paints nothing.
class AuLane : public juce::Component
{
public:
    AuLane (timePort::ITimePort& port, juce::ValueTree track, int controlId);

    int getControlId() const noexcept { return controlId; }

private:
    timePort::ITimePort& port;
    juce::ValueTree track;
    int controlId;
};

// The automation lanes of one track, at most one of them shown. The lanes are added by the
// owner in this build (they will come from the automation tab presets).
class AuCon : public juce::Component
{
public:
    AuCon (timePort::ITimePort& port, juce::ValueTree track);

    // The control id of the lane shown; 0 for none.
    int getShownLane() const noexcept { return shownLane; }
    void setShownLane (int controlId);

    // A new hidden lane for the controller, over the whole container.
    AuLane& addLane (int controlId);
    int getNumLanes() const noexcept { return static_cast<int> (lanes.size()); }
    AuLane& getLane (int index) const { return *lanes[static_cast<size_t> (index)]; }

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    timePort::ITimePort& port;
    juce::ValueTree track;
    std::vector<std::unique_ptr<AuLane>> lanes;
    int shownLane = 0;
};

} // namespace tracker::au
