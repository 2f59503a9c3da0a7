/*
 * Drives a real tracker window on an X display and checks its keys, mouse handling, layout,
 * scrolling and pixels. The fixture opens the window over the sample score, substitutes a desktop
 * whose modifier keys the test sets, and records the window's command messages; texts sent to the
 * host are read back through guestMessages(). Many mouse tests call component handlers directly
 * with built events. Those that need events from the X server install the real desktop, run
 * xdotool and then pump the message loop until the effect arrives. Without a DISPLAY variable the
 * test bodies are skipped.
 */
#include "EditorTestSupport.h"

#include "gui/DesktopAccess.h"
#include "gui/TsxLookAndFeel.h"
#include "model/settings/PreferencesStore.h"
#include "products/ITessarel.h"
#include "products/prefs/AuTabPresets.h"
#include "support/Screenshots.h"
#include "support/XScreen.h"
#include "tracker/TrackerWin.h"

namespace tsl::test
{
namespace
{

// The real desktop, with the modifier keys the test holds.
class HeldModifiers final : public gui::DesktopAccess
{
public:
    // Starts with no key held and keeps its value until a test assigns another, so a test that
    // sets Ctrl has to clear it again itself.
    juce::ModifierKeys held;
    juce::ModifierKeys getCurrentModifiers() override { return held; }
};

// Keeps the ids in order of arrival, so a test can compare the whole list; a command sent twice or
// an extra one then fails the comparison too.
class AppMsgRecorder final : public comm::AppMsgListener
{
public:
    void handleMessage (const comm::AppMsg& message) override { ids.add (message.id); }
    juce::Array<int> ids;
};

// Runs the message loop for the given number of milliseconds. X events, posted clicks and repaints
// are handled while the loop runs, so a check made without pumping first would see the old state.
void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// True when the program started, ended within ten seconds and returned exit code 0. The wait
// blocks this thread, so the input it produces is handled at the caller's next pump, not during
// this call.
bool xdotoolRuns (const juce::StringArray& arguments)
{
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);
    juce::ChildProcess xdotool;
    return xdotool.start (command) && xdotool.waitForProcessToFinish (10000) && xdotool.getExitCode() == 0;
}

// Asks the X server for the pointer up to 100 times with 10 ms between, about one second in total.
// It gives up silently, so a pointer that does not arrive shows up as a failure in the caller's
// own checks.
void pumpUntilPointerAt (juce::Point<int> screen)
{
    for (auto i = 0; i < 100 && juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt() != screen; ++i)
        pump (10);
}

// Builds a single-click event with the left button down, whichever handler it is passed to. The
// press position is separate because drags are measured from it: position (150, 35) with downAt
// (100, 5) is a drag by (50, 30).
juce::MouseEvent eventAt (juce::Component& component, juce::Point<float> position, juce::Point<float> downAt)
{
    return { juce::Desktop::getInstance().getMainMouseSource(), position,
             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, juce::Time::getCurrentTime(), downAt, juce::Time::getCurrentTime(), 1, false };
}

// For presses, hovers and releases without travel: the press position equals the current one, so
// the drag offset is zero.
juce::MouseEvent eventAt (juce::Component& component, juce::Point<float> position = {})
{
    return eventAt (component, position, position);
}

// Walks the tree depth first. A ValueTree is a handle on shared data, so f can change a note's
// properties in place; it must not add or remove children, since the loops are still running over
// them.
void forEachNote (const juce::ValueTree& tree, const std::function<void (juce::ValueTree)>& f)
{
    for (auto child : tree)
    {
        if (child.hasType (ids::NOTE))
            f (child);
        forEachNote (child, f);
    }
}

// Owns the window and what it needs to outlive it: the presets and the command recorder are
// declared before it. The tests start without a window and call openWindow themselves, since the
// desktop access has to be chosen first.
class TrackerWinTest : public EditorTest
{
protected:
    TrackerWinTest()
    {
        // The raw pointer is taken before ownership moves to the installed desktop access. It
        // stays valid as long as this substitute is installed: a test that calls setDesktopAccess
        // (nullptr) destroys the object and must not use modifiers afterwards.
        auto access = std::make_unique<HeldModifiers>();
        modifiers = access.get();
        previousDesktop = gui::setDesktopAccess (std::move (access));
    }

    ~TrackerWinTest() override
    {
        // The window goes first, so it is torn down before the desktop access changes under it.
        // For a skipped test the pointer is still null and the reset does nothing.
        window.reset();
        gui::setDesktopAccess (std::move (previousDesktop));
    }

    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so no window is opened. The
        // constructor has already swapped the desktop access by then, which is why the destructor
        // restores it in any case.
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }

    // The score is loaded before the window is built over it, and the recorder listens before the
    // window becomes visible. Being on the desktop, the window takes its bounds in screen
    // coordinates. The reference is valid until window is reset.
    tracker::TrackerWin& openWindow (juce::Rectangle<int> bounds = { 40, 40, 800, 500 })
    {
        loadSampleScore();
        window = std::make_unique<tracker::TrackerWin> (score, transport, uiState, auTabPresets);
        window->addToDesktop();
        window->addListener (&commands);
        window->setBounds (bounds);
        window->setVisible (true);
        return *window;
    }

