/*
 * Builds the editor's main view and keeps its parts in step: a row per track, the time port over
 * the rows, the tempo tray, the zoom sliders and the top bar. Three value trees drive it: the
 * score adds and removes rows and sets the scroll range, the tempo state opens and sizes the tray,
 * and the tracker state carries the vertical zoom. Horizontal zoom comes from the slider, the
 * wheel or a ruler message and ends up as pixels per tick in the time port. resized() places the
 * parts, then layoutTrackCons() divides the remaining height among the rows.
 */
#include "tracker/Tracker.h"

#include "model/Bar.h"
#include "model/Identifiers.h"
#include "model/Rounding.h"
#include "model/Score.h"
#include "model/TempoState.h"
#include "model/TrackerState.h"
#include "model/Transport.h"

#include <algorithm>
#include <limits>

namespace tracker
{
namespace
{
// Below the minimum gives the minimum; otherwise at most the maximum.
float clampZoom (float f, float minimum, float maximum)
{
    // With limits 0.5 and 4, 0.2 gives 0.5 and 9 gives 4. A NaN fails the first test, and std::min
    // then returns the maximum.
    return f < minimum ? minimum : std::min (maximum, f);
}

// Names of the saved entries, shared by loadUiState() and saveUiState(). Under a changed name,
// values saved earlier are no longer found.
const juce::String zoomXKey { "zoomX" };
const juce::String zoomYKey { "zoomY" };
const juce::String activeAuLaneIdKey { "activeAuLaneId" };
const juce::String velConShownKey { "velConShown" };
} // namespace

Tracker::Tracker (model::Score& scoreToUse, model::Transport& transportToUse, juce::ValueTree uiState)
    : model::UiStateKeeper ("tracker")
    , score (scoreToUse)
    , trackerState (model::getTrackerState (uiState))
    , tempoState (model::getTempoState (uiState))
    , timePort (scoreToUse, transportToUse, trackerState)
    , lanePane (timePort)
    , transport (transportToUse)
    , docPaneTool (lanePane)
    , topBar (docPaneTool.getRollTool(), transportToUse, scoreToUse)
    , tempoTab (tempoState)
    , tempoTray (timePort, scoreToUse, transportToUse, tempoState)
    , scoreTree (scoreToUse.getTree())
{
    // The toolboard already follows the roll tool: the pointer becomes the chosen tool.
    auto& rollTool = docPaneTool.getRollTool();
    rollTool.setLastChild (rollTool.getPointerTool());
    docPaneTool.activate();

    addAndMakeVisible (topBar);

    // The time port lies over the lanes (it paints the play line across them) but leaves
    // their clicks to them.
    addAndMakeVisible (timePort);
    timePort.setAlwaysOnTop (true);
    // The second flag still lets the port's own children take clicks.
    timePort.setInterceptsMouseClicks (false, true);

    addAndMakeVisible (headerColumn);
    addAndMakeVisible (lanePane);
    addKeyListener (&lanePane);

    verticalZoomer.setRange (zoomYMin, zoomYMax, 1.0f);
    verticalZoomer.setVertical (true);
    verticalZoomer.attach (trackerState, ids::verticalZoom);
    if (! trackerState.hasProperty (ids::verticalZoom))
        verticalZoomer.setZoomQuietly (1.0f);
    horizontalZoomer.setRange (zoomXMin, zoomXMax, 1.0f);
    horizontalZoomer.setVertical (false);
    horizontalZoomer.setZoomQuietly (1.0f);
    // Must be set before restore(): loadUiState() only moves the slider and relies on this
    // callback to reach setZoomX().
    horizontalZoomer.onZoom = [this] (float f) { setZoomX (f); };
    addAndMakeVisible (verticalZoomer);
    addAndMakeVisible (horizontalZoomer);

    timePort.getRuler().addListener (this);

    addAndMakeVisible (tempoTab);
    addChildComponent (tempoTray);
    tempoTray.setVisible (model::getTempoShowMode (tempoState) == 1);
    resized();
    repaint();

    // Read after the layout above; the resized() at the end of rebuildTrackCons() applies it.
    trayPosition = model::getTempoTogglePosition (tempoState);
    tempoState.addListener (this);

    // trackerState has no listener yet, so a restored vertical zoom does not reach setZoomY()
    // through the tree; loadUiState() sets zoomY itself.
    restore();

    scoreTree.addListener (this);
    rebuildTrackCons();

    auto& tempoLaneExpander = tempoTray.getTempoLaneExpander();
    tempoLaneExpander.onShow = [this] (HorizontalDirection d) { showDirectionHint (d); };
    tempoLaneExpander.onHide = [this] { clearDirectionHint(); };

    trackerState.addListener (this);
}

Tracker::~Tracker()
{
    // The listeners go first, so no tree change calls back during teardown. keep() then saves
    // while the fields it needs still exist.
    scoreTree.removeListener (this);
    trackerState.removeListener (this);
    tempoState.removeListener (this);
    keep();
    removeKeyListener (&lanePane);
}

//==============================================================================
int Tracker::getContentWidth() const
{
    // The 120 pixels are the header column (100) and the strip at the right edge (20) that
    // resized() sets aside. 3840 ticks at 0.125 pixels per tick give 480 + 120 = 600.
    return (int) ((float) score.getTotalLength() * timePort.getZoomX()) + 120;
}

TrackCon& Tracker::addTrackCon (juce::ValueTree track)
{
    // The rows are held by unique_ptr, so this reference stays valid when the vector grows.
    auto& con = *trackCons.emplace_back (std::make_unique<TrackCon> (headerColumn, lanePane, track, trackerState));
    // The flag includes nested children, which is how wheel events over a roll grid reach
    // mouseWheelMove().
    con.getPane().addMouseListener (this, true);
    layoutTrackCons();
    headerColumn.repaint();
    lanePane.repaint();
    restartTools();

    con.getPane().onShow = [this] (HorizontalDirection d) { showDirectionHint (d); };
    con.getPane().onHide = [this] { clearDirectionHint(); };
    return con;
}

void Tracker::rebuildTrackCons()
{
    trackCons.clear();
    restartTools();

    // The leading :: below is needed: inside namespace tracker a plain ids finds tracker::ids,
    // which hides the global one.
    for (auto track : score.getTrackList())
        if (track.hasType (::ids::TRACK))
            addTrackCon (track);

    resized();
}

void Tracker::removeTrackCon (const juce::ValueTree& track)
{
    // ValueTree's == asks whether both refer to the same node, not whether the contents match, so
    // tracks with identical data are not mixed up.
    const auto found = std::find_if (trackCons.begin(), trackCons.end(),
                                     [&track] (const auto& con) { return con->getTrack() == track; });
    if (found == trackCons.end())
        return;

    trackCons.erase (found);
    restartTools();
    layoutTrackCons();
    headerColumn.repaint();
    lanePane.repaint();
}

void Tracker::layoutTrackCons()
{
    if (trackCons.empty())
        return;

    auto laneHeight = lanePane.getHeight();
    auto top = 0;
    // The tray and the lane pane both start at y 70, so an open tray covers the top of the pane;
    // the rows begin below it and share what is left.
    if (tempoTray.isVisible())
    {
        laneHeight -= tempoTray.getHeight();
        top = tempoTray.getHeight();
    }

    // The early return above rules out a division by 0. A pane 500 high with a tray of 60 and
    // three rows gives 440 / 3 = 146.67, so rows of 147 at 60, 207 and 354, the last ending one
    // pixel past the pane.
    const auto rowHeight = utils::saturatingToInt (utils::roundHalfToEven ((double) laneHeight / (double) trackCons.size()));

    for (size_t k = 0; k < trackCons.size(); ++k)
    {
        auto& con = *trackCons[k];
        con.setY (top + (int) k * rowHeight);
        // A lane pane shorter than the tray leaves the rows no room rather than a negative height.
        con.setHeight (std::max (0, rowHeight));
    }

    headerColumn.resized();
    lanePane.resized();
}

//==============================================================================
void Tracker::showAuLane (int tabId)
{
    for (auto& con : trackCons)
    {
        // Automation and velocity lanes exclude each other, so the velocity lane goes before the
        // automation lane opens.
        con->getPane().getVelCon().setVisible (false);
        con->showAuLane (tabId);
    }

    activeAuLaneId = tabId;
    velConShown = false;
}

void Tracker::hideAuLanes()
{
    for (auto& con : trackCons)
        con->hideAuLanes();

    // 0 stands for no automation lane; restoreLanes() tests for it.
    activeAuLaneId = 0;
}

bool Tracker::isAuLaneShown (int tabId) const
{
    return std::any_of (trackCons.begin(), trackCons.end(), [tabId] (const auto& con) { return con->isAuLaneShown (tabId); });
}

void Tracker::toggleAuLane (int tabId)
{
    // One row showing the tab is enough to hide it in all rows.
    if (isAuLaneShown (tabId))
        hideAuLanes();
    else
        showAuLane (tabId);
}

void Tracker::showVelocityLanes()
{
    hideAuLanes();

    for (auto& con : trackCons)
        con->getPane().getVelCon().setVisible (true);

    velConShown = true;
}

void Tracker::hideVelocityLanes()
{
    for (auto& con : trackCons)
        con->getPane().getVelCon().setVisible (false);

    velConShown = false;
}

void Tracker::restoreLanes()
{
    // Loading just fills the two fields; this applies them to the rows present at the time of the
    // call. An automation tab wins when both are set, and showAuLane() then clears velConShown.
    if (activeAuLaneId != 0)
        showAuLane (activeAuLaneId);
    else if (velConShown)
        showVelocityLanes();
}

void Tracker::deselectAllNotes()
{
    for (auto& con : trackCons)
        con->getPane().getRollPort().getGrid().deselectAll();
}

void Tracker::refreshAll()
{
    if (trackCons.empty())
        return;

    for (auto& con : trackCons)
        con->getPane().getRollPort().centreOnNotes();

    timePort.updateScrollRange();
}

//==============================================================================
void Tracker::restartTools()
{
    docPaneTool.deactivateChild();
}

void Tracker::forEachExpander (const std::function<void (RegionExpander&, juce::Component&)>& f)
{
    f (tempoTray.getTempoLaneExpander(), tempoTray.getLane());

    // A track's pane is both the expander and the component to repaint. Visiting all of them makes
    // a hint raised in one lane appear in every lane.
    for (auto& con : trackCons)
        f (con->getPane(), con->getPane());
}

void Tracker::showDirectionHint (HorizontalDirection direction)
{
    forEachExpander ([direction] (RegionExpander& expander, juce::Component& owner) {
        expander.direction = direction;
        expander.shown = true;
        owner.repaint();
    });
}

void Tracker::clearDirectionHint()
{
    forEachExpander ([] (RegionExpander& expander, juce::Component& owner) {
        expander.shown = false;
        owner.repaint();
    });
}

void Tracker::showTempoTray (bool show)
{
    // Visibility comes first, because resized() and layoutTrackCons() ask isVisible() whether the
    // tray takes room.
    tempoTray.setVisible (show);
    resized();
    repaint();
}

//==============================================================================
void Tracker::setZoomX (float f)
{
    const auto z = clampZoom (f, zoomXMin, zoomXMax);

    // Both values must be read under the old zoom. With the play line at tick 1920 and x 200, a
    // new scale of 0.25 pixels per tick makes 200 pixels 800 ticks; the scroll position becomes
    // 1120, and (1920 - 1120) * 0.25 is 200 again.
    const auto x = timePort.poserToX (transport.getPlayLinePoser());
    const auto t = timePort.floatXToTicks (x);

    timePort.setZoomX (z * basePixelsPerTick);
    trackerState.setProperty (ids::horizontalZoom, (double) (z * basePixelsPerTick), nullptr);
    zoomX = z;
    // Set quietly so that the slider's onZoom does not enter this method again.
    horizontalZoomer.setZoomQuietly (z);

    // The play line keeps its pixel x.
    timePort.setScrollX (t - timePort.widthToTicks (x), true);
    timePort.refresh();
    trackerState.setProperty (ids::scrollTicks, (int) timePort.scrollX, nullptr);
}

void Tracker::setZoomY (float f)
{
    zoomY = clampZoom (f, zoomYMin, zoomYMax);
    repaint();
}

void Tracker::handleMessage (const ruler::RulerMsg& message)
{
    if (message.ignore)
        return;

    // The ruler sends pixels per tick; the division gives the slider's unit, in which the zoom
    // limits are expressed.
    const auto f = message.zoomX / basePixelsPerTick;
    horizontalZoomer.setZoomQuietly (f);
    const auto z = clampZoom (f, zoomXMin, zoomXMax);
    timePort.setZoomX (z * basePixelsPerTick);
    zoomX = z;
    // Keeps anchorTicks under anchorX, so the width is converted after the new scale is set. At
    // 0.25 pixels per tick, tick 960 at x 100 needs a scroll position of 960 - 400 = 560.
    timePort.setScrollX ((float) message.anchorTicks - timePort.widthToTicks (message.anchorX), true);
    timePort.refresh();
}

//==============================================================================
void Tracker::loadUiState (ValueMap& values)
{
    // A missing entry leaves its field as it was.
    if (const auto x = readFloat (values, zoomXKey))
        horizontalZoomer.setZoom (*x);

    if (const auto y = readFloat (values, zoomYKey))
    {
        verticalZoomer.setZoom (*y);
        zoomY = clampZoom (*y, zoomYMin, zoomYMax);
    }

    if (const auto id = readInt (values, activeAuLaneIdKey))
        activeAuLaneId = *id;

    if (const auto found = values.find (velConShownKey); found != values.end())
        velConShown = found->second == "true";
}

void Tracker::saveUiState (ValueMap& values)
{
    writeFloat (values, zoomXKey, zoomX);
    writeFloat (values, zoomYKey, zoomY);
    writeInt (values, activeAuLaneIdKey, activeAuLaneId);
    writeBool (values, velConShownKey, velConShown);
}

//==============================================================================
void Tracker::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff666666));
}

