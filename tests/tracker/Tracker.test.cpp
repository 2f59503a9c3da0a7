/*
 * Drives a whole Tracker over the fixture's score, transport and UI state, and checks how it lays
 * out and updates its children. Input reaches it in three ways: direct calls, events, and changes
 * to the shared value trees, which it must follow by itself. Results are read back from child
 * bounds and visibility, from the time port's scale and scroll, and from the same trees. The score
 * and state belong to the fixture and outlive a tracker, so a test can destroy one and build
 * another over them. Zoom and lane choices also pass through a store shared by the whole process,
 * which the restore test fills before it builds a tracker.
 */
#include "EditorTestSupport.h"

#include "model/TempoState.h"
#include "model/TrackerState.h"
#include "model/Identifiers.h"
#include "tracker/Tracker.h"

namespace tsl::test
{
namespace
{

// Adds to the editor fixture the means to build a tracker, replace the tracks and send wheel
// events. The tracker is held by each test and not by the fixture, so it is destroyed before the
// score, transport and state it was given.
class TrackerTest : public EditorTest
{
protected:
    std::unique_ptr<tracker::Tracker> makeTracker (int width = 800, int height = 600)
    {
        // The size is set after construction because a new JUCE component is empty; setting it
        // runs the layout that the tests measure.
        auto made = std::make_unique<tracker::Tracker> (score, transport, uiState);
        made->setSize (width, height);
        return made;
    }

    // A score of n empty tracks (ids 0 .. n-1) over the sample's bars.
    void useTracks (int n)
    {
        auto tracks = score.getOrCreateTrackList();
        // Clears the list in place, so the tree that other objects may already listen to stays the
        // same one.
        tracks.removeAllChildren (nullptr);
        for (auto i = 0; i < n; ++i)
            tracks.appendChild (juce::ValueTree (ids::TRACK, { { ids::id, i } }), nullptr);
    }

    // A ValueTree is a handle to shared data, so setting a property on the returned copy changes
    // the real state and notifies its listeners.
    juce::ValueTree tempo() { return model::getTempoState (uiState); }
    juce::ValueTree trackerState() { return model::getTrackerState (uiState); }

    // A wheel event as a listener of the track panes hears it.
    static void wheel (tracker::Tracker& t, juce::Component& over, juce::ModifierKeys mods, float deltaY)
    {
        // The component under the mouse is passed both as the event's component and as its origin,
        // and the handler is called directly. This bypasses JUCE's own routing, so no window or
        // display is needed.
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, 10.0f }, mods,
                                      0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &over, &over, juce::Time::getCurrentTime(),
                                      { 10.0f, 10.0f }, juce::Time::getCurrentTime(), 0, false);
        // The braces zero the other fields, leaving a plain vertical wheel movement.
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        t.mouseWheelMove (event, details);
    }

    static juce::Component& gridOf (tracker::Tracker& t, size_t row)
    {
        return t.getTrackCon (row).getPane().getRollPort().getGrid();
    }
};

TEST_F (TrackerTest, ChildrenArePlacedByTheTrackersSize)
{
    loadSampleScore();
    auto t = makeTracker (800, 600);

    // All bounds follow from 800 x 600. The time port loses 100 on the left, 20 on the right and
    // 30 at the top, giving 680 x 570. The lane pane starts 40 lower and stops 20 above the
    // bottom, giving 570 - 60 = 510.
    struct Case
    {
        const char* child;
        juce::Component& component;
        juce::Rectangle<int> bounds;
    };
    for (const auto& c : { Case { "top bar", t->getTopBar(), { 100, 0, 800, 30 } },
                           Case { "time port", t->getTimePort(), { 100, 30, 680, 570 } },
                           Case { "tempo tab", t->getTempoTab(), { 0, 50, 100, 20 } },
                           Case { "header column", t->getHeaderColumn(), { 0, 70, 100, 510 } },
                           Case { "lane pane", t->getLanePane(), { 100, 70, 680, 510 } },
                           Case { "vertical zoomer", t->getVerticalZoomer(), { 780, 30, 20, 40 } },
                           Case { "horizontal zoomer", t->getHorizontalZoomer(), { 700, 580, 100, 20 } } })
    {
        SCOPED_TRACE (c.child);
        EXPECT_EQ (c.component.getBounds(), c.bounds);
        EXPECT_TRUE (c.component.isVisible());
    }

    EXPECT_FALSE (t->getTempoTray().isVisible()) << "the tray shows only with the TEMPO show mode 1";
    EXPECT_TRUE (t->getTimePort().isAlwaysOnTop());
    EXPECT_EQ (t->getTabsLeft(), 70);
    // 4096 ticks at 0.15625 px each make 640 px, plus 120, so 760. The scale is an exact binary
    // fraction, so plain equality works here.
    EXPECT_EQ (t->getContentWidth(), 4096 * 0.15625 + 120) << "four bars of 1024 ticks";
}