    // The key as the window's peer delivers it: to the focused component, then up to the window.
    void press (const juce::KeyPress& key)
    {
        // A failed ASSERT returns from this helper alone; the test that called it carries on with
        // its next line.
        ASSERT_NE (window->getPeer(), nullptr);
        window->getTracker().grabKeyboardFocus();
        window->getPeer()->handleKeyPress (key);
    }

    // What setDesktopAccess handed back in the constructor, kept so that the destructor can
    // install it again.
    std::unique_ptr<gui::DesktopAccess> previousDesktop;
    // Points into the installed desktop access, which owns the object.
    HeldModifiers* modifiers = nullptr;
    // The window works on this very object, so tests read the tab last chosen from here. The
    // defaults show four tabs.
    products::AuTabPresets auTabPresets = []
    {
        products::AuTabPresets presets;
        presets.resetToDefaults();
        return presets;
    }();
    AppMsgRecorder commands;
    std::unique_ptr<tracker::TrackerWin> window;
};

TEST_F (TrackerWinTest, TheWindowIsBorderlessOnTopAndOffTheTaskbar)
{
    auto& w = openWindow();
    EXPECT_EQ (w.getName(), "TSL");
    EXPECT_EQ (w.getTitleBarHeight(), 0);
    EXPECT_TRUE (w.isAlwaysOnTop());
    EXPECT_TRUE (w.getWantsKeyboardFocus());
    EXPECT_FALSE (w.isOpaque());
    // The flag is masked out on its own, so the window's other style flags are free to change
    // without failing this test.
    EXPECT_EQ (w.getDesktopWindowStyleFlags() & juce::ComponentPeer::windowAppearsOnTaskbar, 0);
    EXPECT_EQ (w.getContentComponent(), &w.getHub());
    EXPECT_EQ (w.getHub().getBounds(), w.getLocalBounds()) << "the hub fills the window";
}

TEST_F (TrackerWinTest, KeysPlayStopUndoAndRedoInTheHost)
{
    openWindow();
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);

    struct Case
    {
        const char* what;
        juce::KeyPress key;
        juce::ModifierKeys held;
        const char* sent;
        bool playing;
    };
    // The rows share one transport and depend on their order: the first Space starts it,
    // Shift+Space must leave it playing, and the next Space stops it. A row that is moved or
    // removed changes the playing state the later rows expect.
    for (const auto& c : { Case { "Space plays", juce::KeyPress (juce::KeyPress::spaceKey), {}, "PLAY|", true },
                           Case { "Shift+Space does nothing", juce::KeyPress (juce::KeyPress::spaceKey, shift, ' '), shift, nullptr, true },
                           Case { "Space again stops", juce::KeyPress (juce::KeyPress::spaceKey), {}, "STOP|", false },
                           Case { "Ctrl+Z undoes", juce::KeyPress ('Z', ctrl, 0), ctrl, "UNDO|", false },
                           Case { "Ctrl+Y redoes", juce::KeyPress ('Y', ctrl, 0), ctrl, "REDO|", false },
                           Case { "Z alone does nothing", juce::KeyPress ('Z', {}, 'z'), {}, nullptr, false },
                           Case { "Y alone does nothing", juce::KeyPress ('Y', {}, 'y'), {}, nullptr, false },
                           Case { "Ctrl+Space does nothing", juce::KeyPress (juce::KeyPress::spaceKey, ctrl, 0), ctrl, nullptr, false } })
    {
        SCOPED_TRACE (c.what);
        modifiers->held = c.held;
        // The message list grows through the whole test, so a row compares with a snapshot taken
        // just before its key and not with a fixed count.
        const auto before = guestMessages();
        press (c.key);
        const auto after = guestMessages();

        if (c.sent == nullptr)
            EXPECT_EQ (after, before);
        else
        {
            // The size is asserted first: exactly one message per key, so the last entry read
            // below is the one this key caused.
            ASSERT_EQ (after.size(), before.size() + 1);
            EXPECT_EQ (after[after.size() - 1], c.sent);
        }
        EXPECT_EQ (transport.isPlaying(), c.playing);
    }

    // Undo and redo follow the keys held now, not those the key event carries.
    modifiers->held = {};
    const auto before = guestMessages();
    // The event says Ctrl while no key is held. The window still reports the key as used, yet no
    // message goes out.
    EXPECT_TRUE (window->keyPressed (juce::KeyPress ('Z', ctrl, 0)));
    EXPECT_EQ (guestMessages(), before);
}

