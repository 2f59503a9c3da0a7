#pragma once

#include "comm/AppMsg.h"
#include "model/Score.h"
#include "model/Transport.h"
#include "model/settings/IniFile.h"
#include "products/ITessarel.h"
#include "products/Product.h"
#include "products/prefs/AuTabPresets.h"
#include "products/prefs/ConfigWin.h"
#include "products/wizard/WizardManager.h"
#include "tracker/TrackerWin.h"

#include <memory>

// The MIDI editor product: the score model and transport the host fills, the editor's
// state trees and its window.
class Tessarel final : public products::Product,
                       public products::ConfigWin::Listener,
                       public products::WizardManager::Listener,
                       public products::ITessarel,
                       public comm::AppMsgListener
{
public:
    // Loads the product state from "tsl-state.xml"; track styles start as the defaults.
    Tessarel();
    // Saves the product state and the UI state, then closes the windows.
    ~Tessarel() override;

    juce::String getCode() const override { return "TSL"; }
    juce::String getId() const override { return "Tessarel"; }
    juce::String getName() const override { return "Tessarel"; }

    // The editor's host plug-in text, carried compressed.
    juce::String getHostPluginSource() const override;
    // A 200 x 200 PNG.
    juce::MemoryBlock getLogoPng() const override;

    // Loads the automation tab presets, hands the plug-in key to the host link, loads
    // "uiState.xml", then completes at once
    // when the welcome wizard has been finished before, otherwise after it.
    void startUp (std::function<void()> completion) override;

    // Only "USER_TRIGGER" is taken, as application message 1.
    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;

    // comm::IEditorProduct
    void handleAppMessage (const comm::AppMsg& message) override;
    void syncTransport (bool syncPlayStatus) override;
    bool isTransportPlaying() const override { return transport.isPlaying(); }

    // ITessarel; also the window commands the tracker window sends.
    void handleMessage (const comm::AppMsg& message) override;
    void awaitHostMessage() override;
    model::Score& getScore() override { return score; }
    model::Transport& getTransport() override { return transport; }
    juce::ValueTree getUiState() override { return uiState; }
    juce::ValueTree getPreferences() override { return preferences; }
    juce::ValueTree getTrackStyles() override { return trackStyles; }
    products::AuTabPresets& getAuTabPresets() override { return auTabPresets; }
    model::PreferencesStore* getPreferencesStore() override;
    model::StateIniFile& getStateIniFile() override { return stateIniFile; }
    void bringTrackerToFront() override;

    juce::ValueTree getProductState() const { return productState; }

    // ConfigWin::Listener: 0 shows the plug-in key wizard, 1 closes the preferences, 2
    // (saved) lets the editor window reload its automation tabs.
    void configWinEvent (int event) override;
    std::unique_ptr<products::AutomationPrefsPanel> createAutomationPrefsPanel() override;
    // WizardManager::Listener: 0 asks the application to quit, 1 the wizard is gone.
    void wizardManagerEvent (int event) override;

    products::WizardManager& getWizardManager() noexcept { return wizardManager; }
    products::ConfigWin* getPreferencesWindow() const noexcept { return preferencesWindow.get(); }

    // Replaces an open preferences window by a new one, centred at 600 x 660; the editor
    // window stops being always on top meanwhile.
    void openPreferences();
    // Deletes the preferences window; the editor window is always on top again.
    void closePreferences();

    // The window exists only while the editor is open.
    tracker::TrackerWin* getTrackerWindow() const noexcept { return trackerWindow.get(); }

    void openTracker();
    // The first open's bounds: 600 x 400 with the top-left corner at the mouse, moved inside
    // the user area of the mouse's display (none when empty).
    static juce::Rectangle<int> boundsAtMouse (juce::Point<int> mouse, juce::Rectangle<int> userArea);
    // Keeps the window's state in "windowState" of the UI state, then deletes the window.
    void closeTracker();
    // The tracker window leaves the top while the preferences window is open, and comes back
    // when it closes.
    void setTrackerAlwaysOnTop (bool onTop);
    // The window's plug-in key notice shows while the key is not validated.
    void refreshPluginKeyNotice();

    static constexpr int defaultWindowWidth = 600;
    static constexpr int defaultWindowHeight = 400;

private:
    // False when the text could not be read; the score then stays as it was and the error
    // goes to the debug console.
    bool loadScoreText (const juce::String& text, int mode);
    void openScore (const juce::String& scoreText);
    void showReloadedScore();
    void refreshHitPoints (const juce::String& text);
    void openHitPoint (const juce::String& text);
    void restoreTempoNodes (const juce::String& payload);

    model::Transport transport;
    juce::ValueTree productState;
    model::Score score;
    juce::ValueTree uiState;
    juce::ValueTree preferences;
    products::AuTabPresets auTabPresets;
    juce::ValueTree trackStyles;
    model::StateIniFile stateIniFile;
    products::WizardManager wizardManager { products::TslState (productState), *this };
    std::unique_ptr<products::ConfigWin> preferencesWindow;

    std::unique_ptr<tracker::TrackerWin> trackerWindow;
};

// Marks the welcome wizard as finished in a "TSL_STATE" tree.
void setWelcomeWizardFinished (juce::ValueTree productState);