void Tracker::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto positive = [] (int v) { return std::max (0, v); };

    topBar.setBounds (100, 0, w, TopBar::height);
    timePort.setBounds (100, 30, positive (w - 120), positive (h - 30));
    // A wider or narrower port shows another span: the thumb and the step follow it.
    timePort.updateScrollRange();
    tempoTab.setBounds (0, 50, 100, 20);

    if (tempoTray.isVisible())
    {
        const auto portHeight = timePort.getHeight();
        // Position 2 lies halfway between trayHeight and portHeight - 60, position 3 takes all of
        // the latter. In a view 600 high the port has 570, so position 3 gives 510, the full lane
        // pane, and the track rows get height 0.
        auto tray = trayHeight;
        if (trayPosition == 2 && portHeight < h)
            tray = trayHeight + (portHeight - trayHeight - 60) / 2;
        else if (trayPosition == 3)
            tray = portHeight - 60;

        tempoTray.setBounds (0, 70, positive (w - 20), positive (tray));
    }

    headerColumn.setBounds (0, 70, 100, positive (h - 90));
    lanePane.setBounds (100, 70, positive (w - 120), positive (h - 90));
    verticalZoomer.setBounds (w - 20, 30, 20, 40);
    horizontalZoomer.setBounds (w - 100, h - 20, 100, 20);

    layoutTrackCons();
}

