#include "tracker/au/AuCon.h"

#include "products/AppBridge.h"
#include "products/ITessarel.h"
#include "products/prefs/AuTabPresets.h"

namespace tracker::au
{

AuLane::AuLane (timePort::ITimePort& portToUse, juce::ValueTree trackToUse, int controlIdToUse)
    : port (portToUse)
    , track (std::move (trackToUse))
    , controlId (controlIdToUse)
    , tabId (controlIdToUse)
{
    juce::ignoreUnused (port);
    setInterceptsMouseClicks (false, false);
}

void AuLane::paint (juce::Graphics& g)
{
    g.setColour (tabColour);
    g.drawRect (getLocalBounds(), 2);
}

//==============================================================================
AuCon::AuCon (timePort::ITimePort& portToUse, juce::ValueTree trackToUse)
    : port (portToUse)
    , track (std::move (trackToUse))
{
    if (auto* editor = products::getTessarel())
        buildLanes (editor->getAuTabPresets());
}

void AuCon::buildLanes (const products::AuTabPresets& presets)
{
    lanes.clear();

    for (const auto& preset : presets)
    {
        if (findLane (preset.id) != nullptr)
            continue;

        auto& lane = addLane (preset.id, preset.controlId);
        lane.setTabColour (preset.tabColour);
        lane.setCurveColour (preset.curveColour);
    }

    resized();
}

void AuCon::setShownLane (int tabId)
{
    shownLane = tabId;
}

AuLane& AuCon::addLane (int controlId)
{
    return addLane (controlId, controlId);
}

AuLane& AuCon::addLane (int tabId, int controlId)
{
    auto& lane = *lanes.emplace_back (std::make_unique<AuLane> (port, track, controlId));
    lane.setTabId (tabId);
    addChildComponent (lane);
    lane.setBounds (getLocalBounds());
    return lane;
}

AuLane* AuCon::findLane (int tabId) const
{
    for (const auto& lane : lanes)
        if (lane->getTabId() == tabId)
            return lane.get();
    return nullptr;
}

void AuCon::resized()
{
    for (auto& lane : lanes)
        lane->setBounds (getLocalBounds());
}

void AuCon::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x99000000));
    g.setColour (juce::Colours::black);
    g.fillRect (0, 0, getWidth(), 1);
}

} // namespace tracker::au
