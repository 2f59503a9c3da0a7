/*
 * Runs the set-up wizard: the window turns page events into page changes and passes closing or
 * quitting on to the manager, which owns it. Closing destroys the window first and then runs the
 * waiting completions, and a quit request reaches the manager's listener after those. The window's
 * destructor reports back as well, so the listener hears of each window that goes, replaced ones
 * included, until the manager itself is destroyed.
 */
#include "products/wizard/WizardManager.h"

#include "comm/Comm.h"
#include "products/AppBridge.h"
#include "products/wizard/PluginKeySettings.h"

namespace products
{

namespace
{
const juce::Colour backgroundColour { 0xFFF0F0F0 };
constexpr int testStripHeight = 100;

juce::String welcomeTitle()
{
    return products::getAppTitle() + " | Welcome!";
}
} // namespace

// welcomePage is declared before tslState and so copies state before it is moved from; keep that
// order of members.
WizardWin::WizardWin (TslState state, Listener& manager)
    : juce::DocumentWindow (welcomeTitle(), backgroundColour, juce::DocumentWindow::closeButton, true)
    , welcomePage (*this, state, getConnectionMode())
    , keyPage (*this)
    , preKeyTestPage (*this)
    , testCampPage (*this)
    , resultsPage (*this)
    , listener (manager)
    , tslState (std::move (state))
{
    setUsingNativeTitleBar (true);
    setSize (WizardPage::pageWidth, WizardPage::pageHeight);
}

WizardWin::~WizardWin()
{
    listener.wizardEvent (2);
    // The pages are members and not owned as content, so they are detached here, before they are
    // destroyed and the base class destructor runs.
    clearContentComponent();
}

int WizardWin::getConnectionMode()
{
    auto* comm = products::getComm();
    return comm != nullptr ? comm->getConnectionMode() : 1;
}

void WizardWin::showPage (WizardPage& page)
{
    // With false the window keeps its size; the event handlers resize it where a page needs it.
    setContentNonOwned (&page, false);
}

void WizardWin::closeButtonPressed()
{
    listener.wizardEvent (0);
}

void WizardWin::showKeyPage()
{
    keyPage.setConfirm (mode == firstRunMode);
    // Drops a key that was pressed but never stored and shows the saved one again.
    keyPage.getKeyPickerPanel().reloadKeyName();
    showPage (keyPage);

    if (keyPage.isShowing())
        keyPage.grabKeyboardFocus();
}

// The manager destroys this window inside wizardEvent 0 and 1, so those cases must not touch a
// member after the call.
void WizardWin::pageEvent (int event)
{
    switch (event)
    {
        case WizardPage::closeLater:
            listener.wizardEvent (0);
            break;
        case WizardPage::quitApplication:
            listener.wizardEvent (1);
            break;
        case WizardPage::showKeyPage:
        case WizardPage::backToKeyPage:
        // From the results the user goes back to the key, the one thing to change before
        // testing again.
        case WizardPage::goBack:
            showKeyPage();
            break;
        case WizardPage::keyStored:
            showPage (preKeyTestPage);
            break;
        case WizardPage::startKeyTest:
        {
            showPage (testCampPage);
            const auto bounds = getBounds();
            // Shrinks the window upwards from a fixed bottom edge: at y 200 and height 400 the
            // bottom is 600, so the strip sits at y 500.
            setBounds (bounds.getX(), bounds.getBottom() - testStripHeight, bounds.getWidth(), testStripHeight);
            repaint();
            testCampPage.startTest();
            break;
        }
        case WizardPage::showResults:
            centreWithSize (WizardPage::pageWidth, WizardPage::pageHeight);
            repaint();
            // The event carries no result; it is read from the setting, which the test clears at
            // its start and sets on success.
            resultsPage.setResultState (products::pref::general::isPluginKeyValidated() ? WzPageTestResults::success
                                                                               : WzPageTestResults::failure);
            resultsPage.repaint();
            showPage (resultsPage);
            break;
        case WizardPage::finish:
            tslState.setWelcomeWizardFinished();
            listener.wizardEvent (0);
            break;
        default:
            break;
    }
}

//==============================================================================
WizardManager::WizardManager (TslState state, Listener& managerListener)
    : tslState (std::move (state))
    , listener (&managerListener)
{
}

WizardManager::~WizardManager()
{
    // The owner is going away too: it hears nothing more.
    listener = nullptr;
    // The window still reports event 2 from its destructor, and the null listener makes
    // wizardEvent drop it.
    window.reset();
}

void WizardManager::showWizard (int mode, std::function<void()> completion)
{
    if (completion)
        completions.push_back (std::move (completion));

    auto newWindow = std::make_unique<WizardWin> (tslState, *this);
    newWindow->setKeyTestTickIntervalMs (keyTestTickIntervalMs);
    // The new window is in place before the old one is destroyed, so a listener told of the old
    // one's end already finds the new one through getWindow().
    std::swap (window, newWindow);
    newWindow.reset();

    window->setMode (mode);

    if (mode == WizardWin::pluginKeyMode)
    {
        window->setName ("Set Plugin Key");
        window->showPage (window->getKeyPage());
    }
    else
    {
        window->setName (welcomeTitle());
        window->showPage (window->getWelcomePage());
    }

    window->addToDesktop();
    window->centreWithSize (WizardPage::pageWidth, WizardPage::pageHeight);
    window->setVisible (true);
    window->setAlwaysOnTop (true);
}

void WizardManager::pluginKeyTestSucceeded()
{
    if (window != nullptr)
        window->getTestCampPage().testSucceeded();
}

void WizardManager::closeWindowAndComplete()
{
    // A completion may open another wizard. Taking the list and destroying the window first keeps
    // that new window alive and its completion waiting for its own close.
    auto pending = std::move (completions);
    completions.clear();
    window.reset();

    for (auto& completion : pending)
        completion();
}

void WizardManager::wizardEvent (int event)
{
    switch (event)
    {
        case 0:
            closeWindowAndComplete();
            break;
        case 1:
            closeWindowAndComplete();
            if (listener != nullptr)
                listener->wizardManagerEvent (0);
            break;
        case 2:
            if (listener != nullptr)
                listener->wizardManagerEvent (1);
            break;
        default:
            break;
    }
}

} // namespace products
