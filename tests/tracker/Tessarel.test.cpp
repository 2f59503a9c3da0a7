/*
 * Runs the Tessarel product object as its host and user would: host messages load scores and open
 * or close the tracker window, button clicks and commands drive the preferences and wizard
 * windows, and state files carry settings over a restart. A host message is one line written to
 * the mailbox file; the link reads it and hands it to the editor, and the test then looks at the
 * score, transport, windows or files. Button clicks and window manager changes arrive through the
 * message loop, so tests that rely on them pump it before looking. Checks that need a real pointer
 * or screen are skipped without an X display.
 */
#include "comm/Comm.h"
#include "comm/MailboxFiles.h"
#include "gui/DesktopAccess.h"
#include "hostsim/SampleScore.h"
#include "model/HitPoint.h"
#include "model/Identifiers.h"
#include "model/TrackerState.h"
#include "model/settings/NamedValueTree.h"
#include "model/settings/PreferencesStore.h"
#include "model/settings/UiStateStore.h"
#include "products/ProductMgr.h"
#include "products/prefs/AutomationPrefsPanel.h"
#include "support/FakeApplication.h"
#include "support/GuiTestSupport.h"
#include "support/PluginLint.h"
#include "support/Screenshots.h"
#include "support/TempProgramTree.h"
#include "support/XScreen.h"
#include "tracker/Tessarel.h"

#include <gtest/gtest.h>

namespace tsl::test
{
namespace
{

// Walks the tree recursively and counts the given root as well if it has the type, so nodes at
// different depths are found without knowing the layout between them.
int countNodes (const juce::ValueTree& tree, const juce::Identifier& type)
{
    auto count = tree.hasType (type) ? 1 : 0;
    for (const auto& child : tree)
        count += countNodes (child, type);
    return count;
}

// Takes the product message handler's place in the link and swallows what it is given, so what
// these tests observe comes from the editor and the link.
class NoProducts final : public IProductMessageHandler
{
public:
    void processHostMessageStr (const juce::String&, const juce::String&, const juce::String&) override { }
};

// Answers the question where the mouse is with a position the test sets, so window placement does
// not depend on the real pointer. It does not move the X server's pointer; tests that need both
// must set both.
class MouseAt final : public gui::DesktopAccess
{
public:
    juce::Point<float> getMousePosition() override { return position; }
    juce::Point<float> position { 120.0f, 90.0f };
};

// Lets queued messages, timers and window events run for the given time. JUCE delivers
// triggerClick() through this loop, so a click has no effect until it has run.
void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Polls in steps of 20 ms, which makes at most 250 pumps with the default timeout. The time counts
// the pumps and not the work in the condition, so a slow condition makes the real wait longer.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    for (auto waited = 0; waited < timeoutMs; waited += 20)
    {
        if (condition())
            return true;
        pump (20);
    }
    // The last pump may have been the one that made the condition true, so it is asked once more
    // before giving up.
    return condition();
}

// The pointer of the X server, moved as a user would.
void movePointerTo (juce::Point<int> screen)
{
    juce::ChildProcess xdotool;
    // A failed ASSERT returns from the function it stands in, which must be void. Here that leaves
    // this helper and not the calling test, which goes on with a failure recorded.
    ASSERT_TRUE (xdotool.start (juce::StringArray { "xdotool", "mousemove", juce::String (screen.x), juce::String (screen.y) }));
    xdotool.waitForProcessToFinish (5000);
    // The move comes back to JUCE as an X event after xdotool has ended, so the loop runs until
    // JUCE reports the same rounded position. The 100 ms that follow give the components under the
    // pointer time to react.
    pumpUntil ([screen]
               { return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt() == screen; });
    pump (100);
}

// An unset variable falls back to the empty default, so unset and empty both count as no display.
bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

// Asks for the state held on the X window, which can differ from JUCE's own isAlwaysOnTop() flag
// until the window manager has acted. A window without a peer answers false, so the function can
// be polled while a window is still being set up.
bool isAboveInWindowManager (juce::Component& window)
{
    auto* peer = window.getPeer();
    return peer != nullptr && getWindowManagerState (peer->getNativeHandle()).contains ("_NET_WM_STATE_ABOVE");
}

// Builds an editor with its link, a fake application and a temporary program folder around each
// test. The members depend on one another, so both their order of declaration and the order in the
// constructor and destructor matter.
class TessarelTest : public ::testing::Test
{
protected:
    // The UI state store is a singleton that outlives a test, so it is dropped before the editor
    // is built. The fake desktop, the link and the application are also in place before the
    // editor, which is made last.
    TessarelTest()
    {
        ignoreXErrors();
        model::UiStateStore::deleteInstance();
        auto desktop = std::make_unique<MouseAt>();
        // Ownership leaves on the next line, so the plain pointer is taken first; tests use it to
        // choose where the mouse appears to be. It must not be used after the destructor puts the
        // previous access back.
        mouse = desktop.get();
        previousDesktop = gui::setDesktopAccess (std::move (desktop));
        comm::getMailboxFolder().createDirectory();
        // The editor does not exist yet, so the link gets a function that looks it up when called.
        // This also follows tests that destroy the editor and make a new one.
        link = std::make_unique<comm::Comm> (appState, products, [this]
                                             { return editor.get(); });
        application = FakeApplication::create (link.get());
        editor = std::make_unique<Tessarel>();
    }

    // Takes things down in the reverse of their construction: the editor goes while the
    // application and link are still there, as its destruction writes state files. The UI state
    // store is deleted last so that nothing leaks into the next test.
    ~TessarelTest() override
    {
        editor.reset();
        application.reset();
        link.reset();
        gui::setDesktopAccess (std::move (previousDesktop));
        model::UiStateStore::deleteInstance();
    }

    // One host outbox line through the real mailbox.
    void sendHostLine (const juce::String& nameAndPayload)
    {
        // The number rises with each call, so the first line of a test reads "H1:USER_TRIGGER|..."
        // and the next "H2:...". The text before the bar is the message name, the rest its
        // payload.
        const auto line = "H" + juce::String (++hostId) + ":" + nameAndPayload + "\r\n";
        ASSERT_TRUE (comm::getHostOutboxFile().replaceWithText (line));
        // Processing is called directly instead of waiting for the link to notice the file, so the
        // message has been handled when this returns and the test can check its effect at once.
        link->processHostOutbox();
    }

    void writePlayState (const juce::String& firstLine)
    {
        // Writes the file but tells nobody; the editor takes it up when a test calls
        // syncTransport() or sends RE_PLAY_LINE_POS.
        ASSERT_TRUE (comm::getPlayStateFile().replaceWithText (firstLine + "\r\n"));
    }

