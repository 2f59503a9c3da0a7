#pragma once

#include "products/TslState.h"
#include "products/wizard/WizardPages.h"

#include <functional>
#include <memory>
#include <vector>

namespace products
{

// The connection set-up wizard's window: one page at a time, 600 x 400 (a 100-pixel strip
// while the plug-in key is tested).
class WizardWin final : public juce::DocumentWindow,
                        public WizardPage::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // 0: closed (set up later or done); 1: the user wants to quit; 2: the window is
        // being destroyed.
        virtual void wizardEvent (int event) = 0;
    };

    static constexpr int firstRunMode = 1;
    static constexpr int pluginKeyMode = 2;

    WizardWin (TslState state, Listener& manager);
    // Reports 2 while the pages still exist.
    ~WizardWin() override;

    void setMode (int newMode) noexcept { mode = newMode; }
    int getMode() const noexcept { return mode; }

    void setKeyTestTickIntervalMs (int intervalMs) { testCampPage.setTickIntervalMs (intervalMs); }

    // The content becomes the page, which keeps its owner (this window).
    void showPage (WizardPage& page);

    void pageEvent (int event) override;
    void closeButtonPressed() override;

    WzPageWelcome& getWelcomePage() noexcept { return welcomePage; }
    WzPageSetPluginKey& getKeyPage() noexcept { return keyPage; }
    WzPagePreKeyTest& getPreKeyTestPage() noexcept { return preKeyTestPage; }
    WzPageTestCamp& getTestCampPage() noexcept { return testCampPage; }
    WzPageTestResults& getResultsPage() noexcept { return resultsPage; }

    static int getConnectionMode();

private:
    void showKeyPage();

    WzPageWelcome welcomePage;
    WzPageSetPluginKey keyPage;
    WzPagePreKeyTest preKeyTestPage;
    WzPageTestCamp testCampPage;
    WzPageTestResults resultsPage;
    Listener& listener;
    int mode = pluginKeyMode;
    TslState tslState;
};

//==============================================================================
// Owns the set-up wizard's window (at most one) for the editor product.
class WizardManager final : public WizardWin::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // 0: the application should quit; 1: the wizard window is gone.
        virtual void wizardManagerEvent (int event) = 0;
    };

    WizardManager (TslState state, Listener& managerListener);
    ~WizardManager() override;

    // Shows a new wizard in a mode (1 first run, 2 the plug-in key only), replacing one
    // that is open. The completion runs when the wizard is closed; a completion of a
    // replaced wizard still runs then, before this one.
    void showWizard (int mode, std::function<void()> completion);

    // The host answered the key test: the open wizard's test succeeds.
    void pluginKeyTestSucceeded();

    void wizardEvent (int event) override;

    WizardWin* getWindow() const noexcept { return window.get(); }

    // The tick of the key test (a second by default), for windows shown from now on.
    void setKeyTestTickIntervalMs (int intervalMs) noexcept { keyTestTickIntervalMs = intervalMs; }

private:
    void closeWindowAndComplete();

    std::unique_ptr<WizardWin> window;
    TslState tslState;
    Listener* listener;
    std::vector<std::function<void()>> completions;
    int keyTestTickIntervalMs = gui::Animation::intervalMs;
};

} // namespace products
