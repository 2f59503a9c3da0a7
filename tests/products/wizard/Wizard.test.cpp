/*
 * Runs the setup wizard through its manager, by clicking the buttons of its pages. In keystroke
 * mode the path goes from the welcome page to the key page, the page before the test, the test
 * strip and the results; in the other mode it ends after the welcome page. Manager events and
 * completion callbacks go into one log, so their order can be compared as a string. The plugin key
 * test runs on a timer, shortened here, and sends its request through the guest's outbox file; the
 * host's answer is played by calling the manager directly.
 */
#include "products/wizard/WizardTestSupport.h"

#include "products/wizard/PluginKeySettings.h"
#include "products/wizard/WizardManager.h"

#include <vector>

namespace tsl::test
{
namespace
{

class RecordingWizardListener final : public products::WizardManager::Listener
{
public:
    explicit RecordingWizardListener (juce::StringArray& eventLog) : log (eventLog) {}
    void wizardManagerEvent (int event) override { log.add ("manager " + juce::String (event)); }

private:
    juce::StringArray& log;
};

class WizardTest : public WizardTestBase
{
protected:
    // Shortens the tick for every wizard this manager opens, so that a full failing test takes a
    // fraction of a second.
    WizardTest() { manager.setKeyTestTickIntervalMs (tickMs); }

    // Needs an open wizard. The reference is good only until the wizard is closed or replaced, so
    // tests fetch it again after such steps.
    products::WizardWin& window()
    {
        auto* win = manager.getWindow();
        EXPECT_NE (win, nullptr);
        return *win;
    }

    // Checks for a window first, because a finished wizard leaves none, and this is also polled
    // while messages are running.
    bool shows (juce::Component& page) { return manager.getWindow() != nullptr && window().getContentComponent() == &page; }

    void startKeystrokeWizardOnTheKeyPage()
    {
        useConnectionMode (1);
        manager.showWizard (products::WizardWin::firstRunMode, [this] { log.add ("completion"); });
        click (window().getWelcomePage().getContinueButton());
        ASSERT_TRUE (shows (window().getKeyPage()));
    }

    // Goes straight to the picker, so the window needs no keyboard focus.
    void pickKey (const juce::KeyPress& key) { window().getKeyPage().getKeyPickerPanel().getPicker().keyPressed (key); }

    // Reads the file afresh on each call, so it can be polled until a message turns up.
    static juce::String guestOutbox() { return comm::getGuestOutboxFile().loadFileAsString(); }

    static constexpr int tickMs = 30;

