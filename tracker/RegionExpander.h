#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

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
};