TEST_F (TrackerTest, TheTempoTrayFollowsShowModeAndTogglePosition)
{
    loadSampleScore();
    auto t = makeTracker (800, 600);

    // Only the tree is written and the tracker isn't called, so the tray can appear only if the
    // tracker listens to it.
    tempo().setProperty (ids::show, "showTempo", nullptr);
    ASSERT_TRUE (t->getTempoTray().isVisible());
    EXPECT_EQ (t->getTrayPosition(), 1) << "the TEMPO tree's default position is T";

    struct Case
    {
        const char* position;
        int height;
    };
    // P = 570: top 200; middle 200 + (570 - 260) / 2; bottom P - 60 (the tray ends 20 px above the bottom).
    for (const auto& c : { Case { "T", 200 }, Case { "M", 355 }, Case { "B", 510 }, Case { "X", 200 } })
    {
        SCOPED_TRACE (c.position);
        tempo().setProperty (ids::togglePosition, c.position, nullptr);
        EXPECT_EQ (t->getTempoTray().getBounds(), juce::Rectangle<int> (0, 70, 780, c.height));
    }

    // The tab toggles the show mode; the tracker follows.
    t->getTempoTab().mouseDown ({ juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &t->getTempoTab(), &t->getTempoTab(), {}, {}, {}, 1, false });
    // The tray was visible before the click, so this is the hiding half of the toggle. The change
    // must reach the tree as well as the tray.
    EXPECT_EQ (tempo()[ids::show].toString(), "");
    EXPECT_FALSE (t->getTempoTray().isVisible());
}

TEST_F (TrackerTest, TrackContainersShareTheLanePane)
{
    useTracks (3);
    auto t = makeTracker (600, 490);
    ASSERT_EQ (t->getLanePane().getHeight(), 400);
    ASSERT_EQ (t->getNumTrackCons(), 3u);

    // Checks each row's own y and height and also the bounds of both its halves, since the pane
    // and the helmet lie in different parents and could drift apart.
    const auto expectRows = [&t] (std::initializer_list<int> ys, int height) {
        auto k = 0u;
        for (auto y : ys)
        {
            SCOPED_TRACE ("row " + juce::String (k));
            auto& con = t->getTrackCon (k++);
            EXPECT_EQ (con.getY(), y);
            EXPECT_EQ (con.getHeight(), height);
            EXPECT_EQ (con.getPane().getBounds(), juce::Rectangle<int> (0, y, 480, height));
            EXPECT_EQ (con.getHelmet().getBounds(), juce::Rectangle<int> (0, y, 100, height));
        }
    };

    // 400 / 3 rounds to 133, and the tops step by that rounded height, so the rows end at 399 and
    // one pixel stays free.
    expectRows ({ 0, 133, 266 }, 133);

    // With the tray on top (200 px) the rows share the 200 px below it; 66.67 rounds to 67.
    tempo().setProperty (ids::togglePosition, "T", nullptr);
    tempo().setProperty (ids::show, "showTempo", nullptr);
    // Here the rounding goes up: from 200, three steps of 67 end at 401. Rows line up with each
    // other, not with the pane's lower edge.
    expectRows ({ 200, 267, 334 }, 67);

    // A tray taller than the lane pane leaves the rows no height rather than a negative one.
    tempo().setProperty (ids::togglePosition, "B", nullptr);
    t->setSize (600, 150);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_GE (t->getTrackCon (k).getHeight(), 0);
}

