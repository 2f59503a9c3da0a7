#pragma once

#include "tracker/RegionExpander.h"
#include "tracker/timePort/TimeCanvas.h"
#include "tracker/tools/Tool2.h"
#include "tracker/tools/ToolsTarget.h"

#include <optional>

namespace model
{
class Score;
}

// The bar the active region grows to on the given side: one after its end bar, or one before
// its start bar. Empty when the score has no such bar.
std::optional<int> findExpandTargetBar (const model::Score& score, HorizontalDirection direction);

// One of the two strips of a lane beside the active region, as a target of the lane's tools:
// the left one from the lane's left edge to the region's start, the right one from the
// region's end to the score's end, both over the lane's whole height. It draws nothing: the
// lane's RegionExpander draws the strip.
class ExpandRegionButton : public ToolTarget,
                           public tracker::timePort::TimeObject
{
public:
    ExpandRegionButton (tracker::timePort::ITimePort& timePort, juce::Component& owner, HorizontalDirection direction);

    HorizontalDirection getDirection() const noexcept { return direction; }
    tracker::timePort::ITimePort& getTimePort() const noexcept { return timePort; }

    float getX() const override;
    float getWidth() const override;
    float getY() const override { return 0.0f; }
    float getHeight() const override;

    void mouseDown (const gui::MouseEvent& event) override;
    void mouseUp (const gui::MouseEvent& event) override;
    void mouseEnter (const gui::MouseEvent& event) override;
    void mouseExit (const gui::MouseEvent& event) override;

private:
    tracker::timePort::ITimePort& timePort;
    juce::Component& owner;
    HorizontalDirection direction;
};

// The sub-tool of a lane's root tool that serves its ExpandRegionButtons: while the mouse is
// over one, the arrows show on every lane, and a press asks the host to widen the region.
class ExpandRegionTool : public Tool2
{
public:
    // The expander is the lane's own; its onShow and onHide reach every lane.
    explicit ExpandRegionTool (RegionExpander& expander);

    // For the root tool, when the mouse enters a button: this tool becomes the root's active
    // sub-tool and the arrows show on the button's side.
    void takeOver (const ExpandRegionButton& button);

    void onTargetMouseExit (ToolTarget& target, const gui::MouseEvent& event) override;
    void onTargetMouseDown (ToolTarget& target, const gui::MouseEvent& event) override;

private:
    RegionExpander& expander;
};
