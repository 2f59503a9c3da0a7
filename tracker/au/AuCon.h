#pragma once

#include "gui/MessageBus.h"
#include "tracker/au/AuLane.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

namespace products
{
class AuTabPresets;
}

namespace tracker::timePort
{
class ITimePort;
}

namespace tracker::au
{

class IAuCon
{
public:
    virtual ~IAuCon() = default;
};

// The automation lanes of one track, one per automation tab preset, over a translucent white
// veil that lets the piano roll show through. At most the lane of the active tab is visible.
class AuCon : public IAuCon,
              public juce::Component,
              public gui::MessageListener,
              public gui::MessageSender
{
public:
    // Builds the lanes from the editor product's presets, when there is a product.
    AuCon (timePort::ITimePort& port, juce::ValueTree track);
    ~AuCon() override;

    // Replaces the lanes by one hidden lane per preset of the editor product, shown or not,
    // under the preset's id (the first preset of an id wins).
    void buildLanes();
    void buildLanes (const products::AuTabPresets& presets);

    // Shows the lane of the tab and hides the others; 0 hides them all.
    void setActiveLane (int tabId);
    int getActiveTabId() const noexcept { return activeTabId; }
    void setShownLane (int tabId) { setActiveLane (tabId); }
    int getShownLane() const noexcept { return activeTabId; }

    // A new hidden lane for the controller, over the whole container, under the tab id
    // (the control id when none is given). A tab id already taken keeps its lane.
    AuLane& addLane (int controlId);
    AuLane& addLane (int tabId, int controlId);
    AuLane* findLane (int tabId) const;
    // The lanes in tab id order.
    int getNumLanes() const noexcept { return static_cast<int> (lanes.size()); }
    AuLane& getLane (int index) const;

    void resized() override;
    void paint (juce::Graphics& g) override;
    // "OPEN_NODE_PANEL" goes on to the container's listeners; other messages are ignored.
    void handleMessage (const gui::Message& message) override;

private:
    timePort::ITimePort& port;
    std::map<int, std::unique_ptr<AuLane>> lanes;
    int activeTabId = 0;
    juce::ValueTree track;
};

} // namespace tracker::au