TEST_F (TrackerTest, RowsFollowTheTracksOfTheScore)
{
    useTracks (2);
    auto t = makeTracker();
    ASSERT_EQ (t->getNumTrackCons(), 2u);

    // This handle stays usable after the list is taken out of the score below, because the tree's
    // data is reference counted.
    auto tracks = score.getTrackList();
    tracks.appendChild (juce::ValueTree (ids::TRACK, { { ids::id, 7 } }), nullptr);
    ASSERT_EQ (t->getNumTrackCons(), 3u);
    EXPECT_EQ ((int) t->getTrackCon (2).getTrack()[ids::id], 7);
    // The rows that were already there must shrink too, so adding a track lays out all of them
    // again.
    EXPECT_EQ (t->getTrackCon (2).getHeight(), 170) << "510 px shared by three";

    // Track 0 goes, and the row of track 1 moves up to index 0. Row indexes follow the order of
    // the list, not the ids, so an index kept across a removal can point to another track.
    tracks.removeChild (0, nullptr);
    ASSERT_EQ (t->getNumTrackCons(), 2u);
    EXPECT_EQ ((int) t->getTrackCon (0).getTrack()[ids::id], 1);

    // A removed node that never had a row changes nothing.
    juce::ValueTree stray (ids::TRACK);
    tracks.appendChild (stray, nullptr);
    tracks.removeChild (stray, nullptr);
    EXPECT_EQ (t->getNumTrackCons(), 2u);

    auto scoreTree = score.getTree();
    // Removes the parent and not the tracks one by one, so the tracker gets no separate removal
    // for each track and must clear its rows on this single change.
    scoreTree.removeChild (tracks, nullptr);
    EXPECT_EQ (t->getNumTrackCons(), 0u) << "removing the TRACKLIST removes every row at once";
    // The panes must have left the lane pane too, not just the tracker's own list.
    EXPECT_EQ (t->getLanePane().getNumChildComponents(), 0);

    // A full load builds the rows again.
    loadSampleScore();
    EXPECT_EQ (t->getNumTrackCons(), 2u);
}

TEST_F (TrackerTest, HorizontalZoomIsClampedAndKeepsThePlayLineInPlace)
{
    loadSampleScore();
    auto t = makeTracker();
    auto& port = t->getTimePort();
    // Bars are numbered from 1 and last 1024 ticks, so bar 3 starts at tick 2048, which lies at x
    // = 320 with zoom 1.
    transport.setPlayLinePoser (model::Poser (3, 0));
    const auto playLineX = port.poserToX (transport.getPlayLinePoser());
    ASSERT_FLOAT_EQ (playLineX, 2048 * 0.15625f);

    struct Case
    {
        float asked;
        float zoom;
    };
    // Zoom 1 is 0.15625 px per tick and the upper limit is 10. To hold tick 2048 at x = 320 the
    // scroll has to move with the zoom: at 2 the scale is 0.3125, so the left edge becomes 2048 -
    // 320 / 0.3125 = 1024.
    for (const auto& c : { Case { 2.0f, 2.0f }, Case { 50.0f, 10.0f }, Case { 10.0f, 10.0f }, Case { 1.5f, 1.5f } })
    {
        SCOPED_TRACE (c.asked);
        t->setZoomX (c.asked);
        EXPECT_FLOAT_EQ (t->getZoomX(), c.zoom);
        EXPECT_FLOAT_EQ (port.getZoomX(), c.zoom * 0.15625f);
        EXPECT_NEAR (port.poserToX (transport.getPlayLinePoser()), playLineX, 0.01f);
        EXPECT_FLOAT_EQ ((float) trackerState()[ids::horizontalZoom], c.zoom * 0.15625f);
        // The scroll is stored in whole ticks, with the fraction cut off: at zoom 10 the left edge
        // is 2048 - 204.8 = 1843.2 and the tree holds 1843.
        EXPECT_EQ ((int) trackerState()[ids::scrollTicks], (int) port.scrollX);
    }

    // Just the zoom is checked at the lower limit: to keep the play line at 320 here, the scroll
    // would have to be 2048 - 320 / 0.03125 = -8192, and it doesn't go below 0.
    t->setZoomX (0.01f);
    EXPECT_FLOAT_EQ (t->getZoomX(), 0.2f);

    // The horizontal zoomer reaches the same operation.
    t->getHorizontalZoomer().setZoom (3.0f);
    EXPECT_FLOAT_EQ (t->getZoomX(), 3.0f);
}

