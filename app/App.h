#pragma once

#include "app/AppState.h"
#include "comm/Comm.h"
#include "gui/PendingWindowEvents.h"
#include "gui/TsxLookAndFeel.h"
#include "model/settings/IniFile.h"
#include "platform/SingleInstance.h"
#include "products/AppBridge.h"
#include "products/ProductMgr.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace app
{

inline const juce::String welcomeText {
    "Welcome!\n\nSibelius is not running.\n\nTo use this tool, please open Sibelius and launch it from the Home > Plugins menu."
};

// The option that makes the program report the time of its first painted editor window and end.
inline constexpr const char* reportFirstPaintOption = "--report-first-paint";

// The process's application object: owns the long-lived services, runs only while a
// Sibelius window is open, and hands every later start of the program to the running
// instance.
// The message shown, before the program ends, when it cannot write in the folder that holds
// the mailbox, the single-instance socket and the state files.
inline juce::String cannotRunHereText (const juce::File& folder)
{
    return "Tessarel cannot write to the folder\n" + folder.getFullPathName()
         + "\n\nand cannot run there. Move Tessarel to a folder where you can write, or allow writing there.";
}

// The program's temp folder when Tessarel cannot write there (the folder cannot be created,
// a file cannot be made in it, or a state file in it cannot be replaced); empty when it can.
std::optional<juce::File> findUnwritableStateFolder();

class App final : public products::IAppTslBridge, public juce::JUCEApplication
{
public:
    App();
    ~App() override;

    const juce::String getApplicationName() override { return products::applicationName; }
    const juce::String getApplicationVersion() override { return products::applicationVersion; }

    // The single instance is ours (a Unix-domain socket that also delivers the command
    // line), not JUCE's, which on Linux never passes the command line on.
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override { quit(); }

    products::ITessarel* getTessarel() override;
    comm::Comm* getComm() override { return comm.get(); }

    bool hasStarted() const noexcept { return started; }

private:
    class HostAliveTimer final : public juce::Timer
    {
    public:
        void timerCallback() override;
    };

    void runWelcomeStep();
    void showPendingCrashAlert();
    // The name of the tool whose host plug-in is pluginName; empty when none is running.
    juce::String getToolName (const juce::String& pluginName) const;
    void showCannotRunHereAndQuit (const juce::File& folder);

    int welcomeAndQuit = 0;
    int showWelcome = 1;
    std::unique_ptr<HostAliveTimer> hostAliveTimer;
    model::StateIniFile stateFile;
    TsxLookAndFeel lookAndFeel;
    bool started = false;
    std::unique_ptr<AppState> appState;
    std::unique_ptr<comm::Comm> comm;
    std::unique_ptr<products::ProductMgr> productMgr;
    platform::SingleInstance singleInstance;
    std::unique_ptr<gui::PendingWindowEventsWatch> pendingWindowEvents;
};

} // namespace app