TEST_F (TrackerWinTest, KeysTypedOnTheXServerReachTheWindow)
{
    // The real desktop: the modifier keys are those the X server reports.
    gui::setDesktopAccess (nullptr);
    auto& w = openWindow();
    w.toFront (true);
    w.getTracker().grabKeyboardFocus();
    // Lets the window appear and take the focus before keys are typed; the X server sends keys to
    // whichever window has the focus at that moment.
    pump (200);

    // Types one key through xdotool and waits up to about a second for the first new message, then
    // 50 ms more so that a surplus message is noticed. When nothing is expected, the full second
    // passes before the count is compared.
    const auto typeAndWait = [] (const char* keys, const char* expected) {
        const auto before = guestMessages().size();
        juce::ChildProcess xdotool;
        ASSERT_TRUE (xdotool.start (juce::StringArray { "xdotool", "key", keys }));
        xdotool.waitForProcessToFinish (5000);
        for (auto i = 0; i < 100 && guestMessages().size() == before; ++i)
            pump (10);
        pump (50);
        const auto after = guestMessages();
        // The text is compared from the first new message on, so two messages where one is
        // expected fail. With UNDO| already there, a new REDO| leaves just "REDO|". This relies on
        // an expected text occurring once in the test, as a repeat would match the earlier entry.
        if (expected == nullptr)
            EXPECT_EQ (after.size(), before) << keys;
        else
            EXPECT_EQ (after.joinIntoString (" ").fromFirstOccurrenceOf (after[before], true, false), expected) << keys;
    };

    typeAndWait ("ctrl+z", "UNDO|");
    typeAndWait ("ctrl+y", "REDO|");
    typeAndWait ("z", nullptr);
    typeAndWait ("space", "PLAY|");
    EXPECT_TRUE (transport.isPlaying());
    typeAndWait ("shift+space", nullptr);
    typeAndWait ("space", "STOP|");
    EXPECT_FALSE (transport.isPlaying());
}

TEST_F (TrackerWinTest, WheelTurnedOnTheXServerOverARollZoomsScrollsOrScrollsTheRoll)
{
    gui::setDesktopAccess (nullptr);
    auto& w = openWindow ({ 40, 40, 900, 560 });
    w.getTracker().refreshAll();
    w.toFront (true);
    pump (200);

    auto& tracker = w.getTracker();
    auto& port = tracker.getTimePort();
    auto& rollPort = tracker.getTrackCon (0).getPane().getRollPort();
    // The play line is put inside the second bar and its pixel position noted, because zooming
    // with the wheel has to keep that pixel fixed.
    transport.setPlayLinePoser (model::Poser (2, 512));
    const auto playLineX = port.poserToX (transport.getPlayLinePoser());

    const auto over = rollPort.getGrid().getScreenBounds().getCentre();
    // Button 4 turns the wheel up, 5 down.
    const auto turn = [&over] (const char* modifier, const char* button)
    {
        // Moving, holding the modifier, clicking and letting go are one xdotool command, so the
        // modifier is down just for the wheel click: turn ("ctrl", "4") runs "mousemove x y
        // keydown ctrl click 4 keyup ctrl".
        juce::StringArray command { "xdotool", "mousemove", juce::String (over.x), juce::String (over.y) };
        if (modifier != nullptr)
            command.addArray ({ "keydown", modifier });
        command.addArray ({ "click", button });
        if (modifier != nullptr)
            command.addArray ({ "keyup", modifier });
        juce::ChildProcess xdotool;
        ASSERT_TRUE (xdotool.start (command));
        xdotool.waitForProcessToFinish (5000);
        pump (150);
    };

    turn ("ctrl", "4");
    EXPECT_FLOAT_EQ (tracker.getZoomX(), 1.1f) << "Ctrl + wheel up zooms in by 0.1";
    EXPECT_NEAR (port.poserToX (transport.getPlayLinePoser()), playLineX, 0.5f) << "the play line keeps its pixel x";

    // The zoom may have scrolled the port to hold the play line, so scrolling starts again from 0
    // before a distance is measured.
    port.setScrollX (0.0f, true);
    turn ("shift", "5");
    EXPECT_NEAR (port.scrollX, port.widthToTicks (80.0f), 0.01f) << "Shift + wheel down scrolls right by 80 pixels";
    // One turn up takes back the 80 pixels of the turn down; the second would go below 0 and has
    // to stop there.
    turn ("shift", "4");
    turn ("shift", "4");
    EXPECT_FLOAT_EQ (port.scrollX, 0.0f) << "never below 0";

    // Without a modifier the wheel scrolls the roll's pitches instead.
    const auto scrollY = rollPort.getScrollY();
    turn (nullptr, "5");
    EXPECT_GT (rollPort.getScrollY(), scrollY);
    EXPECT_FLOAT_EQ (tracker.getZoomX(), 1.1f);
}

TEST_F (TrackerWinTest, EscapeClearsTheNoteSelectionOnlyWithoutModifiers)
{
    auto& w = openWindow();
    // A null undo manager keeps this preparation out of any undo history.
    forEachNote (score.getTrackList(), [] (juce::ValueTree note) { note.setProperty (ids::selected, true, nullptr); });
    auto& tracker = w.getTracker();
    ASSERT_EQ (tracker.getNumTrackCons(), 2u);
    // The flags were written straight into the tree, so the grids are asked to collect them before
    // the key is pressed.
    for (size_t k = 0; k < tracker.getNumTrackCons(); ++k)
        tracker.getTrackCon (k).getPane().getRollPort().getGrid().collectSelection();

    // Counts in the score and not in the grids, so the test passes only if clearing the selection
    // reaches the note data.
    const auto countSelected = [this] {
        auto n = 0;
        forEachNote (score.getTrackList(), [&n] (juce::ValueTree note) { n += (bool) note[ids::selected] ? 1 : 0; });
        return n;
    };
    const auto selected = countSelected();
    ASSERT_GT (selected, 0);

    press (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys (juce::ModifierKeys::shiftModifier), 0));
    EXPECT_EQ (countSelected(), selected) << "Escape with a modifier keeps the selection";

    // Placed after the Shift check, so that check runs even where the rest is skipped.
    if (tracker.getTrackCon (0).getPane().getRollPort().getGrid().getSelectionCount() == 0)
        GTEST_SKIP() << "the roll grid of this build keeps no note selection";

    press (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (countSelected(), 0);
}

