#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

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

    static constexpr juce::uint32 stripColour = 0x660071bc;
    static constexpr juce::uint32 arrowColour = 0xff0071bc;

    // Where the strip and its arrow go on a component of the given height: the strip spans
    // the score beyond the region on the given side; the arrow, up to 20 px wide and 80 px
    // tall, points away from the region, 20 px from it or centred in a narrow strip.
    struct Layout
    {
        juce::Rectangle<int> strip;
        // The triangle: base top, tip, base bottom.
        juce::Point<int> baseTop, tip, baseBottom;
    };
    // Empty when there is no strip on that side (the region reaches the score's end there).
    static std::optional<Layout> layOut (HorizontalDirection side, int height, const tracker::timePort::ITimePort& port);

    // Draws the strip and its arrow over the component while shown.
    void paintExpander (juce::Graphics& g, juce::Component& component, tracker::timePort::ITimePort& port) const;
};
