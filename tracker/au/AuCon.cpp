/*
 * Keeps one automation lane per tab in a map keyed by tab id and stacks them all over the same
 * area. Lanes are made hidden from the presets, and setActiveLane then decides which one shows.
 * Rebuilding destroys the old lanes, so references from addLane, findLane or getLane do not
 * outlive it.
 */
#include "tracker/au/AuCon.h"

#include "products/AppBridge.h"
#include "products/ITessarel.h"
#include "products/prefs/AuTabPresets.h"

#include <iterator>

namespace tracker::au
{

AuCon::AuCon (timePort::ITimePort& portToUse, juce::ValueTree trackToUse)
    : port (portToUse)
    , track (std::move (trackToUse))
{
    buildLanes();
}

AuCon::~AuCon()
{
    lanes.clear();
}

void AuCon::buildLanes()
{
    if (auto* editor = products::getTessarel())
        buildLanes (editor->getAuTabPresets());
    else
        resized();
}

void AuCon::buildLanes (const products::AuTabPresets& presets)
{
    lanes.clear();

    for (const auto& preset : presets)
    {
        // Without this skip addLane would return the existing lane and the later preset would
        // overwrite its colours.
        if (findLane (preset.id) != nullptr)
            continue;

        auto& lane = addLane (preset.id, preset.controlId);
        lane.setTabColour (preset.tabColour);
        lane.setCurveColour (preset.curveColour);
    }

    resized();
}

void AuCon::setActiveLane (int tabId)
{
    activeTabId = tabId;

    // An id without a lane, such as 0 when no preset uses it, hides them all.
    for (auto& [id, lane] : lanes)
        lane->setVisible (id == tabId);

    repaint();
}

AuLane& AuCon::addLane (int controlId)
{
    return addLane (controlId, controlId);
}

AuLane& AuCon::addLane (int tabId, int controlId)
{
    // The existing lane also keeps its own controller, even if another controlId is passed.
    if (auto* existing = findLane (tabId))
        return *existing;

    auto& lane = *(lanes[tabId] = std::make_unique<AuLane> (port, track, controlId));
    lane.setTabId (tabId);
    addChildComponent (lane);
    lane.setBounds (getLocalBounds());
    return lane;
}

AuLane* AuCon::findLane (int tabId) const
{
    const auto found = lanes.find (tabId);
    return found == lanes.end() ? nullptr : found->second.get();
}

AuLane& AuCon::getLane (int index) const
{
    // Walks the map from its start; index must lie from 0 to getNumLanes() - 1, as nothing checks
    // it.
    return *std::next (lanes.begin(), index)->second;
}

void AuCon::resized()
{
    for (auto& [id, lane] : lanes)
        lane->setBounds (getLocalBounds());
}

void AuCon::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xbbffffff));
}

void AuCon::handleMessage (const gui::Message& message)
{
    if (message.getText() == "OPEN_NODE_PANEL")
        sendMessage (message);
}

} // namespace tracker::au