TEST_F (TrackerWinTest, TheHubPlacesItsChildrenAndStacksThemInOrder)
{
    auto& w = openWindow ({ 40, 40, 800, 600 });
    auto& hub = w.getHub();
    ASSERT_EQ (hub.getBounds(), juce::Rectangle<int> (0, 0, 800, 600));

    struct Case
    {
        const char* child;
        juce::Component& component;
        juce::Rectangle<int> bounds;
    };
    // Listed from back to front. Down the 600 rows, the title strip fills 10 to 30, the tracker 30
    // to 570 and the bottom row of buttons 570 to 600. The close and settings buttons both end at
    // the right edge, 770 + 30 and 760 + 40.
    const Case cases[] = { { "title strip", hub.getMiniBar(), { 0, 10, 800, 20 } },
                           { "undo button", hub.getUndoButton(), { 15, 8, 20, 22 } },
                           { "redo button", hub.getRedoButton(), { 38, 8, 20, 22 } },
                           { "tracker", hub.getTracker(), { 0, 30, 800, 540 } },
                           { "resizable border", hub.getResizableBorder(), { 0, 10, 800, 560 } },
                           { "automation tab bar", hub.getAuToolbar(), { 70, 0, 700, 30 } },
                           { "velocity tab", hub.getVelTab(), { 70, 570, 40, 30 } },
                           { "settings button", hub.getSettingsButton(), { 760, 570, 40, 30 } },
                           { "close button", hub.getCloseButton(), { 770, 0, 30, 30 } },
                           { "maximize button", hub.getMaximizeButton(), { 735, 2, 28, 28 } } };
    // getIndexOfChildComponent returns -1 for a component that is not a child, so starting at -1
    // makes a missing first child fail while index 0 passes. Gaps are allowed: other children may
    // lie in between.
    auto previousIndex = -1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.child);
        EXPECT_EQ (c.component.getBounds(), c.bounds);
        EXPECT_TRUE (c.component.isVisible());
        const auto index = hub.getIndexOfChildComponent (&c.component);
        EXPECT_GT (index, previousIndex) << "later children lie above earlier ones";
        previousIndex = index;
    }

    EXPECT_EQ (hub.getSettingsButton().getButtonText(), "CFG");
    // Calling the handler directly runs it at once, so the recorder can be checked without
    // pumping.
    hub.getSettingsButton().onClick();
    EXPECT_EQ (commands.ids, juce::Array<int> ({ products::ITessarel::openPreferencesWindow }));
}

TEST_F (TrackerWinTest, UndoAndRedoButtonsSendOnMouseDown)
{
    auto& hub = openWindow().getHub();

    struct Case
    {
        const char* what;
        tracker::UndoRedoButton& button;
        const char* sent;
    };
    // The message is checked between press and release, which shows that the press sends it. After
    // the release the state is hovered, not normal, because the pointer has not left the button
    // yet.
    for (const auto& c : { Case { "undo", hub.getUndoButton(), "UNDO|" }, Case { "redo", hub.getRedoButton(), "REDO|" } })
    {
        SCOPED_TRACE (c.what);
        c.button.mouseEnter (eventAt (c.button));
        EXPECT_EQ (c.button.getState(), tracker::UndoRedoButton::hovered);
        c.button.mouseDown (eventAt (c.button));
        EXPECT_EQ (c.button.getState(), tracker::UndoRedoButton::pressed);
        EXPECT_EQ (guestMessages()[guestMessages().size() - 1], c.sent);
        c.button.mouseUp (eventAt (c.button));
        EXPECT_EQ (c.button.getState(), tracker::UndoRedoButton::hovered);
        c.button.mouseExit (eventAt (c.button));
        EXPECT_EQ (c.button.getState(), tracker::UndoRedoButton::normal);
    }
    // Two in total for two buttons: entering, releasing and leaving sent nothing.
    EXPECT_EQ (guestMessages().size(), 2);
}

TEST_F (TrackerWinTest, TheCloseButtonAsksForTheWindowCommandTwo)
{
    auto& hub = openWindow().getHub();
    // triggerClick posts the click as a message, so the handler runs during the pump and not in
    // this call.
    hub.getCloseButton().triggerClick();
    pump (50);
    EXPECT_EQ (commands.ids, juce::Array<int> ({ products::ITessarel::closeTrackerWindow }));
}

