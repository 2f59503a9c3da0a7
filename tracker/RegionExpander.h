#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tracker::timePort
{
class ITimePort;
}

enum class HorizontalDirection
{
    left = 0,
    right = 1
};

// The strip a lane shows while the region expander tool offers to widen the active region;
// the tracker installs onShow and onHide so that every lane shows it at once.
class RegionExpander
{
public:
    virtual ~RegionExpander() = default;

    std::function<void (HorizontalDirection)> onShow;
    std::function<void()> onHide;

    HorizontalDirection direction = HorizontalDirection::left;
    bool shown = false;

    // Draws the strip and its arrow over the component while shown. The region expander
    // tool is not part of this build: nothing is drawn yet.
    void paintExpander (juce::Graphics& g, juce::Component& component, tracker::timePort::ITimePort& port) const
    {
        juce::ignoreUnused (g, component, port);
    }
};
