#pragma once

#include "gui/Tab.h"
#include "tracker/TrackerHubMsg.h"

namespace tracker::ve
{

// The "Ve" tab of the window's hub: asks the hub to show or hide every velocity lane.
class VelTab : public gui::Tab,
               public TrackerHubMsgSender
{
public:
    VelTab();

protected:
    void paintContent (juce::Graphics& g, juce::Rectangle<float> content) override;
    void stateChanged (int newState) override;
};

} // namespace tracker::ve