TEST_F (TrackerTest, CtrlWheelZoomsAndShiftWheelScrollsOverARollGridOnly)
{
    loadSampleScore();
    auto t = makeTracker();
    auto& grid = gridOf (*t, 0);
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);

    // One wheel step changes the zoom by 0.1, so one up and two down go 1.0, 1.1, 1.0, 0.9. The
    // steps are float sums, hence the comparison with a tolerance.
    wheel (*t, grid, ctrl, 1.0f);
    EXPECT_FLOAT_EQ (t->getZoomX(), 1.1f);
    wheel (*t, grid, ctrl, -1.0f);
    wheel (*t, grid, ctrl, -1.0f);
    EXPECT_FLOAT_EQ (t->getZoomX(), 0.9f);

    t->setZoomX (10.0f);
    wheel (*t, grid, ctrl, 1.0f);
    EXPECT_FLOAT_EQ (t->getZoomX(), 10.0f) << "Ctrl+wheel up at the maximum";
    t->setZoomX (0.2f);
    wheel (*t, grid, ctrl, -1.0f);
    EXPECT_FLOAT_EQ (t->getZoomX(), 0.2f) << "Ctrl+wheel down at the minimum";

    t->setZoomX (1.0f);
    auto& port = t->getTimePort();
    // The zoom changes above may have moved the scroll, so it is put back to 0 to give the next
    // steps a known start.
    port.setScrollX (0.0f, true);
    wheel (*t, grid, shift, -1.0f);
    // 80 px / 0.15625 px per tick = 512 ticks. The step is fixed in pixels, so it covers fewer
    // ticks at a higher zoom.
    EXPECT_FLOAT_EQ (port.scrollX, 512.0f) << "down scrolls right by 80 px worth of ticks";
    wheel (*t, grid, shift, 1.0f);
    // The first step up returns from 512 to 0 and this second one would reach -512, which is held
    // at 0.
    wheel (*t, grid, shift, 1.0f);
    EXPECT_FLOAT_EQ (port.scrollX, 0.0f) << "never below 0";

    // Not over a roll grid, without a modifier, or the copy climbing the parent chain: nothing.
    wheel (*t, t->getTrackCon (0).getHelmet(), ctrl, 1.0f);
    wheel (*t, grid, {}, 1.0f);
    // By default a JUCE component hands wheel events on to its parent, so the tracker can get the
    // same movement again with itself as the event's component. Acting on that copy would zoom
    // twice for one step.
    wheel (*t, *t, ctrl, 1.0f);
    EXPECT_FLOAT_EQ (t->getZoomX(), 1.0f);
    EXPECT_FLOAT_EQ (port.scrollX, 0.0f);
}

TEST_F (TrackerTest, RulerZoomKeepsTheAnchorTickUnderItsX)
{
    loadSampleScore();
    auto t = makeTracker();
    auto& port = t->getTimePort();

    // The message carries a tick, the x to keep it at, the wanted scale and a flag to ignore it.
    // The scale is in px per tick, so 0.3125 / 0.15625 is zoom 2, and the scroll must become 1024
    // - 100 / 0.3125 = 704.
    port.getRuler().sendMessage ({ 1024, 100.0f, 0.3125f, false });
    EXPECT_FLOAT_EQ (t->getZoomX(), 2.0f);
    EXPECT_FLOAT_EQ (port.floatXToTicks (100.0f), 1024.0f);
    // The zoomer must follow a zoom that began elsewhere, or its next use would start from an old
    // value.
    EXPECT_FLOAT_EQ (t->getHorizontalZoomer().getZoom(), 2.0f);

    // A scale of 100 would be zoom 640; the limit of 10 holds for this route too.
    port.getRuler().sendMessage ({ 1024, 100.0f, 100.0f, false });
    EXPECT_FLOAT_EQ (t->getZoomX(), 10.0f);

    port.getRuler().sendMessage ({ 0, 0.0f, 0.15625f, true });
    EXPECT_FLOAT_EQ (t->getZoomX(), 10.0f) << "an ignored message changes nothing";
}

