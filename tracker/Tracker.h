#pragma once

#include "comm/IComm.h"
#include "gui/Zoomer.h"
#include "model/settings/UiStateStore.h"
#include "tracker/ITracker.h"
#include "tracker/TopBar.h"
#include "tracker/tools/RollTools.h"
#include "tracker/tempo/TempoTab.h"
#include "tracker/tempo/TempoTray.h"
#include "tracker/ruler/Ruler.h"
#include "tracker/timePort/TimePort.h"
#include "tracker/tracks/TrackCon.h"

#include <memory>
#include <vector>

namespace model
{

namespace model
{

class Score;
class Transport;

} // namespace model

} // namespace model

namespace tracker
{

// The body of the tracker window: the top bar, the time port with its ruler, one track
// container per staff (header column and lane pane), the tempo tab and tray and the two
// zoomers. It owns the zoom, decides which lanes the containers show, follows the score's
// tracks and remembers its view under the UI-state key "tracker".
class Tracker : public ITracker,
                public comm::MessageListener,
                public ruler::RulerMsgListener,
                public model::UiStateKeeper,
                private juce::ValueTree::Listener
{
public:
    // The score and transport belong to the editor product; uiState is its "UISTATE" tree,
    // whose "TRACKER" and "TEMPO" children the tracker reads and writes.
    Tracker (model::Score& score, model::Transport& transport, juce::ValueTree uiState);
    ~Tracker() override;

    // ITracker
    void showVelocityLanes() override;
    int getTabsLeft() const override { return tabsLeft; }
    int getContentWidth() const override;

    TrackCon& addTrackCon (juce::ValueTree track);
    void rebuildTrackCons();
    void layoutTrackCons();

    void showAuLane (int tabId);
    void hideAuLanes();
    void toggleAuLane (int tabId);
    // True when some container shows the automation lane of tabId.
    bool isAuLaneShown (int tabId) const;
    void hideVelocityLanes();
    // Shows again the automation lane or the velocity lanes that were shown last.
    void restoreLanes();
    void deselectAllNotes();
    // Centres each piano roll on its notes, then fits the time scroll range to the score.
    void refreshAll();

    void showDirectionHint (HorizontalDirection direction);
    void clearDirectionHint();
    void showTempoTray (bool show);

    void setZoomX (float f);
    void setZoomY (float f);
    float getZoomX() const noexcept { return zoomX; }
    float getZoomY() const noexcept { return zoomY; }
    int getActiveAuLaneId() const noexcept { return activeAuLaneId; }
    bool isVelConShown() const noexcept { return velConShown; }
    int getTrayPosition() const noexcept { return trayPosition; }

    size_t getNumTrackCons() const noexcept { return trackCons.size(); }
    TrackCon& getTrackCon (size_t index) { return *trackCons[index]; }

    timePort::TimePort& getTimePort() noexcept { return timePort; }
    DocPane& getLanePane() noexcept { return lanePane; }
    HelmetsArea& getHeaderColumn() noexcept { return headerColumn; }
    TopBar& getTopBar() noexcept { return topBar; }
    DocPaneTool& getDocPaneTool() noexcept { return docPaneTool; }
    TempoTab& getTempoTab() noexcept { return tempoTab; }
    TempoTray& getTempoTray() noexcept { return tempoTray; }
    gui::Zoomer& getVerticalZoomer() noexcept { return verticalZoomer; }
    gui::Zoomer& getHorizontalZoomer() noexcept { return horizontalZoomer; }

    // UiStateKeeper: "zoomX", "zoomY", "activeAuLaneId" and "velConShown".
    void loadUiState (ValueMap& values) override;
    void saveUiState (ValueMap& values) override;

    void onHostMessage (const juce::String&, const juce::String&) override {}
    // A zoom asked for on the ruler.
    void handleMessage (const ruler::RulerMsg& message) override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics&) override {}
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void resized() override;
    // Heard from every track pane: Ctrl zooms and Shift scrolls the time axis, for wheel
    // events over a roll grid only.
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    static constexpr float basePixelsPerTick = 0.15625f;
    static constexpr float zoomXMin = 0.2f;
    static constexpr float zoomXMax = 10.0f;
    static constexpr float zoomYMin = 0.2f;
    static constexpr float zoomYMax = 2.0f;
    static constexpr int trayHeight = 200;
    static constexpr int tabsLeft = 70;

private:
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    void removeTrackCon (const juce::ValueTree& track);
    void updateScrollRangeQuietly();
    bool isOverRollGrid (const juce::MouseEvent& event) const;
    // The active tools listen to the track panes there were when they became active: after a
    // change of the rows the branch is taken down, and the next mouse move over the doc pane
    // builds it again on the rows there are now.
    void restartTools();
    void forEachExpander (const std::function<void (RegionExpander&, juce::Component&)>& f);

    model::Score& score;
    float zoomY = 1.0f;
    juce::ValueTree trackerState;
    juce::ValueTree tempoState;
    timePort::TimePort timePort;
    DocPane lanePane;
    HelmetsArea headerColumn;
    model::Transport& transport;
    float zoomX = 1.0f;
    std::vector<std::unique_ptr<TrackCon>> trackCons;
    gui::Zoomer verticalZoomer;
    gui::Zoomer horizontalZoomer;
    DocPaneTool docPaneTool;
    TopBar topBar;
    TempoTab tempoTab;
    TempoTray tempoTray;
    int trayPosition = 2;
    int activeAuLaneId = 0;
    bool velConShown = false;
    juce::ValueTree scoreTree;
};

} // namespace tracker
