#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace products { class AuTabPresets; }

#include <memory>
#include <vector>

namespace tracker::timePort
{
class ITimePort;
}

namespace tracker::au
{

// One automation lane of a track, for one controller, kept under the id of its tab. The
// editing of automation curves is not part of this build: the lane keeps its control id and
// paints a frame in its tab colour.
class AuLane : public juce::Component
{
public:
    AuLane (timePort::ITimePort& port, juce::ValueTree track, int controlId);

    int getControlId() const noexcept { return controlId; }
    // The tab the lane belongs to; the control id for lanes added without one.
    int getTabId() const noexcept { return tabId; }
    void setTabId (int newTabId) noexcept { tabId = newTabId; }
    juce::Colour getTabColour() const noexcept { return tabColour; }
    void setTabColour (juce::Colour colour) { tabColour = colour; }
    juce::Colour getCurveColour() const noexcept { return curveColour; }
    void setCurveColour (juce::Colour colour) { curveColour = colour; }

    void paint (juce::Graphics& g) override;

private:
    timePort::ITimePort& port;
    juce::ValueTree track;
    int controlId;
    int tabId;
    juce::Colour tabColour { 0xff999999 };
    juce::Colour curveColour { 0xff666666 };
};

// The automation lanes of one track, one per automation tab preset, at most one of them
// shown.
class AuCon : public juce::Component
{
public:
    // Builds the lanes from the editor product's presets, when there is a product.
    AuCon (timePort::ITimePort& port, juce::ValueTree track);

    // Replaces the lanes by one hidden lane per preset, shown or not, under the preset's id
    // (the first preset of an id wins).
    void buildLanes (const products::AuTabPresets& presets);

    // The tab id of the lane shown; 0 for none.
    int getShownLane() const noexcept { return shownLane; }
    void setShownLane (int tabId);

    // A new hidden lane for the controller, over the whole container, under the tab id
    // (the control id when none is given).
    AuLane& addLane (int controlId);
    AuLane& addLane (int tabId, int controlId);
    AuLane* findLane (int tabId) const;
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