bool Tracker::isOverRollGrid (const juce::MouseEvent& event) const
{
    // originalComponent stays the component the event started on, however far it was passed along,
    // so children of a grid count too.
    const auto* origin = event.originalComponent;
    return std::any_of (trackCons.begin(), trackCons.end(), [origin] (const auto& con) {
        const juce::Component& grid = con->getPane().getRollPort().getGrid();
        return origin == &grid || grid.isParentOf (origin);
    });
}

void Tracker::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // The same wheel event also climbs the parent chain to here; only the copy heard as a
    // listener of the track panes is taken.
    if (event.eventComponent == this || ! isOverRollGrid (event))
        return;

    // Some systems report the wheel as horizontal movement while Shift is held, so both axes
    // count.
    const auto forward = wheel.deltaY > 0.0f || wheel.deltaX > 0.0f;

    if (event.mods.isCtrlDown())
    {
        setZoomX (zoomX + (forward ? 0.1f : -0.1f));
    }
    else if (event.mods.isShiftDown())
    {
        // Converting 80 pixels makes a step cover the same distance on screen at each zoom: 320
        // ticks at 0.25 pixels per tick. Forward goes to earlier ticks.
        const auto step = timePort.widthToTicks (80.0f);
        timePort.setScrollX (timePort.scrollX + (forward ? -step : step), true);
    }
}