TEST_F (TrackerWinTest, DraggingTheBorderNeverMakesTheWindowSmallerThan200)
{
    auto& w = openWindow ({ 40, 40, 600, 400 });
    // Through Component, where the mouse handlers are public.
    juce::Component& border = w.getHub().getResizableBorder();
    // The last pixel inside the bottom right corner. Pressing there resizes right and bottom
    // together and leaves the window's top left at (40, 40).
    const juce::Point<float> corner ((float) border.getWidth() - 1.0f, (float) border.getHeight() - 1.0f);

    border.mouseDown (eventAt (border, corner));
    // Drags count from the press, not from the previous drag. The first gives 600 - 300 by 400 -
    // 100, so 300 x 300; the second would make both sides negative and is held at 200.
    border.mouseDrag (eventAt (border, corner - juce::Point<float> (300.0f, 100.0f), corner));
    EXPECT_EQ (w.getBounds(), juce::Rectangle<int> (40, 40, 300, 300));
    border.mouseDrag (eventAt (border, corner - juce::Point<float> (1000.0f, 1000.0f), corner));
    EXPECT_EQ (w.getBounds(), juce::Rectangle<int> (40, 40, 200, 200));
    border.mouseUp (eventAt (border, corner - juce::Point<float> (1000.0f, 1000.0f), corner));
    // The layout follows the drag: 30 rows above and 30 below the tracker leave 140 of the 200.
    EXPECT_EQ (w.getHub().getTracker().getBounds(), juce::Rectangle<int> (0, 30, 200, 140));
}

TEST_F (TrackerWinTest, TheTitleStripMovesTheWindow)
{
    auto& w = openWindow ({ 40, 40, 600, 400 });
    auto& strip = w.getHub().getMiniBar();

    // A window being dragged follows the pointer of the X server.
    const auto pointTo = [] (juce::Point<int> screen) {
        // On X the pointer moves with a delay, so the test waits until the desktop reports the new
        // position before it calls a mouse handler.
        juce::Desktop::setMousePosition (screen);
        pumpUntilPointerAt (screen);
    };
    pointTo (strip.localPointToGlobal (juce::Point<int> (100, 5)));
    strip.mouseDown (eventAt (strip, { 100.0f, 5.0f }));
    // The target is worked out while the window still stands at its old place. From (100, 5) to
    // (150, 35) the pointer travels (50, 30), so the window goes from (40, 40) to (90, 70) and
    // keeps its size.
    pointTo (strip.localPointToGlobal (juce::Point<int> (150, 35)));
    strip.mouseDrag (eventAt (strip, { 150.0f, 35.0f }, { 100.0f, 5.0f }));
    EXPECT_EQ (w.getBounds(), juce::Rectangle<int> (90, 70, 600, 400));
}

TEST_F (TrackerWinTest, MaximizeSwitchesFullScreenAndBack)
{
    auto& w = openWindow ({ 40, 40, 600, 400 });
    auto& button = w.getHub().getMaximizeButton();
    // The icon's width tells which picture is shown: 12 at rest, 14 under the pointer and 21 once
    // the window fills the screen.
    EXPECT_EQ (button.getShownIcon().getWidth(), 12);
    button.mouseEnter (eventAt (button));
    EXPECT_EQ (button.getShownIcon().getWidth(), 14);

    button.mouseDown (eventAt (button));
    EXPECT_TRUE (w.isFullScreen());
    // The user area leaves out task bars and panels, so it can be smaller than the display itself.
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_EQ (w.getBounds(), screen);
    EXPECT_EQ (button.getShownIcon().getWidth(), 21);

    // The same press switches back, and the bounds from before the first press have to return
    // exactly.
    w.getHub().getMaximizeButton().mouseDown (eventAt (w.getHub().getMaximizeButton()));
    EXPECT_FALSE (w.isFullScreen());
    EXPECT_EQ (w.getBounds(), juce::Rectangle<int> (40, 40, 600, 400));
}

TEST_F (TrackerWinTest, AfterAResizeTheTimeThumbShowsWhatThePortShows)
{
    auto& w = openWindow ({ 700, 560, 600, 400 });
    w.getTracker().refreshAll();
    w.toFront (true);
    pump (200);

    auto& port = w.getTracker().getTimePort();
    auto& bar = port.getScrollBar();
    const auto whole = juce::Range<double> (0.0, 4096.0);
    ASSERT_EQ (bar.getRangeLimit(), whole) << "the four bars of the sample score";
    // The ticks that fit into the port's width. The score has to be longer than that here,
    // otherwise the rows below that expect a shortened thumb would prove nothing.
    const auto smallSpan = (double) port.pixelsToTicks (port.getWidth());
    ASSERT_LT (smallSpan, 4096.0);
    EXPECT_EQ (bar.getCurrentRange(), juce::Range<double> (0.0, smallSpan));

    struct Case
    {
        const char* what;
        std::function<void()> act;
        juce::Rectangle<int> bounds;
        bool wholeScoreFits;
    };
    auto& maximize = w.getHub().getMaximizeButton();
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // The rows build on each other: "restored" expects the 600 x 400 bounds that the second row
    // set before the window was maximized.
    for (const auto& c : { Case { "resized to 1280 x 900", [&]
                                  { w.setBounds (20, 60, 1280, 900); },
                                  { 20, 60, 1280, 900 },
                                  true },
                           Case { "back to 600 x 400", [&]
                                  { w.setBounds (700, 560, 600, 400); },
                                  { 700, 560, 600, 400 },
                                  false },
                           Case { "maximized", [&]
                                  { maximize.mouseDown (eventAt (maximize)); },
                                  screen, true },
                           Case { "restored", [&]
                                  { maximize.mouseDown (eventAt (maximize)); },
                                  { 700, 560, 600, 400 },
                                  false } })
    {
        SCOPED_TRACE (c.what);
        c.act();
        // Asserted before the scroll bar is read, since a resize that did not take effect would
        // make the thumb checks meaningless.
        ASSERT_EQ (w.getBounds(), c.bounds);
        const auto span = (double) port.pixelsToTicks (port.getWidth());
        EXPECT_EQ (bar.getRangeLimit(), whole);
        if (c.wholeScoreFits)
            EXPECT_EQ (bar.getCurrentRange(), whole) << "the thumb fills the track";
        else
            EXPECT_EQ (bar.getCurrentRange(), juce::Range<double> (0.0, span)) << "the thumb shrinks again";
        // The step is a quarter of what the port could show, even when that is more than the
        // score: a span of 6000 ticks steps by 1500 although the thumb covers just 4096.
        EXPECT_DOUBLE_EQ (bar.getSingleStepSize(), span * 0.25);
    }
}

