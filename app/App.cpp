/*
 * Builds the long-lived services in the constructor and connects them through callbacks;
 * initialise() then decides what this process does. It ends early when the state folder cannot be
 * written or another instance takes the command line, and goes to the welcome step when the
 * installer started it or no host window is open. Otherwise it becomes the working instance: a
 * timer watches the host window and the host's outbox is processed. That last path alone sets
 * started, and shutdown() saves the state only when it is set.
 */
#include "app/App.h"

#include "app/SibeliusConnectInvoker.h"
#include "comm/DebugConsole.h"
#include "comm/HostTrigger.h"
#include "comm/HostWindow.h"
#include "gui/Cursors.h"
#include "gui/Fonts.h"
#include "model/settings/PreferencesStore.h"
#include "model/settings/UiStateStore.h"
#include "model/utils/TextFiles.h"
#include "platform/CrashHandler.h"
#include "platform/DesktopOpen.h"
#include "platform/Paths.h"
#include "model/Score.h"
#include "products/ITessarel.h"
#include "tracker/TrackerWin.h"

#include <chrono>
#include <iostream>

namespace app
{

App::App()
{
    // The font files are read while the display and the state are set up.
    gui::startFindingInstalledTypefaces();

    // Created here but started only at the end of initialise(), so shutdown() can stop it on every
    // path without a null check.
    hostAliveTimer = std::make_unique<HostAliveTimer>();

    appState = std::make_unique<AppState>();
    // Must come before the tree is handed to Comm: a load replaces the tree, and a copy taken
    // earlier would stay with the old one.
    appState->load();

    productMgr = std::make_unique<products::ProductMgr>();
    comm = std::make_unique<comm::Comm> (appState->getTree(), *productMgr);
    // The editor is looked up at each call instead of being stored, so the link gets null while
    // there is no editor.
    comm->setEditorLocator ([this]() -> comm::IEditorProduct* { return getTessarel(); });
    comm->setHostTrigger (std::make_unique<comm::HostTrigger> (*comm, [this]() -> juce::String
                                                               {
                                                                   auto* editor = getTessarel();
                                                                   return editor != nullptr ? editor->getScore().fileName : juce::String();
                                                               }));
    comm::SessionTimings connectTimings;
    connectTimings.replyTimeout = std::chrono::seconds (readSibeliusConnectReplyTimeoutSeconds());
    // The invoker keeps a reference to the state as its token store. appState is declared before
    // comm, which takes over the invoker, so the state is destroyed after it.
    auto invoker = std::make_unique<SibeliusConnectInvoker> (*appState, readSibeliusConnectPort(), connectTimings);
    invoker->setToolNames ([this] (const juce::String& pluginName) { return getToolName (pluginName); });
    invoker->setLog ([] (const juce::String& line)
                     {
                         comm::debug::Console::getInstance().getGuestCommLog().addLine (line);
                         // Also where a developer running the program sees it.
                         std::cerr << line << std::endl;
                     });
    comm->setPluginInvoker (std::move (invoker));
    comm->setGuestCommLog ([] (const juce::String& line)
                           { comm::debug::Console::getInstance().getGuestCommLog().addLine (line); });

    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    platform::installCrashHandler();
}

App::~App()
{
    // A start that hands over to the running instance ends before the search does.
    gui::finishFindingInstalledTypefaces();
    // JUCE holds only a pointer to the default look-and-feel, and lookAndFeel is a member that
    // dies with this object.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

juce::String App::getToolName (const juce::String& pluginName) const
{
    // "TSL_" followed by the product's identifier.
    const auto id = pluginName.startsWith ("TSL_") ? pluginName.substring (4) : juce::String();
    // Covers both a name without the prefix and the bare "TSL_". For "TSL_abc" the search goes on
    // with "abc".
    if (id.isEmpty())
        return {};

    // The identifier is compared with the product's own getId(), not with the registry code;
    // entries for which no product is found are skipped.
    for (const auto& entry : products::getProductRegistry())
        if (const auto* product = productMgr->findProduct (entry.code); product != nullptr && product->getId() == id)
            return product->getName();

    return {};
}

products::ITessarel* App::getTessarel()
{
    // Null both when there is no such product and when it does not implement ITessarel, so callers
    // must check.
    return dynamic_cast<products::ITessarel*> (productMgr->getProduct ("TSL"));
}

std::optional<juce::File> findUnwritableStateFolder()
{
    const auto folder = platform::getPaths().getTempFolder();

    if (! folder.isDirectory() && ! folder.createDirectory())
        return folder;

    // Making and deleting a real file tests the folder itself. The name is one not yet in use, so
    // no existing file is touched, and a probe that cannot be deleted counts as a failure too.
    const auto probe = folder.getNonexistentChildFile (".write-probe", ".tmp", false);
    if (! probe.create().wasOk() || ! probe.deleteFile())
        return folder;

    // A missing state file is fine, since the probe has shown that files can be made here. A
    // folder of that name or a read-only file is not.
    for (const auto* name : { "AppState.xml", "uiState.xml" })
        if (const auto file = folder.getChildFile (name); file.exists() && (file.isDirectory() || ! file.hasWriteAccess()))
            return folder;

    return std::nullopt;
}

void App::initialise (const juce::String& commandLine)
{
    // Without the folder there is no single-instance socket and no state: a second start
    // could not hand over, and two programs would handle the same host lines.
    if (const auto folder = findUnwritableStateFolder())
    {
        showCannotRunHereAndQuit (*folder);
        return;
    }

    const auto instance = singleInstance.start (commandLine, [this] (const juce::String& laterCommandLine)
                                                { anotherInstanceStarted (laterCommandLine); });
    if (instance == platform::SingleInstance::Outcome::handedOver)
    {
        // Another instance runs and has the command line: end without doing anything.
        quit();
        // started is still false, so shutdown() does not write this process's copy of the state
        // over the running instance's. Returning here also keeps a second start away from the
        // clean-up below, which could remove temporary files the other instance is still writing.
        return;
    }

    pendingWindowEvents = std::make_unique<gui::PendingWindowEventsWatch>();

    // For measuring the start-up: the time of the editor window's first paint (steady
    // clock) goes to the standard output, and the program ends.
    if (juce::StringArray::fromTokens (commandLine, true).contains (reportFirstPaintOption))
        tracker::TrackerWin::setAfterNextPaint ([]
                                                {
                                                    const auto now = std::chrono::steady_clock::now().time_since_epoch();
                                                    // A point on the steady clock, not a duration: the
                                                    // start-up time is the difference from a reading of
                                                    // the same clock taken at launch.
                                                    std::cout << "first paint at " << std::chrono::duration_cast<std::chrono::microseconds> (now).count()
                                                              << " us" << std::endl;
                                                    quit();
                                                });

    // Temporary files of a process that was killed while writing.
    utils::removeLeftoverTempFiles (platform::getPaths().getTempFolder());
    utils::removeLeftoverTempFiles (platform::getPaths().getPreferencesFolder());
    utils::removeLeftoverTempFiles (platform::getPaths().getAppTempFolder());

    showPendingCrashAlert();

    if (commandLine.containsIgnoreCase ("--from-installer"))
    {
        // An installer run installs the host plug-ins and ends without showing the welcome.
        showWelcome = 0;
        welcomeAndQuit = 1;
    }
    else
    {
        showWelcome = 1;
        welcomeAndQuit = comm::findHostWindow().has_value() ? 0 : 1;
    }

    if (welcomeAndQuit != 0)
    {
        // Posted so that the step runs from the message loop, after initialise() has returned.
        juce::MessageManager::callAsync ([this] { runWelcomeStep(); });
        return;
    }

    started = true;
    // Not started on the welcome path: with no host window the first tick would end the program
    // after a second, with the welcome still on screen.
    hostAliveTimer->startTimer (1000);
    comm->readHostVersion();
    comm->processHostOutbox();
}

void App::runWelcomeStep()
{
    juce::StringArray codes;
    for (const auto& entry : products::getProductRegistry())
        if (entry.code != "TSL")
            codes.add (entry.code);
    // Added after the loop has left it out, so it comes last whatever its place in the registry.
    codes.add ("TSL");
    productMgr->installHostPlugins (codes);

    if (showWelcome == 0)
    {
        quit();
        return;
    }

    // The program ends once the welcome has been read: quitting at once would close the
    // box before anyone could see it.
    auto options = juce::MessageBoxOptions()
                       .withIconType (juce::MessageBoxIconType::InfoIcon)
                       .withTitle (products::applicationName)
                       .withMessage (welcomeText)
                       .withButton ("OK");
    juce::AlertWindow::showAsync (options, [] (int) { quit(); });
}

void App::showCannotRunHereAndQuit (const juce::File& folder)
{
    comm::debug::Console::getInstance().writeLine ("Cannot write to " + folder.getFullPathName() + ": ending");

    auto options = juce::MessageBoxOptions()
                       .withIconType (juce::MessageBoxIconType::WarningIcon)
                       .withTitle (products::applicationName)
                       .withMessage (cannotRunHereText (folder))
                       .withButton ("OK");
    // The box does not block: initialise() returns and the message loop runs until the user closes
    // it. With started still false, shutdown() then attempts no save in this folder.
    juce::AlertWindow::showAsync (options, [] (int) { quit(); });
}

void App::showPendingCrashAlert()
{
    const auto alert = platform::takePendingCrashAlert();
    if (alert.isEmpty())
        return;

    auto options = juce::MessageBoxOptions()
                       .withIconType (juce::MessageBoxIconType::WarningIcon)
                       .withTitle (platform::crashAlertTitle)
                       .withMessage (alert)
                       .withButton (platform::crashAlertOpenLogButton)
                       .withButton (platform::crashAlertCloseButton);
    juce::AlertWindow::showAsync (options, [] (int result)
                                  {
                                      // 1 is the first button added, the one for the log; it opens
                                      // the folder that holds the dump. Any other result just
                                      // closes the box.
                                      if (result == 1)
                                          platform::openInDesktop (platform::getCrashDumpFile().getParentDirectory());
                                  });
}

void App::shutdown()
{
    // Also reached after the early exits, where the timer never ran and pendingWindowEvents may be
    // null; both calls are harmless then.
    hostAliveTimer->stopTimer();
    singleInstance.stop();
    pendingWindowEvents.reset();

    if (started)
    {
        appState->save();
        // Has to precede the deletions below, which remove this store.
        model::UiStateStore::getInstance()->save();
    }

    gui::Cursors::getInstance();
    gui::Cursors::deleteInstance();
    model::PreferencesStore::getInstance();
    model::PreferencesStore::deleteInstance();
    model::UiStateStore::getInstance();
    model::UiStateStore::deleteInstance();
}

void App::anotherInstanceStarted (const juce::String&)
{
    // The later command line is not used: the start itself is the signal to look in the outbox
    // again.
    if (comm != nullptr)
        comm->processHostOutbox();
}

void App::HostAliveTimer::timerCallback()
{
    // Ends the program at the first tick that finds no host window, up to about a second after it
    // closed. The quit leads to shutdown(), so the state is still saved.
    if (! comm::findHostWindow().has_value())
        if (auto* application = juce::JUCEApplicationBase::getInstance())
            application->systemRequestedQuit();
}

} // namespace app