TEST_F (TrackerTest, VerticalZoomIsClampedAndFollowsTheTrackerState)
{
    auto t = makeTracker();
    struct Case
    {
        double written;
        float zoom;
    };
    // The limits are 0.2 and 2, so the top is lower than the horizontal one. The value is written
    // straight to the tree, which accepts any number, so the tracker has to clamp what it reads.
    for (const auto& c : { Case { 1.5, 1.5f }, Case { 5.0, 2.0f }, Case { 0.01, 0.2f } })
    {
        SCOPED_TRACE (c.written);
        trackerState().setProperty (ids::verticalZoom, c.written, nullptr);
        EXPECT_FLOAT_EQ (t->getZoomY(), c.zoom);
    }
}

TEST_F (TrackerTest, OneKindOfLaneIsShownAcrossAllRows)
{
    useTracks (2);
    auto t = makeTracker();

    const auto expectLanes = [&t] (const char* what, bool au, int lane, bool vel) {
        SCOPED_TRACE (what);
        for (size_t k = 0; k < t->getNumTrackCons(); ++k)
        {
            auto& pane = t->getTrackCon (k).getPane();
            EXPECT_EQ (pane.getAuCon().isVisible(), au) << "row " << k;
            // The lane number is compared only while the container is visible; a hidden container
            // may still remember a lane.
            if (au)
            {
                EXPECT_EQ (pane.getAuCon().getShownLane(), lane) << "row " << k;
            }
            EXPECT_EQ (pane.getVelCon().isVisible(), vel) << "row " << k;
        }
    };

    expectLanes ("at construction", false, 0, false);

    t->showVelocityLanes();
    expectLanes ("velocity", false, 0, true);
    EXPECT_TRUE (t->isVelConShown());

    // Velocities are showing at this point, so this call has to hide them in every row as well as
    // show the lane.
    t->showAuLane (3);
    expectLanes ("automation 3", true, 3, false);
    EXPECT_EQ (t->getActiveAuLaneId(), 3);
    EXPECT_FALSE (t->isVelConShown());

    // Toggling a lane other than the shown one switches to it, and only toggling the shown one
    // hides it. Lane 3 is active here, so the first call shows 4 and the second hides it.
    t->toggleAuLane (4);
    expectLanes ("another tab shows its lane", true, 4, false);
    t->toggleAuLane (4);
    expectLanes ("the shown tab hides it", false, 0, false);
    // An id of 0 means that no automation lane is active.
    EXPECT_EQ (t->getActiveAuLaneId(), 0);

    t->showVelocityLanes();
    t->hideVelocityLanes();
    expectLanes ("velocity hidden", false, 0, false);
    EXPECT_FALSE (t->isVelConShown());

    t->showAuLane (2);
    t->hideAuLanes();
    // Hiding also clears the remembered choice, so restoring brings nothing back. If it were kept,
    // lane 2 would reappear here.
    t->restoreLanes();
    expectLanes ("nothing to restore", false, 0, false);
}

