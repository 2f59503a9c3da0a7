// The editor's paints compared pixel for pixel with pictures stored in tests/reference: the
// editor on the sample score, and dense piano rolls at three zooms. Any change to how the
// rolls, lanes and tray are painted must leave every pixel as it was.

#include "EditorTestSupport.h"

#include "products/prefs/AuTabPresets.h"
#include "support/ReferenceImages.h"
#include "tracker/Tracker.h"
#include "tracker/TrackerWin.h"
#include "tracker/roll/RollTestSupport.h"

namespace tsl::test
{
namespace
{

// Blocks while the message loop runs for ms milliseconds, so repaints and async updates queued by
// earlier calls are delivered before the next step.
void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

class EditorPaintTest : public EditorTest
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so no window is put on a desktop
        // that is not there.
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }

    // The window goes first, while the presets and the base fixture's score, transport and uiState
    // that it was built with still exist.
    ~EditorPaintTest() override { window.reset(); }

    // Loads the score before building the window on it. The reference returned belongs to the
    // window and is valid only as long as it lives.
    tracker::Tracker& openWindow()
    {
        loadSampleScore();
        window = std::make_unique<tracker::TrackerWin> (score, transport, uiState, auTabPresets);
        window->addToDesktop();
        // The snapshot covers the tracker's whole bounds, so another window size would no longer
        // match the stored pictures.
        window->setBounds (40, 40, 1200, 700);
        window->setVisible (true);
        pump (100);
        return window->getTracker();
    }

    products::AuTabPresets auTabPresets = []
    {
        products::AuTabPresets presets;
        presets.resetToDefaults();
        return presets;
    }();
    std::unique_ptr<tracker::TrackerWin> window;
};

TEST_F (EditorPaintTest, TheSampleScoreLooksAsStored)
{
    auto& tracker = openWindow();

    struct Case
    {
        const char* name;
        std::function<void()> arrange;
    };

    // The order matters: all cases share one tracker and each builds on the state the one before
    // left. The third closes the tempo tray that the second opened.
    const Case cases[] = {
        { "editor-sample-score.png", [] {} },
        { "editor-sample-score-velocities-tray.png",
          [&]
          {
              tracker.showVelocityLanes();
              tracker.showTempoTray (true);
          } },
        { "editor-sample-score-automation-selection.png",
          [&]
          {
              tracker.showTempoTray (false);
              tracker.showAuLane (6);
              auto notes = model::Track (score.getTrackList().getChild (0)).getNoteList();
              model::Note (notes.getChild (0)).setSelected (true);
              model::Note (notes.getChild (2)).setSelected (true);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.arrange();
        pump (100);
        const auto image = tracker.createComponentSnapshot (tracker.getLocalBounds());
        // An empty string means the picture matches; otherwise the text returned shows up in the
        // failure.
        EXPECT_EQ (differenceFromReference (image, c.name), "");
    }
}

//==============================================================================
class DenseRollPaintTest : public RollTest
{
};

// 1,500 notes side by side in the rows in view, every tenth a phantom note, every 37th
// selected, every 23rd shifted; a few far above and below the view (the band markers); the
// active region ends before the score does.
TEST_F (DenseRollPaintTest, DenseRollsLookAsStoredAtEveryZoom)
{
    addBars (40);
    score.setActiveRegionBars (2, 30);
    auto track = addTrack (1, 0xff3a7bd5);

    for (int i = 0; i < 1500; ++i)
    {
        // Thirty notes start around each 96-tick step, nudged by 0 to 30 ticks. For i = 1499 this
        // gives 49 * 96 + 5 = 4709, which is bar 5, tick 613. Pitches run from 40 to 89, and 30
        // notes in a row never share one.
        const auto global = (i / 30) * 96 + (i % 7) * 5;
        auto note = track.addNote (global / 1024 + 1, global % 1024, 40 + (i * 11) % 50, 64 + (i % 5) * 40,
                                   i % 10 == 0 ? model::Note::phantomNote : model::Note::scoreNote);
        // Velocities spread over 20 to 127.
        note.setSoundVel (20 + (i * 37) % 108);
        note.setUseSoundVel (true);
        note.setSelected (i % 37 == 0);

        if (i % 23 == 0)
        {
            note.setSoundDelta (48);
            note.setUseSoundDelta (true);
        }
    }

    track.addNote (3, 0, 120, 512, model::Note::scoreNote);
    track.addNote (5, 256, 5, 512, model::Note::scoreNote).setSelected (true);

    struct Case
    {
        int zoomPercent;
        int snapTicks;
        const char* name;
    };

    // The 100 percent zoom comes twice, with a snap of 64 ticks and with 0, so the grid is
    // compared both ways.
    const Case cases[] = {
        { 50, 0, "roll-dense-zoom-50.png" },
        { 100, 64, "roll-dense-zoom-100-grid.png" },
        { 200, 32, "roll-dense-zoom-200-grid.png" },
        { 100, 0, "roll-dense-zoom-100.png" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto zoom = (float) c.zoomPercent / 100.0f;
        trackerState.setProperty (ids::verticalZoom, zoom, nullptr);
        timePort.setZoomX (tracker::timePort::ITimePort::defaultPixelsPerTick * zoom);
        timePort.setScrollX (512.0f, false);

        juce::ValueTree snapProps (ids::SNAPPROPS);
        snapProps.setProperty (ids::snapTicks, c.snapTicks, nullptr);
        snapProps.setProperty (ids::gridColor, "80406080", nullptr);
        tracker::timePort::GridSpec grid;
        grid.snapProps = snapProps;
        timePort.setGrid (grid);

        auto port = makePort (track, 980, 540);
        // Puts pitch 90 at the top, with rows 18 pixels high at zoom 1: 37 rows are skipped, 666
        // pixels at 100 percent and 333 at 50. Pitches 120 and 5 stay out of view at each zoom.
        port->setScrollY ((127 - 90) * 18.0f * zoom);

        EXPECT_EQ (differenceFromReference (paintGrid (port->getGrid()), c.name), "");
        // Read after the paint above, this keeps a nearly empty roll from passing against an
        // equally empty picture.
        EXPECT_GT (port->getGrid().getLastPaintedNoteCount(), 100u);
    }
}

} // namespace
} // namespace tsl::test