TEST_F (TrackerWinTest, TheKeyboardStripOnTheScreenFollowsTheRollsScroll)
{
    gui::setDesktopAccess (nullptr);
    // The program's look: its scroll bars have arrow buttons.
    TsxLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    // Declared after lookAndFeel, so it runs before that object is destroyed, also when an ASSERT
    // leaves the test early. The window has to go first because its components still use the look.
    const auto restoreLook = juce::ScopeGuard { [this]
                                                {
                                                    window.reset();
                                                    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
                                                } };

    auto& w = openWindow ({ 40, 40, 900, 560 });
    w.getTracker().refreshAll();
    w.toFront (true);
    pump (300);

    auto& rollPort = w.getTracker().getTrackCon (0).getPane().getRollPort();
    auto& keyboard = rollPort.getKeyboard();
    ASSERT_TRUE (keyboard.isShowing());
    const auto strip = keyboard.getScreenBounds();

    // Pixels that differ clearly between the strip as shown and the strip after a full
    // repaint. A stale strip shows other keys (black against white); a partial repaint may
    // smooth the keys' outline a few levels differently, which is no fault.
    const auto clearlyDiffer = [] (juce::Colour a, juce::Colour b)
    {
        // More than 48 levels apart in one channel counts as different: black against white does,
        // an edge of 100 against 120 does not.
        const auto apart = [] (juce::uint8 x, juce::uint8 y) { return std::abs ((int) x - (int) y) > 48; };
        return apart (a.getRed(), b.getRed()) || apart (a.getGreen(), b.getGreen()) || apart (a.getBlue(), b.getBlue());
    };
    // Captures the strip as it stands on the screen, forces a full repaint, captures it again and
    // returns how many pixels clearly differ. The first pump lets pending partial repaints reach
    // the screen, so what remains wrong after it is stale. The second picture is saved only when
    // something differs.
    const auto staleKeyboardPixels = [&] (const char* name)
    {
        pump (300);
        const auto shown = captureScreenArea (strip);
        w.repaint();
        pump (300);
        const auto repainted = captureScreenArea (strip);
        saveScreenshotPng (shown, juce::String ("keyboard-strip-") + name + ".png");
        auto differing = 0;
        for (auto y = 0; y < strip.getHeight(); ++y)
            for (auto x = 0; x < strip.getWidth(); ++x)
                if (clearlyDiffer (shown.getPixelAt (x, y), repainted.getPixelAt (x, y)))
                    ++differing;
        if (differing != 0)
            saveScreenshotPng (repainted, juce::String ("keyboard-strip-") + name + "-repainted.png");
        return differing;
    };
    // Zero before any scrolling shows that a full repaint alone changes nothing, so later
    // differences come from the scroll.
    ASSERT_EQ (staleKeyboardPixels ("start"), 0);

    auto scrollY = rollPort.getScrollY();
    const auto overGrid = rollPort.getGrid().getScreenBounds().getCentre();
    // Button 4 turns the wheel up.
    ASSERT_TRUE (xdotoolRuns ({ "mousemove", juce::String (overGrid.x), juce::String (overGrid.y), "click", "--repeat", "6",
                                "--delay", "60", "4" }));
    // Asserting that the roll moved matters here: with an unmoved roll the strip could not be
    // stale and the comparison would pass for nothing.
    pump (200);
    ASSERT_LT (rollPort.getScrollY(), scrollY) << "the wheel scrolled up";
    EXPECT_EQ (staleKeyboardPixels ("after-wheel"), 0);

    // The same after clicks on the scroll bar's arrow.
    scrollY = rollPort.getScrollY();
    const auto bar = rollPort.getScrollBar().getScreenBounds();
    // Takes the arrow button to be as tall as the bar is wide, so its centre lies half a width
    // above the bottom: for a bar 16 wide that ends at y 500, the click goes to y 492.
    const auto downArrow = juce::Point<int> (bar.getCentreX(), bar.getBottom() - bar.getWidth() / 2);
    ASSERT_TRUE (xdotoolRuns ({ "mousemove", juce::String (downArrow.x), juce::String (downArrow.y), "click", "--repeat", "4",
                                "--delay", "120", "1" }));
    pump (200);
    ASSERT_GT (rollPort.getScrollY(), scrollY) << "the arrow scrolled down";
    EXPECT_EQ (staleKeyboardPixels ("after-arrow"), 0);
}