TEST_F (TrackerTest, TheViewIsKeptUnderTheTrackerKeyAndRestored)
{
    useTracks (2);
    {
        auto t = makeTracker();
        t->setZoomX (2.5f);
        trackerState().setProperty (ids::verticalZoom, 1.25, nullptr);
        // The tracker is destroyed at the end of this block, so the values read below have
        // outlived it.
        t->showAuLane (5);
    }

    // A reference into the store, so assigning to it below changes what the next tracker reads.
    // All values are text, numbers and flags included.
    auto& values = model::UiStateStore::getInstance()->getState ("tracker");
    EXPECT_EQ (values["zoomX"], "2.5");
    EXPECT_EQ (values["zoomY"], "1.25");
    EXPECT_EQ (values["activeAuLaneId"], "5");
    EXPECT_EQ (values["velConShown"], "false");

    struct Case
    {
        const char* activeAuLaneId;
        const char* velConShown;
        int shownAuLane;
        bool velocityShown;
    };
    // If both kinds are stored, the automation lane wins and the velocities stay hidden. The flag
    // is matched by exact case, so TRUE counts as false.
    for (const auto& c : { Case { "3", "true", 3, false }, Case { "0", "true", 0, true }, Case { "0", "TRUE", 0, false } })
    {
        SCOPED_TRACE (juce::String (c.activeAuLaneId) + " " + c.velConShown);
        // Has to be written before the tracker is built, because the zoom is restored during
        // construction. The stored 20 is beyond the limit and comes back as 10.
        values = { { "zoomX", "20" }, { "zoomY", "1.5" }, { "activeAuLaneId", c.activeAuLaneId }, { "velConShown", c.velConShown } };

        auto t = makeTracker();
        EXPECT_FLOAT_EQ (t->getZoomX(), 10.0f);
        EXPECT_FLOAT_EQ (t->getZoomY(), 1.5f);
        // On the first pass the tree still holds the 1.25 set earlier, so 1.5 shows that the
        // stored value overrides the tree and is written back to it.
        EXPECT_FLOAT_EQ ((float) trackerState()[ids::verticalZoom], 1.5f);
        EXPECT_FLOAT_EQ (t->getVerticalZoomer().getZoom(), 1.5f);

        // The lanes come back when the product asks for them.
        EXPECT_FALSE (t->getTrackCon (0).getPane().getVelCon().isVisible());
        t->restoreLanes();
        EXPECT_EQ (t->getActiveAuLaneId(), c.shownAuLane);
        EXPECT_EQ (t->getTrackCon (1).getPane().getAuCon().isVisible(), c.shownAuLane != 0);
        EXPECT_EQ (t->getTrackCon (1).getPane().getVelCon().isVisible(), c.velocityShown);
    }
}

TEST_F (TrackerTest, ADirectionHintShowsOnEveryLaneAtOnce)
{
    useTracks (2);
    auto t = makeTracker();

    auto& firstPane = t->getTrackCon (0).getPane();
    // The tracker installs this callback on each pane. The test stops here if it is empty, since
    // calling it would fail in a less clear way.
    ASSERT_TRUE (firstPane.onShow);
    firstPane.onShow (HorizontalDirection::right);
    for (size_t k = 0; k < 2; ++k)
    {
        EXPECT_TRUE (t->getTrackCon (k).getPane().shown);
        EXPECT_EQ (t->getTrackCon (k).getPane().direction, HorizontalDirection::right);
    }
    EXPECT_TRUE (t->getTempoTray().getTempoLaneExpander().shown);

    // The hint was started from a track pane and is ended from the tempo lane, which shows that a
    // callback from one lane reaches all the others.
    ASSERT_TRUE (t->getTempoTray().getTempoLaneExpander().onHide);
    t->getTempoTray().getTempoLaneExpander().onHide();
    EXPECT_FALSE (t->getTrackCon (1).getPane().shown);
    EXPECT_FALSE (t->getTempoTray().getTempoLaneExpander().shown);
}

TEST_F (TrackerTest, RemovedBarsNarrowTheScrollRange)
{
    loadSampleScore();
    auto t = makeTracker();
    t->refreshAll();
    auto& bar = t->getTimePort().getScrollBar();
    EXPECT_EQ (bar.getRangeLimit().getEnd(), 4096.0);

    // Index 3 is the fourth bar, so three bars of 1024 ticks remain, 3072 in all. No refresh is
    // called: the tracker has to react to the removal by itself.
    score.getBarList().removeChild (3, nullptr);
    EXPECT_EQ (bar.getRangeLimit().getEnd(), 3072.0);

    score.getBarList().getChild (0).setProperty (ids::length, 2048, nullptr);
    // Compares with the score's own total and not a fixed number, so the scroll range and the
    // score must agree after a bar changes length.
    EXPECT_EQ (bar.getRangeLimit().getEnd(), (double) score.getTotalLength());
}

} // namespace
} // namespace tsl::test