    // Searches the desktop itself, so a second tracker window that the editor no longer points to
    // would still be counted.
    int countTrackerWindows() const
    {
        auto count = 0;
        for (auto i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (dynamic_cast<tracker::TrackerWin*> (juce::Desktop::getInstance().getComponent (i)) != nullptr)
                ++count;
        return count;
    }

    // Members are destroyed in reverse order, so JUCE, declared first, outlives the components and
    // trees below it, and the temporary folder outlives the objects that write into it.
    juce::ScopedJuceInitialiser_GUI juce;
    TempProgramTree tree;
    std::unique_ptr<gui::DesktopAccess> previousDesktop;
    MouseAt* mouse = nullptr;
    juce::ValueTree appState { "APP_STATE" };
    NoProducts products;
    std::unique_ptr<comm::Comm> link;
    std::unique_ptr<FakeApplication> application;
    std::unique_ptr<Tessarel> editor;
    // Raised before use, so the first line sent has number 1.
    int hostId = 0;
};

TEST_F (TessarelTest, UserTriggerLoadsTheScoreAndOpensOneWindowAtTheMouse)
{
    sendHostLine ("USER_TRIGGER|" + juce::String (hostsim::sampleScoreText));

    const auto& score = editor->getScore();
    EXPECT_EQ (score.getBarList().getNumChildren(), 4);
    EXPECT_EQ (score.getTrackList().getNumChildren(), 2);
    // The notes lie below the tracks in the tree, hence the recursive count rather than the number
    // of children.
    EXPECT_EQ (countNodes (score.getTrackList(), ids::NOTE), 15);
    EXPECT_EQ (score.getHitPointList().getNumChildren(), 1);
    EXPECT_EQ (score.fileName, "Sample Score");
    EXPECT_EQ (editor->getTransport().getPlayFromPoser(), score.getActiveRegion().start);

    ASSERT_NE (editor->getTrackerWindow(), nullptr);
    // The corner is the default position of MouseAt, 120 and 90, which leaves room for the 600 by
    // 400 window and so is not shifted.
    EXPECT_EQ (editor->getTrackerWindow()->getBounds(), juce::Rectangle<int> (120, 90, 600, 400));
    EXPECT_TRUE (editor->getTrackerWindow()->isAlwaysOnTop());
    EXPECT_TRUE (editor->getTrackerWindow()->isVisible());
    EXPECT_EQ (countTrackerWindows(), 1);

    auto* window = editor->getTrackerWindow();
    // With the window open, a second load must reuse it: the same pointer, and still one window on
    // the desktop.
    sendHostLine ("OPEN|" + juce::String (hostsim::sampleScoreText));
    EXPECT_EQ (editor->getTrackerWindow(), window);
    EXPECT_EQ (countTrackerWindows(), 1);
    // Still 15 and not 30: a load replaces the notes instead of adding to them.
    EXPECT_EQ (countNodes (score.getTrackList(), ids::NOTE), 15);

    // An empty payload closes the open window; a payload with a score opens one.
    sendHostLine ("USER_TRIGGER|");
    EXPECT_EQ (editor->getTrackerWindow(), nullptr);
    EXPECT_EQ (countTrackerWindows(), 0);
    EXPECT_FALSE (model::getTrackerState (editor->getUiState()).hasProperty (ids::windowState))
        << "a close by the host keeps no window state";
}

TEST_F (TessarelTest, TheHostMethodUserTriggerOpensTheEditorAndOthersAreIgnored)
{
    // This call goes to the product directly and not through the mailbox. By this way REFRESH
    // leaves the score empty, although the same name sent as a mailbox line does load it.
    editor->processHostMessageStr ("REFRESH", juce::String (hostsim::sampleScoreText));
    EXPECT_EQ (editor->getScore().getBarList().getNumChildren(), 0);

    editor->processHostMessageStr ("USER_TRIGGER", juce::String (hostsim::sampleScoreText));
    EXPECT_EQ (editor->getScore().getBarList().getNumChildren(), 4);
    EXPECT_NE (editor->getTrackerWindow(), nullptr);
}

TEST_F (TessarelTest, TheCloseButtonKeepsTheWindowStateForTheNextOpen)
{
    sendHostLine ("USER_TRIGGER|" + juce::String (hostsim::sampleScoreText));
    ASSERT_NE (editor->getTrackerWindow(), nullptr);
    // Bounds that differ from the default placement in both position and size, so that the
    // reopened window can only match them through the saved state.
    editor->getTrackerWindow()->setBounds (300, 200, 640, 480);

    // The window's close button asks the product (its app-message listener) to close it.
    editor->getTrackerWindow()->getHub().getCloseButton().triggerClick();
    // The click is delivered through the message loop, so it is pumped until the window is gone,
    // for 100 rounds of 10 ms at most.
    for (auto i = 0; i < 100 && editor->getTrackerWindow() != nullptr; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (editor->getTrackerWindow(), nullptr);
    const auto saved = model::getTrackerState (editor->getUiState()).getProperty (ids::windowState).toString();
    EXPECT_TRUE (saved.isNotEmpty());

    sendHostLine ("USER_TRIGGER|" + juce::String (hostsim::sampleScoreText));
    ASSERT_NE (editor->getTrackerWindow(), nullptr);
    // The mouse still stands at 120, 90, so this also shows that a saved state takes precedence
    // over placement at the mouse.
    EXPECT_EQ (editor->getTrackerWindow()->getWindowStateAsString(), saved);
    EXPECT_EQ (editor->getTrackerWindow()->getBounds(), juce::Rectangle<int> (300, 200, 640, 480));

    // Commands for windows that do not exist do nothing.
    editor->handleMessage ({ products::ITessarel::closeTrackerWindow, 0, {} });
    // The command before this one closed the reopened window, so this is the one that finds none.
    // The 99 below stands for a command the editor does not know.
    editor->handleMessage ({ products::ITessarel::closeTrackerWindow, 0, {} });
    editor->handleMessage ({ 99, 0, {} });
    EXPECT_EQ (editor->getTrackerWindow(), nullptr);
}

TEST_F (TessarelTest, EachOpeningLoadRestoresTheLanesAndFitsTheViews)
{
    // Set before the first load, since the restored lanes are read from the UI state when the
    // window opens.
    model::UiStateStore::getInstance()->getState ("tracker") = { { "velConShown", "true" }, { "activeAuLaneId", "0" } };
    // The flag is made false so that the notice checked further down has a reason to appear. The
    // store is tested for null because it is a singleton that may not exist.
    if (auto* store = model::PreferencesStore::getInstance())
        store->setPluginKeyValidatedFlag (false);

    sendHostLine ("USER_TRIGGER|" + juce::String (hostsim::sampleScoreText));
    ASSERT_NE (editor->getTrackerWindow(), nullptr);
    auto& tracker = editor->getTrackerWindow()->getTracker();
    ASSERT_EQ (tracker.getNumTrackCons(), 2u);
    EXPECT_TRUE (tracker.getTrackCon (0).getPane().getVelCon().isVisible());
    // The time range follows the loaded score: 4096 over the sample's four bars, 1024 a bar on
    // average.
    EXPECT_EQ (tracker.getTimePort().getScrollBar().getRangeLimit().getEnd(), 4096.0);
    EXPECT_NE (editor->getTrackerWindow()->getHub().getNotice(), nullptr) << "an unverified key in keystroke mode";

    // A reload through "OPEN" shows the lanes chosen meanwhile again.
    tracker.showAuLane (3);
    // Leaves lane 6 as the last choice after lane 3 was shown and hidden, and then hides the
    // container directly. If lane 6 is visible after the reload, the reload itself must have shown
    // it again.
    tracker.hideAuLanes();
    tracker.showAuLane (6);
    tracker.getTrackCon (0).getPane().getAuCon().setVisible (false);
    sendHostLine ("OPEN|" + juce::String (hostsim::sampleScoreText));
    ASSERT_EQ (tracker.getNumTrackCons(), 2u);
    EXPECT_TRUE (tracker.getTrackCon (0).getPane().getAuCon().isVisible());
    EXPECT_EQ (tracker.getTrackCon (0).getPane().getAuCon().getShownLane(), 6);

    // So does the host's "REFRESH" after an edit: the lane being edited stays.
    tracker.showAuLane (3);
    // Lane 3 now differs from the 6 restored before, so a reload that brought back an older choice
    // would fail on one of the two tracks.
    sendHostLine ("REFRESH|" + juce::String (hostsim::sampleScoreText));
    ASSERT_EQ (tracker.getNumTrackCons(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_TRUE (tracker.getTrackCon (i).getPane().getAuCon().isVisible()) << "track " << i;
        EXPECT_EQ (tracker.getTrackCon (i).getPane().getAuCon().getShownLane(), 3) << "track " << i;
    }
}

TEST_F (TessarelTest, TheTrackerLeavesTheTopWhileThePreferencesAreOpen)
{
    // There is no window yet, so this call checks that it is harmless then. The call is repeated
    // after the opening, and the expectations apply to that one.
    editor->setTrackerAlwaysOnTop (false);
    sendHostLine ("USER_TRIGGER|" + juce::String (hostsim::sampleScoreText));
    ASSERT_NE (editor->getTrackerWindow(), nullptr);
    editor->setTrackerAlwaysOnTop (false);
    EXPECT_FALSE (editor->getTrackerWindow()->isAlwaysOnTop());
    editor->setTrackerAlwaysOnTop (true);
    EXPECT_TRUE (editor->getTrackerWindow()->isAlwaysOnTop());
}

TEST_F (TessarelTest, ThePointerComingIntoTheEditorLeavesItBelowTheOpenPreferences)
{
    // Moving the pointer needs an X server, which a headless run does not have.
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    sendHostLine ("USER_TRIGGER|" + juce::String (hostsim::sampleScoreText));
    auto* tracker = editor->getTrackerWindow();
    ASSERT_NE (tracker, nullptr);
    editor->handleMessage ({ products::ITessarel::openPreferencesWindow, 0, {} });
    auto* preferences = editor->getPreferencesWindow();
    ASSERT_NE (preferences, nullptr);
    pump (200);

    // A corner of the editor that the preferences do not cover, and one outside both.
    const auto overEditor = tracker->getScreenBounds().getTopLeft() + juce::Point<int> (40, 60);
    // Guards the set-up: if the preferences covered this point, the pointer would never enter the
    // editor and the expectation below would hold for the wrong reason.
    ASSERT_FALSE (preferences->getScreenBounds().contains (overEditor));
    const auto elsewhere = juce::Point<int> (5, 5);
    ASSERT_FALSE (tracker->getScreenBounds().contains (elsewhere));

    // The pointer is first put outside the editor, so that the second move is a real entry into
    // it, whatever its position was before.
    movePointerTo (elsewhere);
    movePointerTo (overEditor);
    EXPECT_FALSE (tracker->isAlwaysOnTop()) << "the pointer in the editor must not put it above the preferences";

    // Closing the preferences is what puts the editor back on top; the pointer is still over it
    // and plays no part.
    editor->handleMessage ({ products::ITessarel::closePreferencesWindow, 0, {} });
    EXPECT_TRUE (tracker->isAlwaysOnTop());

    // An editor opened while the preferences are open stays below them too.
    sendHostLine ("USER_TRIGGER|");
    editor->handleMessage ({ products::ITessarel::openPreferencesWindow, 0, {} });
    sendHostLine ("USER_TRIGGER|" + juce::String (hostsim::sampleScoreText));
    // The window is asked for again because the earlier pointer refers to the one closed by the
    // empty USER_TRIGGER.
    ASSERT_NE (editor->getTrackerWindow(), nullptr);
    EXPECT_FALSE (editor->getTrackerWindow()->isAlwaysOnTop());
    editor->handleMessage ({ products::ITessarel::closePreferencesWindow, 0, {} });
    EXPECT_TRUE (editor->getTrackerWindow()->isAlwaysOnTop());
}

TEST_F (TessarelTest, UnderAWindowManagerThePreferencesShowWholeAndTheEditorGoesBackAbove)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    // Only one window manager can run on a display, so a session that already has one cannot take
    // this test.
    if (! OpenboxSession::canStart())
        GTEST_SKIP() << "openbox is not installed, or another window manager runs";

    OpenboxSession openbox;
    ASSERT_TRUE (openbox.waitUntilRunning()) << "openbox never announced itself";

    // The editor under the pointer, where the preferences will open over it.
    mouse->position = { 500.0f, 300.0f };
    // The fake position places the window at 500, 300, and the real pointer goes to 700, 500. With
    // 600 by 400 pixels the window reaches to 1100, 700, so it opens under the pointer.
    movePointerTo ({ 700, 500 });
    sendHostLine ("USER_TRIGGER|" + juce::String (hostsim::sampleScoreText));
    auto* tracker = editor->getTrackerWindow();
    ASSERT_NE (tracker, nullptr);
    // The window manager acts in its own process, so its state is polled instead of read once.
    ASSERT_TRUE (pumpUntil ([tracker]
                            { return isAboveInWindowManager (*tracker); }))
        << "the editor starts above";

    editor->handleMessage ({ products::ITessarel::openPreferencesWindow, 0, {} });
    auto* preferences = editor->getPreferencesWindow();
    ASSERT_NE (preferences, nullptr);
    // The later capture needs the native window, so the test waits for a peer as well as for the
    // window to be showing.
    ASSERT_TRUE (pumpUntil ([preferences]
                            { return preferences->isShowing() && preferences->getPeer() != nullptr; }));
    pump (500);

    // The pointer crosses the editor on its way, as it would in use.
    movePointerTo (tracker->getScreenBounds().getTopLeft() + juce::Point<int> (20, 40));
    // Back inside the editor's area, so the pointer rests where the editor could be raised while
    // the order of the windows is checked.
    movePointerTo ({ 700, 500 });
    pump (500);
    EXPECT_FALSE (isAboveInWindowManager (*tracker));

    // A row of the automation tab list, as the screen shows it and as the window paints it.
    auto& panel = dynamic_cast<products::pref::AuPref&> (preferences->getContent().getPanel());
    auto& row = panel.getRow (3);
    const auto rowOnScreen = row.getScreenBounds();
    // Without this overlap the row would be visible whichever window was on top, and the pixel
    // comparison would prove nothing.
    ASSERT_TRUE (tracker->getScreenBounds().intersects (rowOnScreen)) << "the test needs the editor under that row";
    // A snapshot is painted by the component into an image, so a window lying over it does not
    // show. That makes it the reference for what the screen should contain.
    const auto painted = preferences->createComponentSnapshot (preferences->getLocalArea (&row, row.getLocalBounds()), true, 1.0f);
    // The editor over the row would change most of its pixels; a few may differ in the
    // anti-aliasing of the text. A busy machine may take a moment to restack, move and repaint.
    const auto maxDiffering = rowOnScreen.getWidth() * rowOnScreen.getHeight() / 100;
    // Kept outside the function below so that the failure message can report the count of the last
    // attempt.
    auto differing = 0;
    const auto rowShownAsPainted = [&]
    {
        // Where the window manager put the window may reach the toolkit late (or not at all
        // on a busy machine): the row's place on the screen comes from the X server.
        const auto shown = captureScreenArea (preferences->getLocalArea (&row, row.getLocalBounds())
                                              + getWindowOriginOnScreen (preferences->getWindowHandle()));
        // A capture that failed has no pixels to compare and would count as a perfect match.
        // Starting at the limit makes it a mismatch, so polling goes on.
        differing = shown.isValid() ? 0 : maxDiffering;
        // Alpha is levelled on both sides, so only the colours are compared. The limit is one
        // percent of the row: for a row of 500 by 20 pixels, 99 differing pixels pass and 100 do
        // not.
        for (auto y = 0; y < shown.getHeight(); ++y)
            for (auto x = 0; x < shown.getWidth(); ++x)
                if (shown.getPixelAt (x, y).withAlpha (1.0f) != painted.getPixelAt (x, y).withAlpha (1.0f))
                    ++differing;
        return differing < maxDiffering;
    };
    EXPECT_TRUE (pumpUntil (rowShownAsPainted)) << "tab row 3 hidden on the screen (" << differing << " pixels differ)";
    // Covers both windows and is saved whether or not the comparison held, since a failed EXPECT
    // does not end the test.
    saveScreenshotPng (captureScreenArea (preferences->getScreenBounds().getUnion (tracker->getScreenBounds())),
                       "preferences-over-editor.png");

    editor->handleMessage ({ products::ITessarel::closePreferencesWindow, 0, {} });
    EXPECT_TRUE (pumpUntil ([tracker]
                            { return isAboveInWindowManager (*tracker); }))
        << "the window manager has the editor above again";
}

TEST_F (TessarelTest, TheFirstOpenAtTheMouseStaysInsideTheUserArea)
{
    // The mouse and the user area go in and the window's bounds come out, so screens that the test
    // machine does not have can be checked too.
    struct Case
    {
        const char* what;
        juce::Point<int> mouse;
        juce::Rectangle<int> userArea;
        juce::Rectangle<int> bounds;
    };
    const juce::Rectangle<int> screen (0, 0, 1920, 1080);
    // The window moves just far enough to fit. In the bottom-right corner x becomes 1920 - 600 =
    // 1320 and y 1080 - 400 = 680; on the second display x is 1920 + 1920 - 600 = 3240. If the
    // area is too small, its top-left corner wins and the size stays 600 by 400. An empty area
    // leaves the position as it is.
    for (const auto& c : { Case { "at the mouse", { 120, 90 }, screen, { 120, 90, 600, 400 } },
                           Case { "bottom-right corner", { 1900, 1060 }, screen, { 1320, 680, 600, 400 } },
                           Case { "right edge", { 1500, 300 }, screen, { 1320, 300, 600, 400 } },
                           Case { "above a panel at the top", { 10, 5 }, { 0, 30, 1920, 1050 }, { 10, 30, 600, 400 } },
                           Case { "second display", { 3800, 2000 }, { 1920, 0, 1920, 2160 }, { 3240, 1760, 600, 400 } },
                           Case { "area smaller than the window", { 300, 300 }, { 0, 0, 500, 300 }, { 0, 0, 600, 400 } },
                           Case { "no display known", { 1900, 1060 }, {}, { 1900, 1060, 600, 400 } } })
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (Tessarel::boundsAtMouse (c.mouse, c.userArea), c.bounds);
    }

    // Stands after the table on purpose, because the calculation needs no display and is checked
    // on a headless machine as well.
    if (! hasDisplay())
        GTEST_SKIP() << "the window itself needs an X display (run under xvfb-run)";

    mouse->position = { 1900.0f, 1060.0f };
    sendHostLine ("USER_TRIGGER|" + juce::String (hostsim::sampleScoreText));
    ASSERT_NE (editor->getTrackerWindow(), nullptr);
    // On a screen too small to contain this point JUCE gives the closest display, so the test
    // works with other resolutions.
    const auto userArea = juce::Desktop::getInstance().getDisplays().getDisplayForPoint ({ 1900, 1060 })->userArea;
    const auto bounds = editor->getTrackerWindow()->getBounds();
    EXPECT_EQ (bounds.getWidth(), 600);
    EXPECT_EQ (bounds.getHeight(), 400);
    EXPECT_TRUE (userArea.contains (bounds)) << bounds.toString() << " outside " << userArea.toString();
    // The exact position is known only for the 1920 by 1080 area of the table; with a panel or
    // another resolution, lying inside the area has to do.
    if (userArea == screen)
    {
        EXPECT_EQ (bounds, juce::Rectangle<int> (1320, 680, 600, 400));
    }
}

TEST_F (TessarelTest, TheStateSettingsAreTheApplicationsStateFile)
{
    // Goes through the interface, as code that knows only ITessarel would, and then compares
    // addresses: both ways must lead to the same object and not to two copies of the file's
    // contents.
    products::ITessarel& product = *editor;
    auto& state = product.getStateIniFile();
    EXPECT_EQ (state.getFile(), tree.getRoot().getChildFile ("App/temp/state.txt"));
    EXPECT_EQ (&state, &editor->getStateIniFile()) << "one object, owned by the product";

    ASSERT_TRUE (state.getFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (state.setValue ("tracker", "lastOpened", "yes"));
    // Read through a separate object made after the write, so the value must have left the
    // product's own.
    EXPECT_EQ (model::StateIniFile().getValue ("tracker", "lastOpened"), "yes");
}

TEST_F (TessarelTest, RefreshReloadsWithoutOpeningOrClosingTheWindow)
{
    // With no window open the score is loaded but none is opened, unlike with USER_TRIGGER.
    sendHostLine ("REFRESH|" + juce::String (hostsim::sampleScoreText));
    EXPECT_EQ (editor->getScore().getBarList().getNumChildren(), 4);
    EXPECT_EQ (editor->getTrackerWindow(), nullptr);

    sendHostLine ("USER_TRIGGER|" + juce::String (hostsim::sampleScoreText));
    auto* window = editor->getTrackerWindow();
    sendHostLine ("REFRESH|" + juce::String (hostsim::sampleScoreText));
    EXPECT_EQ (editor->getTrackerWindow(), window);

    // A malformed score abandons the update without a crash.
    sendHostLine ("REFRESH|{\"default\",");
    EXPECT_EQ (editor->getTrackerWindow(), window);
}

TEST_F (TessarelTest, AnExpandRegionAnswerThatDoesNotParseKeepsTheScoreWithoutAMessageBox)
{
    sendHostLine ("USER_TRIGGER|" + juce::String (hostsim::sampleScoreText));
    // A ValueTree is a handle to shared data, so a plain copy would change along with the score.
    // createCopy() gives an independent one to compare with.
    const auto before = editor->getScore().getTree().createCopy();

    // The payloads fail at different points: cut off after the first field, no score at all,
    // nothing, and a valid header followed by a bar with "x" for a number. The last one shows that
    // what was read before the error is not merged either.
    for (const auto* payload : { "{\"default\",", "garbage", "", "{\"default\",\"Sample Score.sib\",4,1024,B[{5,5,,x}]" })
    {
        SCOPED_TRACE (payload);
        sendHostLine ("RE_EXPAND_REGION|" + juce::String (payload));
        EXPECT_TRUE (editor->getScore().getTree().isEquivalentTo (before));
        EXPECT_EQ (findAlert(), nullptr);
    }

    // A good answer widens the region.
    sendHostLine ("RE_EXPAND_REGION|{\"default\",\"Sample Score.sib\",5,1024,B[{5,5,,1024}],{1,5},T{120,[]},[],S[]}");
    EXPECT_EQ (editor->getScore().getActiveRegion().end.barId, 5);
    EXPECT_EQ (editor->getScore().getBarList().getNumChildren(), 5);
}

TEST_F (TessarelTest, TheSimulatorsExpandRegionAnswerWidensThePartialRegionScore)
{
    sendHostLine ("USER_TRIGGER|" + juce::String (hostsim::partialRegionScoreText));
    ASSERT_EQ (editor->getScore().getActiveRegion().end.barId, 3);
    // Taken before the answer, so the test can tell that exactly one note joins the track and that
    // those already there are not doubled.
    const auto notesBefore = model::Track (editor->getScore().findTrack (1)).getNoteList().getNumChildren();

    sendHostLine ("RE_EXPAND_REGION|" + juce::String (hostsim::partialRegionScoreUpdate (4, 2, 4)));
    EXPECT_EQ (editor->getScore().getActiveRegion().start.barId, 2);
    EXPECT_EQ (editor->getScore().getActiveRegion().end.barId, 4);
    EXPECT_EQ (model::Track (editor->getScore().findTrack (1)).getNoteList().getNumChildren(), notesBefore + 1);
}

TEST_F (TessarelTest, PlayStateMovesThePlayLineAndFollowsThePlayFlag)
{
    auto& transport = editor->getTransport();

    // The fields are the play flag, the position as bar and offset, the meter and the time in
    // milliseconds: playing at bar 3, offset 512, in 3/4, after 12 seconds.
    writePlayState ("T;3,512;3/4;12000");
    // The message has an empty payload; the position comes from the play state file, so the file
    // must be written first.
    sendHostLine ("RE_PLAY_LINE_POS|");
    EXPECT_EQ (transport.getPlayLinePoser(), model::Poser (3, 512));
    EXPECT_EQ (transport.getTimeMillis(), 12000);
    EXPECT_EQ (transport.getPlayLineMeter().toString(), "3/4");
    EXPECT_TRUE (transport.isPlaying());

    writePlayState ("F;3,600;3/4;12500");
    editor->syncTransport (true);
    EXPECT_FALSE (transport.isPlaying());

    struct Case
    {
        const char* line;
        const char* why;
    };
    // A position that cannot be read discards the whole line. The time 99 and the flag T are valid
    // in two of these cases, yet the time stays 12500 and the transport stays stopped.
    for (const auto& c : { Case { "T;3512;4/4;99", "a position without a comma" },
                           Case { "T;3,5,12;4/4;99", "a position of three parts" },
                           Case { "", "an empty first line" } })
    {
        SCOPED_TRACE (c.why);
        writePlayState (c.line);
        editor->syncTransport (true);
        EXPECT_EQ (transport.getPlayLinePoser(), model::Poser (3, 600));
        EXPECT_EQ (transport.getTimeMillis(), 12500);
        EXPECT_FALSE (transport.isPlaying());
    }

    // Without syncing the status the flag is ignored; a meter that is not two parts is kept.
    writePlayState ("T;4,0;x;13000");
    // Unlike a bad position, a bad meter does not discard the line: the position moves to bar 4
    // while 3/4 stays. The T has no effect because the argument is false.
    editor->syncTransport (false);
    EXPECT_EQ (transport.getPlayLinePoser(), model::Poser (4, 0));
    EXPECT_EQ (transport.getPlayLineMeter().toString(), "3/4");
    EXPECT_FALSE (transport.isPlaying());

    ASSERT_TRUE (comm::getPlayStateFile().deleteFile());
    // With no file to read, the last known position stays.
    editor->syncTransport (true);
    EXPECT_EQ (transport.getPlayLinePoser(), model::Poser (4, 0));
}

TEST_F (TessarelTest, TempoRefreshReplacesTheHitPoints)
{
    sendHostLine ("USER_TRIGGER|" + juce::String (hostsim::sampleScoreText));
    // This handle is taken once and used after each refresh, so it also shows that the same list
    // node is emptied and refilled, not exchanged for a new one.
    auto hitPoints = editor->getScore().getHitPointList();
    ASSERT_EQ (hitPoints.getNumChildren(), 1);

    // Three hit points are sent and two arrive: the score has four bars, so the one in bar 9 is
    // dropped while the one after it is still read.
    sendHostLine ("TEMPO_REFRESH|[{7,2,0,2000,'A'},{8,9,0,0,'No such bar'},{9,4,512,6000,'B'}]");
    ASSERT_EQ (hitPoints.getNumChildren(), 2);
    EXPECT_EQ (model::HitPoint (hitPoints.getChild (0)).getId(), 7);
    EXPECT_EQ (model::HitPoint (hitPoints.getChild (1)).getLabel(), "B");

    // The two earlier hit points are gone although the text breaks off, so the old list is cleared
    // even when the new one cannot be read to its end.
    sendHostLine ("TEMPO_REFRESH|[{10,1,0,0,'C'},{11,2,");
    ASSERT_EQ (hitPoints.getNumChildren(), 1) << "the hit points read before the error stay";
    EXPECT_EQ (model::HitPoint (hitPoints.getChild (0)).getId(), 10);

    sendHostLine ("TEMPO_REFRESH|[]");
    EXPECT_EQ (hitPoints.getNumChildren(), 0);
}

TEST_F (TessarelTest, AnAddedHitPointIsOpened)
{
    sendHostLine ("USER_TRIGGER|" + juce::String (hostsim::sampleScoreText));
    // The second hit point has id 0 on purpose, for the payload without digits further down.
    sendHostLine ("TEMPO_REFRESH|[{12,2,0,2000,'A'},{0,3,0,4000,'Zero'}]");
    auto hitPoints = editor->getScore().getHitPointList();

    sendHostLine ("RE_ADD_HIT_POINT|12");
    EXPECT_TRUE (model::HitPoint (hitPoints.getChild (0)).getOpen());
    EXPECT_FALSE (model::HitPoint (hitPoints.getChild (1)).getOpen());

    sendHostLine ("RE_ADD_HIT_POINT|x");
    EXPECT_TRUE (model::HitPoint (hitPoints.getChild (1)).getOpen()) << "no leading digits looks for hit point 0";

    // No hit point has this id; the message opens an existing one and does not create one, so
    // there are still two.
    sendHostLine ("RE_ADD_HIT_POINT|44");
    EXPECT_EQ (hitPoints.getNumChildren(), 2);
}

TEST_F (TessarelTest, MailboxMessagesGoBackToTheHostLink)
{
    // Two lines left over from an earlier session, and a third sent before the host has started
    // the exchange.
    ASSERT_TRUE (comm::getGuestOutboxFile().replaceWithText ("G1:A|\r\nG2:B|\r\n"));
    link->sendGuestText ("C|");
    // The start empties the outbox and begins the numbering again, which is why the next text goes
    // out as G1 although three came before it.
    sendHostLine ("START_COMM|");
    EXPECT_EQ (comm::getGuestOutboxFile().loadFileAsString(), "");
    link->sendGuestText ("D|");
    EXPECT_TRUE (comm::getGuestOutboxFile().loadFileAsString().startsWith ("G1:D|"));

    sendHostLine ("START_AUTOM_CONSUME|");
    EXPECT_EQ (link->getConsumeMode(), comm::Comm::automaticConsume);
    sendHostLine ("STOP_AUTOM_CONSUME|");
    EXPECT_EQ (link->getConsumeMode(), comm::Comm::manualConsume);

    // The fixture gave the link to the fake application and not to the editor, so this also checks
    // that the editor's request finds its way there.
    editor->awaitHostMessage();
    EXPECT_TRUE (link->isWaitingForHostMessage());
}

TEST_F (TessarelTest, StateFilesAreWrittenAtShutdownAndReadAtTheNextStart)
{
    editor->startUp ([] {});
    // The flag is part of the state that gets saved. Without it the second start would wait for
    // the welcome wizard and the completion count below would stay at 0.
    setWelcomeWizardFinished (editor->getProductState());
    model::getTrackerState (editor->getUiState()).setProperty (ids::windowState, "fs 1 2 3 4", nullptr);
    // Destroying the editor is what writes the files, so they can be looked for only after this.
    editor.reset();

    const auto stateFile = tree.getProgramFolder().getChildFile ("temp/Tessarel/tsl-state.xml");
    ASSERT_TRUE (stateFile.existsAsFile());
    ASSERT_TRUE (model::getUiStateXmlFile().existsAsFile());

    editor = std::make_unique<Tessarel>();
    EXPECT_TRUE (static_cast<bool> (editor->getProductState().getProperty (ids::welcomeWizardFinished)));
    EXPECT_FALSE (model::getTrackerState (editor->getUiState()).hasProperty (ids::windowState))
        << "the UI state is read at start-up, not at construction";

    auto completions = 0;
    // Completes within the call because the saved flag says the wizard is done, and reads the UI
    // state that was still absent after construction.
    editor->startUp ([&] { ++completions; });
    EXPECT_EQ (completions, 1);
    EXPECT_EQ (model::getTrackerState (editor->getUiState()).getProperty (ids::windowState).toString(), "fs 1 2 3 4");
}

TEST_F (TessarelTest, AFirstStartCompletesThroughTheWelcomeWizardAndTheTreesStartAsTheyShould)
{
    auto completions = 0;
    editor->startUp ([&] { ++completions; });
    EXPECT_EQ (completions, 0) << "the start waits for the welcome wizard";
    auto* wizard = editor->getWizardManager().getWindow();
    ASSERT_NE (wizard, nullptr);
    EXPECT_EQ (wizard->getMode(), products::WizardWin::firstRunMode);
    EXPECT_EQ (wizard->getContentComponent(), &wizard->getWelcomePage());

    // Closing the wizard early lets the start complete but does not mark it as finished, unlike
    // its finish event. The wizard pointer is dead from here on.
    wizard->closeButtonPressed();
    EXPECT_EQ (completions, 1);
    EXPECT_EQ (editor->getWizardManager().getWindow(), nullptr);
    EXPECT_FALSE (editor->getProductState().hasProperty (ids::welcomeWizardFinished));
    EXPECT_TRUE (editor->getUiState().hasType (ids::UISTATE));
    EXPECT_TRUE (editor->getPreferences().hasType (ids::PREFERENCES));
    EXPECT_TRUE (editor->getTrackStyles().hasType (ids::TRACKSTYLES));
    EXPECT_GT (editor->getTrackStyles().getNumChildren(), 0);
    EXPECT_EQ (editor->getCode(), "TSL");
    EXPECT_EQ (editor->getId(), "Tessarel");
    EXPECT_EQ (editor->getName(), "Tessarel");
}

TEST_F (TessarelTest, TheHostPluginTextDeclaresThePluginAndIsInstalledAsTslPlg)
{
    const auto text = editor->getHostPluginSource();
    // The lint gives a list of complaints. Joining them makes a failure print what is wrong
    // instead of a mere count.
    EXPECT_EQ (lintHostPlugin (text).joinIntoString ("\n"), "");
    EXPECT_TRUE (text.contains ("AddToPluginsMenu('Tessarel"));
    juce::StringArray names;
    for (const auto& method : parseHostPluginMethods (text))
        names.add (method.name);
    // The names the plugin text must define as methods. An EXPECT for each one lets a single run
    // report every missing handler.
    for (const auto* handler : { "Initialize", "Run", "PLAY", "STOP", "PLAY_FROM", "SET_PLAY_LINE_POS", "UNDO", "REDO",
                                 "STAFF_MUTE", "STAFF_SOLO", "GM_SetTrackProps", "ADD_HIT_POINT", "EDIT_HIT_POINT",
                                 "DELETE_HIT_POINT", "NOTE_VEL", "NOTE_SOUND", "NOTE_ERASE", "COMMAND_NOTE_INSERT",
                                 "EDIT_CURVE", "ERASE_CURVE", "EDIT_TEMPO_CURVE", "ERASE_TEMPO_CURVE", "RESTORE_MARK",
                                 "EXPAND_REGION", "TEST_PLUGIN_KEY" })
        EXPECT_TRUE (names.contains (handler)) << handler;

    products::ProductMgr productMgr;
    ASSERT_TRUE (productMgr.installHostPlugin ("TSL"));
    EXPECT_TRUE (tree.getRoot().getChildFile ("TSL.plg").existsAsFile());
}

TEST_F (TessarelTest, PreferencesOpenCentredOverTheEditorAndCloseOnCommandFour)
{
    sendHostLine ("USER_TRIGGER|" + juce::String (hostsim::sampleScoreText));
    auto* tracker = editor->getTrackerWindow();
    ASSERT_NE (tracker, nullptr);

    editor->handleMessage ({ products::ITessarel::openPreferencesWindow, 0, {} });
    auto* preferences = editor->getPreferencesWindow();
    ASSERT_NE (preferences, nullptr);
    EXPECT_TRUE (preferences->isVisible());
    EXPECT_TRUE (preferences->isOnDesktop());
    EXPECT_EQ (preferences->getWidth(), 600);
    EXPECT_EQ (preferences->getHeight(), 660);
    // The centre is compared with that of the display the window is on, less its panels. One pixel
    // is allowed because halving an odd width rounds.
    const auto screen = juce::Desktop::getInstance().getDisplays().getDisplayForRect (preferences->getBounds())->userArea;
    EXPECT_LE (std::abs (preferences->getBounds().getCentreX() - screen.getCentreX()), 1);
    EXPECT_FALSE (tracker->isAlwaysOnTop());
    EXPECT_TRUE (preferences->getContent().getSetPluginKeyButton().isVisible()) << "keystroke connection";

    // Opening again replaces the window.
    editor->handleMessage ({ products::ITessarel::openPreferencesWindow, 0, {} });
    // Counted on the desktop, since the editor's own pointer could not reveal a first window left
    // behind.
    auto count = 0;
    for (auto i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (dynamic_cast<products::ConfigWin*> (juce::Desktop::getInstance().getComponent (i)) != nullptr)
            ++count;
    EXPECT_EQ (count, 1);

    editor->handleMessage ({ products::ITessarel::closePreferencesWindow, 0, {} });
    EXPECT_EQ (editor->getPreferencesWindow(), nullptr);
    EXPECT_TRUE (tracker->isAlwaysOnTop());

    // "Cancel" closes through the window's report.
    editor->handleMessage ({ products::ITessarel::openPreferencesWindow, 0, {} });
    // Takes the user's way out, where the window reports to the editor, instead of the close
    // command used above. The report arrives through the message loop.
    editor->getPreferencesWindow()->getContent().getCancelButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (editor->getPreferencesWindow(), nullptr);
    EXPECT_TRUE (tracker->isAlwaysOnTop());
}

TEST_F (TessarelTest, TabPresetsLoadAtStartUpAndASaveRebuildsTheEditorsTabsAndLanes)
{
    application->setTessarel (editor.get());
    setWelcomeWizardFinished (editor->getProductState());
    const auto folder = platform::getPaths().getPreferencesFolder();
    ASSERT_TRUE (folder.createDirectory());
    // Two presets, the second with its tab hidden and a letter in place of a controller number;
    // the letter B is read as -2.
    ASSERT_TRUE (folder.getChildFile ("automation.txt").replaceWithText (
        "[tabs]\r\ntab0={show:true, controlId:7, tabLabel:\"VOL\", colorPreset:\"Green\"}\r\n"
        "tab1={show:false, controlId:B, tabLabel:\"BND\", colorPreset:\"Violet\"}\r\n"));
    // The store is told to read the file just written, and this must happen before startUp(),
    // which takes the presets from it.
    model::PreferencesStore::getInstance()->load ("automation");

    editor->startUp ([] {});
    ASSERT_EQ (editor->getAuTabPresets().size(), 2);
    EXPECT_EQ (editor->getAuTabPresets()[1].controlId, -2);

    sendHostLine ("USER_TRIGGER|" + juce::String (hostsim::sampleScoreText));
    auto* window = editor->getTrackerWindow();
    ASSERT_NE (window, nullptr);
    auto& toolbar = window->getHub().getAuToolbar();
    // One tab for the preset with show:true, while the tracks get a lane for both.
    ASSERT_EQ (toolbar.getNumTabs(), 1);
    auto& auCon = window->getTracker().getTrackCon (0).getPane().getAuCon();
    EXPECT_EQ (auCon.getNumLanes(), 2) << "a lane per preset, its tab shown or not";

    editor->handleMessage ({ products::ITessarel::openPreferencesWindow, 0, {} });
    auto& content = editor->getPreferencesWindow()->getContent();
    auto& panel = dynamic_cast<products::pref::AuPref&> (content.getPanel());
    EXPECT_EQ (panel.getRow (0).labelEditor.getText(), "VOL");
    // Defaults first, then save, with a pump after each: both clicks are delivered later, and the
    // save must find the rows already filled with the defaults.
    panel.getLoadDefaultsButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    content.getSaveButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);

    // The save closes the window, so the references to its content and panel must not be used
    // below. The toolbar and lane container belong to the tracker window and stay valid while
    // their tabs and lanes are rebuilt.
    EXPECT_EQ (editor->getPreferencesWindow(), nullptr);
    EXPECT_EQ (editor->getAuTabPresets().size(), 6) << "read back from the file: the six empty rows give no preset";
    EXPECT_EQ (toolbar.getNumTabs(), 4);
    EXPECT_EQ (toolbar.getTab (3).getLabel(), "PAN");
    EXPECT_EQ (auCon.getNumLanes(), 6);
    // The file keeps a line for the empty rows too: rows 0 to 11 are written, and reading them
    // back gives the six presets that hold something.
    EXPECT_TRUE (folder.getChildFile ("automation.txt").loadFileAsString().contains ("tab11={show:false}"));
    // The editor is destroyed before the application, so the application must let go of its
    // pointer first.
    application->setTessarel (nullptr);
}

TEST_F (TessarelTest, SavedPreferencesRebuildEveryRowsLanesAndKeepTheActiveTab)
{
    application->setTessarel (editor.get());
    setWelcomeWizardFinished (editor->getProductState());
    ASSERT_TRUE (platform::getPaths().getPreferencesFolder().createDirectory());
    editor->startUp ([] {});
    ASSERT_EQ (editor->getAuTabPresets().size(), 6) << "the defaults, without a settings file";

    sendHostLine ("USER_TRIGGER|" + juce::String (hostsim::sampleScoreText));
    auto* window = editor->getTrackerWindow();
    ASSERT_NE (window, nullptr);
    auto& tracker = window->getTracker();
    ASSERT_EQ (tracker.getNumTrackCons(), 2u);
    // Selects lane 3 through the toolbar, as a tab would, so that the saved preferences have an
    // active tab to keep.
    window->getHub().getAuToolbar().sendMessage ({ 1, 3 });
    ASSERT_TRUE (tracker.isAuLaneShown (3));

    // A SafePointer becomes null when its component is deleted. Comparing addresses would not do,
    // because a new lane may be created where an old one was. Two tracks with six lanes give
    // twelve pointers.
    std::vector<juce::Component::SafePointer<tracker::au::AuLane>> before;
    for (size_t i = 0; i < tracker.getNumTrackCons(); ++i)
    {
        auto& auCon = tracker.getTrackCon (i).getPane().getAuCon();
        ASSERT_EQ (auCon.getNumLanes(), 6);
        for (int k = 0; k < auCon.getNumLanes(); ++k)
            before.emplace_back (&auCon.getLane (k));
    }

    editor->handleMessage ({ products::ITessarel::openPreferencesWindow, 0, {} });
    auto& content = editor->getPreferencesWindow()->getContent();
    auto& panel = dynamic_cast<products::pref::AuPref&> (content.getPanel());
    // Rows count from 0 and lane ids from 1, so row 2 is the active lane 3, which must come back
    // with controller 11.
    panel.getRow (2).controllerCombo.setSelectedId (products::pref::AuTabPanel::controllerItemId (11));
    content.getSaveButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);

    EXPECT_EQ (editor->getAuTabPresets().getActiveTabId(), 3);
    EXPECT_EQ (tracker.getActiveAuLaneId(), 3);
    for (const auto& old : before)
        EXPECT_EQ (old.getComponent(), nullptr) << "no lane of the old presets remains";

    for (size_t i = 0; i < tracker.getNumTrackCons(); ++i)
    {
        SCOPED_TRACE ("row " + juce::String ((int) i));
        auto& auCon = tracker.getTrackCon (i).getPane().getAuCon();
        ASSERT_EQ (auCon.getNumLanes(), 6);
        // The number of children is checked apart from the number of lanes, since an old lane
        // could still be attached to the container without being listed.
        EXPECT_EQ (auCon.getNumChildComponents(), 6);
        ASSERT_NE (auCon.findLane (3), nullptr);
        EXPECT_EQ (auCon.findLane (3)->getControlId(), 11);
        EXPECT_TRUE (auCon.findLane (3)->isVisible()) << "the active tab stays shown";
        EXPECT_TRUE (auCon.isVisible());
        EXPECT_FALSE (auCon.findLane (2)->isVisible());
    }
    application->setTessarel (nullptr);
}

TEST_F (TessarelTest, SetPluginKeyFromThePreferencesAndTheHostsTestReply)
{
    ASSERT_TRUE (platform::getPaths().getPreferencesFolder().createDirectory());
    model::PreferencesStore::getInstance()->setValue ("general", "general", "pluginKeyValidated", "false");
    // The reply alone must not mark the key as validated; it counts only while a wizard is open.
    sendHostLine ("RE_TEST_PLUGIN_KEY|");
    EXPECT_EQ (model::PreferencesStore::getInstance()->getValue ("general", "general", "pluginKeyValidated"), "false")
        << "no wizard: the reply is ignored";

    editor->handleMessage ({ products::ITessarel::openPreferencesWindow, 0, {} });
    // Gives the editor the event that the preferences window reports, without going through its
    // button.
    editor->configWinEvent (products::ConfigWin::setPluginKey);
    auto* wizard = editor->getWizardManager().getWindow();
    ASSERT_NE (wizard, nullptr);
    EXPECT_EQ (wizard->getMode(), products::WizardWin::pluginKeyMode);
    EXPECT_EQ (wizard->getContentComponent(), &wizard->getKeyPage());

    // The same reply now has a wizard to go to: it switches to the results page with a success and
    // sets the flag in the preferences.
    sendHostLine ("RE_TEST_PLUGIN_KEY|");
    EXPECT_EQ (wizard->getContentComponent(), &wizard->getResultsPage());
    EXPECT_EQ (wizard->getResultsPage().getResultState(), products::WzPageTestResults::success);
    EXPECT_TRUE (model::PreferencesStore::getInstance()->getPluginKeyValidatedFlag());

    wizard->closeButtonPressed();
    EXPECT_EQ (editor->getWizardManager().getWindow(), nullptr);

    // A second way to the wizard, by command and without the preferences' event. Its window
    // carries the title for setting a key.
    editor->handleMessage ({ products::ITessarel::showPluginKeyWizard, 0, {} });
    ASSERT_NE (editor->getWizardManager().getWindow(), nullptr);
    EXPECT_EQ (editor->getWizardManager().getWindow()->getName(), "Set Plugin Key");
}

TEST_F (TessarelTest, AFinishedWizardLetsTheNextStartCompleteAtOnce)
{
    auto completions = 0;
    editor->startUp ([&] { ++completions; });
    auto* wizard = editor->getWizardManager().getWindow();
    ASSERT_NE (wizard, nullptr);
    // The finish event completes the waiting start and sets the flag, where closing the window
    // would do only the first.
    wizard->pageEvent (products::WizardPage::finish);
    EXPECT_EQ (completions, 1);
    EXPECT_TRUE (static_cast<bool> (editor->getProductState().getProperty (ids::welcomeWizardFinished)));

    // The flag reaches the next editor through the state file written here, so its start completes
    // during the call and brings the count to 2.
    editor.reset();
    editor = std::make_unique<Tessarel>();
    editor->startUp ([&] { ++completions; });
    EXPECT_EQ (completions, 2);
    EXPECT_EQ (editor->getWizardManager().getWindow(), nullptr);
}

} // namespace
} // namespace tsl::test