    // The order of these members matters: the listener refers to the log, and the manager uses the
    // listener and the state. Being last, the manager is built after them and destroyed before
    // them.
    juce::StringArray log;
    RecordingWizardListener listener { log };
    juce::ValueTree stateTree { "TSL_STATE" };
    products::WizardManager manager { products::TslState (stateTree), listener };
};

TEST_F (WizardTest, OverSibeliusConnectContinueFinishesTheWizardWithoutTheKeyPages)
{
    useConnectionMode (2);
    manager.showWizard (products::WizardWin::firstRunMode, [this] { log.add ("completion"); });

    auto& win = window();
    EXPECT_EQ (win.getName(), products::getAppTitle() + " | Welcome!");
    EXPECT_TRUE (shows (win.getWelcomePage()));
    EXPECT_EQ (win.getBounds().getWidth(), 600);
    EXPECT_EQ (win.getBounds().getHeight(), 400);
    EXPECT_TRUE (win.isAlwaysOnTop());
    EXPECT_TRUE (win.getWelcomePage().getBodyText().contains ("File > Preferences > Input Devices."));

    click (win.getWelcomePage().getContinueButton());

    EXPECT_EQ (manager.getWindow(), nullptr);
    // A ValueTree handle shares its data, so a new TslState on the same tree sees what the manager
    // wrote.
    EXPECT_TRUE (products::TslState (stateTree).isWelcomeWizardFinished());
    EXPECT_EQ (log.joinIntoString (", "), "manager 1, completion");
}

TEST_F (WizardTest, CloseOnTheWelcomePageCompletesAndThenAsksToQuit)
{
    useConnectionMode (1);
    manager.showWizard (products::WizardWin::firstRunMode, [this] { log.add ("completion"); });
    EXPECT_TRUE (window().getWelcomePage().getBodyText().contains ("File > Preferences > Keyboard shortcuts"));

    click (window().getWelcomePage().getCloseButton());

    EXPECT_EQ (manager.getWindow(), nullptr);
    // Event 0 comes only after the completion has run. Leaving this way does not mark the wizard
    // as finished, unlike Continue or Finish.
    EXPECT_EQ (log.joinIntoString (", "), "manager 1, completion, manager 0");
    EXPECT_FALSE (products::TslState (stateTree).isWelcomeWizardFinished());
}

TEST_F (WizardTest, NextNeedsAKeyThenStoresItAndShowsThePreTestPage)
{
    // Starts as validated, so that the reset to "false" on storing a new key can be seen.
    model::PreferencesStore::getInstance()->setValue ("general", "general", "pluginKeyValidated", "true");
    startKeystrokeWizardOnTheKeyPage();
    auto& keyPage = window().getKeyPage();
    EXPECT_EQ (keyPage.getTitle(), "Confirm the Plugin Key");
    EXPECT_EQ (keyPage.getKeyPickerPanel().getKeyName(), "");

    click (keyPage.getNextButton());
    // The alert does not have to be there as soon as the click returns, so the message loop runs
    // until it appears.
    ASSERT_TRUE (pumpUntil ([] { return findAlert() != nullptr; }));
    EXPECT_EQ (findAlert()->getDescription(), products::getAppTitle() + ". Please, specify a short-cut key before proceeding.");
    EXPECT_TRUE (shows (keyPage));
    EXPECT_EQ (setting ("pluginKeyValidated"), "true") << "nothing is stored without a key";

    pickKey (juce::KeyPress (juce::KeyPress::F8Key));
    click (keyPage.getNextButton());

    EXPECT_TRUE (shows (window().getPreKeyTestPage()));
    EXPECT_EQ (setting ("pluginKey"), "F8");
    EXPECT_EQ (setting ("pluginKeyValidated"), "false");
    // Storing a key resets the validated state in the file and in the cached flag, and passes the
    // key on to the link as a key code.
    EXPECT_FALSE (model::PreferencesStore::getInstance()->getPluginKeyValidatedFlag());
    EXPECT_EQ (link->getPluginKeyCode(), 119);

    // Back: the key page again, the key reloaded from the settings file.
    model::PreferencesStore::getInstance()->setValue ("general", "general", "pluginKey", "F9");
    // The stored key was changed to F9 behind the page's back. Showing F9 instead of the F8 picked
    // earlier proves that the page reads the settings again.
    click (window().getPreKeyTestPage().getBackButton());
    EXPECT_TRUE (shows (keyPage));
    EXPECT_EQ (keyPage.getKeyPickerPanel().getKeyName(), "F9");
    EXPECT_TRUE (keyPage.isConfirming());
}

TEST_F (WizardTest, WithoutAReplyTheTestFailsAfterItsSixthTickAndALateReplyStillSucceeds)
{
    startKeystrokeWizardOnTheKeyPage();
    pickKey (juce::KeyPress (juce::KeyPress::F8Key));
    click (window().getKeyPage().getNextButton());

    const auto before = window().getBounds();
    const auto startedAt = juce::Time::getMillisecondCounter();
    click (window().getPreKeyTestPage().getTestButton());

    auto& testPage = window().getTestCampPage();
    EXPECT_TRUE (shows (testPage));
    // The window shrinks to a strip 100 high along its old lower edge. A window from 200 to 600,
    // for example, becomes one from 500 to 600.
    EXPECT_EQ (window().getBounds(), juce::Rectangle<int> (before.getX(), before.getBottom() - 100, 600, 100));
    EXPECT_EQ (testPage.getStatusText(), "Trying to reach Sibelius...");
    EXPECT_FALSE (testPage.getTryAgainButton().isVisible());
    // Checked right after the click, before the test pumps messages to let the timer run.
    EXPECT_FALSE (guestOutbox().contains ("TEST_PLUGIN_KEY")) << "the request leaves on the second tick";

    ASSERT_TRUE (pumpUntil ([this] { return shows (window().getResultsPage()); }));
    const auto took = juce::Time::getMillisecondCounter() - startedAt;
    // Six ticks of 30 ms make 180 ms, less 10 ms for timer tolerance. There is only a lower limit,
    // because a busy machine may take longer.
    EXPECT_GE (took, static_cast<juce::uint32> (6 * tickMs - 10)) << "gave up after " << took << " ms";
    EXPECT_TRUE (guestOutbox().contains ("G1:TEST_PLUGIN_KEY|\r\n")) << guestOutbox();
    EXPECT_EQ (testPage.getTestState(), products::WzPageTestCamp::failed);

    auto& results = window().getResultsPage();
    EXPECT_EQ (results.getResultState(), products::WzPageTestResults::failure);
    EXPECT_EQ (results.getTitle(), "Could not connect TSL to Sibelius");
    EXPECT_TRUE (results.getBodyText().endsWith ("   or visit https://www.quorvane.com/support"));
    EXPECT_EQ (window().getBounds().getHeight(), 400);
    EXPECT_EQ (setting ("pluginKeyValidated"), "false");

    // The host answers late.
    manager.pluginKeyTestSucceeded();
    EXPECT_EQ (results.getResultState(), products::WzPageTestResults::success);
    EXPECT_EQ (results.getTitle(), "Success!");
    EXPECT_EQ (setting ("pluginKeyValidated"), "true");

    click (results.getFinishButton());
    EXPECT_EQ (manager.getWindow(), nullptr);
    EXPECT_TRUE (products::TslState (stateTree).isWelcomeWizardFinished());
    EXPECT_EQ (log.joinIntoString (", "), "manager 1, completion");
}

TEST_F (WizardTest, TheTestTicksOnceASecondUnlessToldOtherwise)
{
    // A manager of its own, because the fixture's has the shortened tick.
    products::WizardManager plainManager (products::TslState (stateTree), listener);
    useConnectionMode (1);
    plainManager.showWizard (products::WizardWin::pluginKeyMode, {});
    auto& testPage = plainManager.getWindow()->getTestCampPage();
    testPage.startTest();
    EXPECT_EQ (testPage.getAnimationTimer().getTimerInterval(), 1000);
}

TEST_F (WizardTest, CloseDuringTheTestShowsTheFailureAtOnceAndGoBackReturnsToTheKeyPage)
{
    startKeystrokeWizardOnTheKeyPage();
    pickKey (juce::KeyPress (juce::KeyPress::F8Key));
    click (window().getKeyPage().getNextButton());
    click (window().getPreKeyTestPage().getTestButton());

    // Closing the strip does not wait for the remaining ticks; the failure is shown within the
    // click.
    click (window().getTestCampPage().getCloseButton());
    EXPECT_TRUE (shows (window().getResultsPage()));
    EXPECT_EQ (window().getResultsPage().getResultState(), products::WzPageTestResults::failure);

    click (window().getResultsPage().getGoBackButton());
    EXPECT_TRUE (shows (window().getKeyPage()));
    EXPECT_EQ (window().getKeyPage().getKeyPickerPanel().getKeyName(), "F8");

    // The running test still sends its request.
    ASSERT_TRUE (pumpUntil ([] { return guestOutbox().contains ("TEST_PLUGIN_KEY|"); }));
}

TEST_F (WizardTest, PluginKeyModeOpensOnTheKeyPageAndRunsNoCompletion)
{
    useConnectionMode (1);
    manager.showWizard (products::WizardWin::pluginKeyMode, {});
    EXPECT_EQ (window().getName(), "Set Plugin Key");
    EXPECT_TRUE (shows (window().getKeyPage()));
    EXPECT_EQ (window().getKeyPage().getTitle(), "Set the Plugin Key");

    click (window().getKeyPage().getCloseButton());
    EXPECT_EQ (manager.getWindow(), nullptr);
    // The manager reports the end of the wizard in this mode too, and an empty completion is
    // simply skipped.
    EXPECT_EQ (log.joinIntoString (", "), "manager 1");
}

TEST_F (WizardTest, AReplacedWizardsCompletionRunsWhenTheNewOneEndsBeforeItsOwn)
{
    useConnectionMode (1);
    manager.showWizard (products::WizardWin::firstRunMode, [this] { log.add ("first"); });
    auto* firstWindow = manager.getWindow();
    manager.showWizard (products::WizardWin::pluginKeyMode, {});
    EXPECT_NE (manager.getWindow(), firstWindow);
    manager.showWizard (products::WizardWin::firstRunMode, [this] { log.add ("third"); });
    // Two wizards have been replaced and each reported event 1, but the first one's completion is
    // kept for later.
    EXPECT_EQ (log.joinIntoString (", "), "manager 1, manager 1") << "replacing runs no completion yet";

    window().closeButtonPressed();
    EXPECT_EQ (manager.getWindow(), nullptr);
    // The third event 1 comes from closing the last wizard. The waiting completions then run,
    // oldest first; the second wizard had none to add.
    EXPECT_EQ (log.joinIntoString (", "), "manager 1, manager 1, manager 1, first, third");

    // Each completion runs once.
    manager.showWizard (products::WizardWin::pluginKeyMode, {});
    window().closeButtonPressed();
    EXPECT_EQ (log.joinIntoString (", "), "manager 1, manager 1, manager 1, first, third, manager 1");
}

TEST_F (WizardTest, AReplyWithoutAWizardChangesNothing)
{
    // Stores "false" beforehand, so that a wrongly accepted reply would show up as "true".
    model::PreferencesStore::getInstance()->setValue ("general", "general", "pluginKeyValidated", "false");
    manager.pluginKeyTestSucceeded();
    EXPECT_EQ (setting ("pluginKeyValidated"), "false");
}

TEST_F (WizardTest, EveryPageLooksFinished)
{
    // One screenshot: its file name, the connection mode, and the steps that lead from the welcome
    // page, where each wizard opens, to the page wanted.
    struct Shot
    {
        const char* name;
        int connectionMode;
        std::function<void (products::WizardWin&)> steps;
    };

    const std::vector<Shot> shots {
        { "wizard-1-welcome-keystroke", 1, [] (products::WizardWin&) {} },
        { "wizard-1-welcome-sibelius-connect", 2, [] (products::WizardWin&) {} },
        { "wizard-2-key-page", 1, [] (products::WizardWin& win) { click (win.getWelcomePage().getContinueButton()); } },
        { "wizard-2-key-page-f8", 1, [this] (products::WizardWin& win)
          {
              click (win.getWelcomePage().getContinueButton());
              pickKey (juce::KeyPress (juce::KeyPress::F8Key));
          } },
        { "wizard-2-key-page-error", 1, [this] (products::WizardWin& win)
          {
              click (win.getWelcomePage().getContinueButton());
              pickKey (juce::KeyPress (juce::KeyPress::F8Key, juce::ModifierKeys::ctrlModifier, 0));
          } },
        { "wizard-3-pre-test", 1, [this] (products::WizardWin& win)
          {
              click (win.getWelcomePage().getContinueButton());
              pickKey (juce::KeyPress (juce::KeyPress::F8Key));
              click (win.getKeyPage().getNextButton());
          } },
        { "wizard-4-test-strip", 1, [this] (products::WizardWin& win)
          {
              click (win.getWelcomePage().getContinueButton());
              pickKey (juce::KeyPress (juce::KeyPress::F8Key));
              click (win.getKeyPage().getNextButton());
              // With a tick of one minute the timer stays out of the way, and three calls to
              // animate() bring the strip to a fixed state. The interval is set before the click
              // that starts the test.
              manager.getWindow()->getTestCampPage().setTickIntervalMs (60000);
              click (win.getPreKeyTestPage().getTestButton());
              for (auto i = 0; i < 3; ++i)
                  win.getTestCampPage().animate();
          } },
        { "wizard-5-results-failure", 1, [this] (products::WizardWin& win)
          {
              click (win.getWelcomePage().getContinueButton());
              pickKey (juce::KeyPress (juce::KeyPress::F8Key));
              click (win.getKeyPage().getNextButton());
              click (win.getPreKeyTestPage().getTestButton());
              // Close leads to the failure page at once, without waiting for the sixth tick.
              click (win.getTestCampPage().getCloseButton());
          } },
        { "wizard-5-results-success", 1, [this] (products::WizardWin& win)
          {
              click (win.getWelcomePage().getContinueButton());
              pickKey (juce::KeyPress (juce::KeyPress::F8Key));
              click (win.getKeyPage().getNextButton());
              click (win.getPreKeyTestPage().getTestButton());
              manager.pluginKeyTestSucceeded();
          } },
    };

    for (const auto& shot : shots)
    {
        SCOPED_TRACE (shot.name);
        useConnectionMode (shot.connectionMode);
        // The wizard of the previous shot is still open and is replaced here, so every shot starts
        // on a new welcome page.
        manager.showWizard (products::WizardWin::firstRunMode, {});
        shot.steps (window());
        pump (50);

        // The page is looked up after the steps, since they decide which one is showing.
        auto& win = window();
        auto* page = win.getContentComponent();
        ASSERT_NE (page, nullptr);
        EXPECT_EQ (page->getBounds(), win.getLocalBounds()) << "the page fills the window";
        const auto file = saveScreenshot (win, shot.name);
        EXPECT_TRUE (file.existsAsFile());

        // No child sticks out of its page, and no two buttons overlap.
        juce::Array<juce::Rectangle<int>> buttons;
        for (auto* child : page->getChildren())
        {
            // Hidden children are left out: a page may hold buttons that it shows only in some
            // states, such as Try Again on the test strip.
            if (! child->isVisible())
                continue;
            EXPECT_TRUE (page->getLocalBounds().contains (child->getBounds())) << child->getBounds().toString();
            if (dynamic_cast<juce::Button*> (child) != nullptr)
            {
                // Each button is compared only with those already collected, so every pair is
                // checked once. Buttons that merely touch do not intersect.
                for (const auto& other : buttons)
                    EXPECT_FALSE (other.intersects (child->getBounds())) << other.toString();
                buttons.add (child->getBounds());
            }
        }
    }
}

} // namespace
} // namespace tsl::test