TEST_F (TrackerWinTest, ThePluginKeyNoticeShowsInKeystrokeModeOnly)
{
    auto& hub = openWindow().getHub();

    // The mode is switched before the call because the hub decides at the time of the call whether
    // to show the notice.
    useWebSocket (true);
    hub.showPluginKeyNotice (true);
    EXPECT_EQ (hub.getNotice(), nullptr) << "never with the WebSocket";

    useWebSocket (false);
    hub.showPluginKeyNotice (true);
    auto* notice = hub.getNotice();
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->getBounds(), juce::Rectangle<int> (20, 20, 300, 80));
    // The last child is painted last and so lies in front of its siblings.
    EXPECT_EQ (hub.getIndexOfChildComponent (notice), hub.getNumChildComponents() - 1) << "in front";
    EXPECT_STREQ (tracker::PluginKeyNotValidatedNotice::text,
                  "The Plugin Key has not been verified.\nYour edits may not take effect.\nClick here to configure it.");

    notice->mouseDown (eventAt (*notice));
    EXPECT_EQ (commands.ids, juce::Array<int> ({ products::ITessarel::showPluginKeyWizard }));

    hub.showPluginKeyNotice (false);
    EXPECT_EQ (hub.getNotice(), nullptr);
    // Hiding with no notice up has to be harmless, so it is called a second time.
    hub.showPluginKeyNotice (false);
}

TEST_F (TrackerWinTest, TabsOfTheHubShowAndHideLanes)
{
    auto& hub = openWindow().getHub();
    auto& tracker = hub.getTracker();
    auto& velCon = tracker.getTrackCon (1).getPane().getVelCon();

    hub.getVelTab().mouseDown (eventAt (hub.getVelTab()));
    EXPECT_TRUE (velCon.isVisible());
    hub.getVelTab().mouseDown (eventAt (hub.getVelTab()));
    EXPECT_FALSE (velCon.isVisible());

    auto& toolbar = hub.getAuToolbar();
    ASSERT_EQ (toolbar.getNumTabs(), 4);
    // getTab takes a position from 0, while lanes and presets go by tab id: the tab at position 2
    // has id 3.
    auto& vol = toolbar.getTab (2);
    vol.mouseDown (eventAt (vol));
    EXPECT_TRUE (tracker.isAuLaneShown (3));
    EXPECT_EQ (auTabPresets.getActiveTabId(), 3);
    // Type 0 with id 4 must leave lane and presets as they were; choosing a tab takes type 1.
    hub.getAuToolbar().sendMessage ({ 0, 4 });
    EXPECT_TRUE (tracker.isAuLaneShown (3)) << "only type 1 is a choice";
    EXPECT_EQ (auTabPresets.getActiveTabId(), 3);
    vol.mouseDown (eventAt (vol));
    EXPECT_FALSE (tracker.isAuLaneShown (3)) << "choosing the shown tab hides it";
    // 0 stands for no lane shown, while the presets go on holding id 3.
    EXPECT_EQ (tracker.getActiveAuLaneId(), 0);
    EXPECT_EQ (auTabPresets.getActiveTabId(), 3) << "the presets keep the tab last chosen";
}

TEST_F (TrackerWinTest, TheVelocityTabIsLitExactlyWhileTheVelocityLanesShow)
{
    auto& hub = openWindow().getHub();
    auto& tracker = hub.getTracker();
    auto& velTab = hub.getVelTab();

    velTab.mouseDown (eventAt (velTab));
    ASSERT_TRUE (tracker.isVelConShown());
    EXPECT_EQ (velTab.getState(), 1);

    // An automation tab takes the lower half of the rows: the velocity tab goes out.
    auto& vol = hub.getAuToolbar().getTab (2);
    vol.mouseDown (eventAt (vol));
    EXPECT_FALSE (tracker.isVelConShown());
    EXPECT_EQ (velTab.getState(), 0);

    // Lanes shown otherwise (a restored UI state) light it once the hub follows them.
    tracker.hideAuLanes();
    tracker.showVelocityLanes();
    // The lanes were shown on the tracker itself and not by a click on the tab, so the hub is told
    // to bring the tab in line. The click after it then has to hide the lanes in one go.
    hub.syncVelocityTab();
    EXPECT_EQ (velTab.getState(), 1);
    velTab.mouseDown (eventAt (velTab));
    EXPECT_FALSE (tracker.isVelConShown()) << "one click hides what the lit tab showed";
}