//==============================================================================
void Tracker::updateScrollRangeQuietly()
{
    timePort.getScrollBar().setRangeLimits (0.0, (double) std::max (0, score.getTotalLength()), juce::dontSendNotification);
}

void Tracker::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    if (child.hasType (::ids::TRACK))
    {
        addTrackCon (child);
    }
    else if (child.hasType (::ids::BAR))
    {
        // A loaded score's bars arrive with their lengths set. Bars are added at the end,
        // so the new last bar gives the range without a walk over all of them.
        if (! child.getSibling (1).isValid())
        {
            // The sum is formed in 64 bits and then limited to the int range, so it cannot
            // overflow. A last bar at 7680 with length 3840 gives a range of 0 to 11520.
            const model::Bar bar (child);
            const auto end = static_cast<juce::int64> (bar.getGlobalPos()) + bar.getLength();
            timePort.getScrollBar().setRangeLimits (0.0, (double) juce::jlimit<juce::int64> (0, std::numeric_limits<int>::max(), end),
                                                    juce::dontSendNotification);
        }
        else
        {
            updateScrollRangeQuietly();
        }

        repaint();
    }
}

void Tracker::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int)
{
    // Removing the whole list sends one callback for the list and none for its tracks, so the rows
    // are cleared together here.
    if (child.hasType (::ids::TRACKLIST))
    {
        trackCons.clear();
        restartTools();
        headerColumn.repaint();
        lanePane.repaint();
    }
    else if (child.hasType (::ids::TRACK))
    {
        removeTrackCon (child);
    }
    else if (child.hasType (::ids::BAR))
    {
        // The bar has already left the tree, so the total length no longer counts it.
        updateScrollRangeQuietly();
        repaint();
    }
}

void Tracker::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // One callback serves three trees. The two state trees are told apart by identity, bars inside
    // the score by type.
    if (tree == tempoState)
    {
        if (property == ids::show)
            showTempoTray (model::getTempoShowMode (tempoState) == 1);
        else if (property == ids::togglePosition)
        {
            trayPosition = model::getTempoTogglePosition (tempoState);
            resized();
            repaint();
        }
    }
    else if (tree == trackerState)
    {
        // The horizontal zoom and scroll position that setZoomX() writes also arrive here and are
        // passed over, so they cause no loop.
        if (property == ids::verticalZoom)
            setZoomY ((float) tree.getProperty (property));
    }
    else if (tree.hasType (::ids::BAR) && property == ::ids::length)
    {
        updateScrollRangeQuietly();
    }
}

} // namespace tracker