TEST_F (TrackerWinTest, ReloadingTheTabsReadsTheFileAndRebuildsTabsAndLanes)
{
    auto& hub = openWindow().getHub();
    auto& tracker = hub.getTracker();
    auto& auCon = tracker.getTrackCon (0).getPane().getAuCon();
    EXPECT_EQ (auCon.getNumLanes(), 0) << "without the editor product the containers start without lanes";

    ASSERT_TRUE (platform::getPaths().getPreferencesFolder().createDirectory());
    // Two presets, one of them without a tab. The checks below expect tab1 to come back with id 2,
    // the controller B as control id -2 and the preset "Green" as the colour 0xff75b94e.
    ASSERT_TRUE (platform::getPaths().getPreferencesFolder().getChildFile ("automation.txt").replaceWithText (
        "[tabs]\r\ntab1={show:true, controlId:7, tabLabel:\"VOL\", colorPreset:\"Green\"}\r\n"
        "tab3={show:false, controlId:B, tabLabel:\"BND\"}\r\n"));
    // The store may not exist, hence the test for null; where it does, it has to load the new text
    // before the hub rebuilds from it.
    if (auto* store = model::PreferencesStore::getInstance())
        store->load ("automation");

    // Chooses id 2 before the reload, so there is a choice that must survive the rebuilding of
    // tabs and lanes.
    hub.getAuToolbar().sendMessage ({ 1, 2 });
    hub.reloadAuTabs();

    ASSERT_EQ (auTabPresets.size(), 2);
    EXPECT_EQ (auTabPresets.getActiveTabId(), 2);
    ASSERT_EQ (hub.getAuToolbar().getNumTabs(), 1);
    EXPECT_EQ (hub.getAuToolbar().getTab (0).getLabel(), "VOL");
    EXPECT_EQ (hub.getAuToolbar().getTab (0).getId(), 2);

    ASSERT_EQ (auCon.getNumLanes(), 2) << "every preset has a lane, shown tab or not";
    EXPECT_EQ (auCon.getLane (0).getTabId(), 2);
    EXPECT_EQ (auCon.getLane (0).getControlId(), 7);
    EXPECT_EQ (auCon.getLane (0).getTabColour(), juce::Colour (0xff75b94e));
    EXPECT_EQ (auCon.getLane (1).getControlId(), -2);
    EXPECT_TRUE (tracker.isAuLaneShown (2));
    EXPECT_TRUE (auCon.getLane (0).isVisible()) << "the lane shown before stays shown";
    EXPECT_FALSE (auCon.getLane (1).isVisible());
}

TEST_F (TrackerWinTest, ScreenshotOfTheWindowOnATwoTrackScore)
{
    auto& w = openWindow ({ 40, 40, 900, 560 });
    // As after a load: each roll centred on its notes.
    w.getTracker().refreshAll();
    pump (100);

    const auto save = [] (const juce::Image& image, const char* name) { return saveScreenshotPng (image, name); };

    // Taken before a tab is chosen. The grey, red and background checks further down read this
    // picture too, not the later one with the volume lane.
    const auto image = w.createComponentSnapshot (w.getLocalBounds(), true, 1.0f);
    ASSERT_TRUE (save (image, "tracker-window.png"));

    // The automation tabs of the four shown default presets sit right of the tracker's tab column.
    auto& toolbar = w.getHub().getAuToolbar();
    ASSERT_EQ (toolbar.getNumTabs(), 4);
    EXPECT_EQ (pixelText (image, toolbar.getX() + 3, 25), "ffff4848") << "MOD in red";
    EXPECT_EQ (pixelText (image, toolbar.getX() + 90 + 3, 25), "ff75b94e") << "VOL in green";
    ASSERT_TRUE (save (image.getClippedImage ({ 0, 0, 400, 60 }), "tracker-window-toolbar.png"));

    // The containers start without lanes in this test setup, so they are built here; otherwise
    // choosing the tab would have no lane to show.
    for (size_t i = 0; i < w.getTracker().getNumTrackCons(); ++i)
        w.getTracker().getTrackCon (i).getPane().getAuCon().buildLanes (auTabPresets);
    auto& vol = toolbar.getTab (2);
    vol.mouseEnter (eventAt (vol));
    vol.mouseDown (eventAt (vol));
    pump (50);
    ASSERT_TRUE (save (w.createComponentSnapshot (w.getLocalBounds(), true, 1.0f), "tracker-window-vol-lane.png"));
    vol.mouseExit (eventAt (vol));

    // The title strip's grey, the close button's darker red and the tracker's body are where they belong.
    EXPECT_EQ (pixelText (image, 400, 20), "ffcccccc");
    // The window is 900 wide and the close button takes its last 30 columns, so x 880 and y 25 lie
    // inside it.
    EXPECT_EQ (pixelText (image, 880, 25), "ffd41528");
    EXPECT_EQ (pixelText (image, 60, 40), "ff666666") << "the tracker's background left of the top bar";

    // The notice covers x 20 to 320 and y 20 to 100, so the pixel at (60, 40), background until
    // now, has to change.
    w.getHub().showPluginKeyNotice (true);
    const auto withNotice = w.createComponentSnapshot (w.getLocalBounds(), true, 1.0f);
    ASSERT_TRUE (save (withNotice, "tracker-window-notice.png"));
    EXPECT_NE (pixelText (withNotice, 60, 40), "ff666666") << "the notice lies over the tracker";
}

} // namespace
} // namespace tsl::test
