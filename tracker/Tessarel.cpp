/*
 * Runs the editor product: it owns the score, transport, UI state and windows, and reacts to
 * messages that change them. Host messages arrive in handleAppMessage, where score texts go
 * through loadScoreText into the one shared score, and the tracker window is refreshed only if the
 * load succeeded. Requests from the product's own windows arrive in handleMessage, configWinEvent
 * and wizardManagerEvent. The tracker window may be absent at any time, so code that reaches for
 * it checks for null first. Saved UI state has to be loaded in startUp before a tracker is opened,
 * because openTracker reads the window placement from it.
 */
#include "tracker/Tessarel.h"

#include "comm/Comm.h"
#include "comm/DebugConsole.h"
#include "comm/HostScoreLoader.h"
#include "comm/MailboxFiles.h"
#include "comm/StructuredTextReader.h"
#include "gui/DesktopAccess.h"
#include "model/Exception.h"
#include "model/Identifiers.h"
#include "model/IntText.h"
#include "model/TrackStyles.h"
#include "model/TrackerState.h"
#include "model/settings/NamedValueTree.h"
#include "model/settings/PreferencesStore.h"
#include "model/utils/LenientText.h"
#include "products/AppBridge.h"
#include "products/ProductRegistry.h"
#include "products/prefs/PreferenceSections.h"
#include "products/wizard/PluginKeySettings.h"
#include "tracker/tempo/TempoEdits.h"

#include <TslBinaryData.h>

namespace
{
// The lambda defers construction, so registering the product does not itself create one.
const products::ProductRegistration registration { "TSL", [] { return std::make_unique<Tessarel>(); } };

const juce::String productStateFileName { "tsl-state.xml" };
} // namespace

// Copies of a juce::ValueTree share their data, so writing to this by-value argument changes the
// caller's tree. The null undo manager keeps the change out of any undo history.
void setWelcomeWizardFinished (juce::ValueTree productState)
{
    productState.setProperty (ids::welcomeWizardFinished, true, nullptr);
}

//==============================================================================
Tessarel::Tessarel()
    : productState (ids::TSL_STATE)
    , score (juce::ValueTree (ids::SCORE))
    , uiState (ids::UISTATE)
    , preferences (ids::PREFERENCES)
    , trackStyles (ids::TRACKSTYLES)
{
    // Only the product state is read here; the UI state stays at its bare root until startUp loads
    // it.
    loadStateXml (productState, productStateFileName);
    trackStyles::resetToDefaults (trackStyles);
}

// Both states are written before anything is torn down. The tracker window, built on the score,
// transport and UI state, is destroyed explicitly while those members still exist.
Tessarel::~Tessarel()
{
    saveStateXml (productState, productStateFileName);
    model::saveUiStateXml (uiState);
    transport.clearPlayLineQueue();
    trackerWindow.reset();
}

juce::String Tessarel::getHostPluginSource() const
{
    return decompressEmbedded ({ TslBinaryData::TSL_plg_gz, TslBinaryData::TSL_plg_gzSize });
}

juce::MemoryBlock Tessarel::getLogoPng() const
{
    return { TslBinaryData::TessarelLogo_png, (size_t) TslBinaryData::TessarelLogo_pngSize };
}

// Calls completion at once when the welcome wizard was finished earlier; otherwise completion is
// handed to the wizard manager. Presets, plug-in key and UI state are set up before either path,
// so they are ready for whatever completion starts.
void Tessarel::startUp (std::function<void()> completion)
{
    products::loadAuTabPresets (auTabPresets, getPreferencesStore());

    if (auto* comm = products::getComm())
        comm->setPluginKey (products::pref::general::getPluginKey());

    products::pref::general::isPluginKeyValidated();

    model::loadUiStateXml (uiState);

    if (products::TslState (productState).isWelcomeWizardFinished())
        completion();
    else
        wizardManager.showWizard (products::WizardWin::firstRunMode, std::move (completion));
}

void Tessarel::processHostMessageStr (juce::StringRef methodId, juce::StringRef payload)
{
    // Wrapped as an AppMsg so that a trigger from the host takes the same path as an open message.
    // Other method ids are ignored.
    if (juce::String (methodId) == "USER_TRIGGER")
        handleAppMessage ({ comm::appMsgIds::userTrigger, 0, juce::String (payload) });
}

model::PreferencesStore* Tessarel::getPreferencesStore()
{
    return model::PreferencesStore::getInstance();
}

//==============================================================================
void Tessarel::handleAppMessage (const comm::AppMsg& message)
{
    switch (message.id)
    {
        case comm::appMsgIds::userTrigger:
        case comm::appMsgIds::open:
            openScore (message.payload);
            break;
        case comm::appMsgIds::startComm:
            if (auto* comm = products::getComm())
                comm->resetMailbox();
            break;
        case comm::appMsgIds::startAutomConsume:
            if (auto* comm = products::getComm())
                comm->startAutoConsume();
            break;
        case comm::appMsgIds::stopAutomConsume:
            if (auto* comm = products::getComm())
                comm->stopAutoConsume();
            break;
        // This case and refresh differ only in the mode given to the loader. A failed load skips
        // showReloadedScore, so the window is not rebuilt for it.
        case comm::appMsgIds::reExpandRegion:
            if (loadScoreText (message.payload, HostScoreLoader::regionUpdate))
                showReloadedScore();
            break;
        case comm::appMsgIds::refresh:
            if (loadScoreText (message.payload, HostScoreLoader::refresh))
                showReloadedScore();
            break;
        case comm::appMsgIds::rePlayLinePos:
            syncTransport (true);
            break;
        case comm::appMsgIds::tempoRefresh:
            refreshHitPoints (message.payload);
            break;
        case comm::appMsgIds::reAddHitPoint:
            openHitPoint (message.payload);
            break;
        case comm::appMsgIds::reTestPluginKey:
            wizardManager.pluginKeyTestSucceeded();
            break;
        case comm::appMsgIds::reRestoreHostNode:
            restoreTempoNodes (message.payload);
            break;
        default:
            break;
    }
}

// Returns false after writing the loader's error to the debug console, so callers need only decide
// whether to go on. The mode is passed through to the loader and appears in the message.
bool Tessarel::loadScoreText (const juce::String& text, int mode)
{
    StructuredTextReader reader (text);
    HostScoreLoader loader (reader, score);

    if (loader.load (mode, transport, trackStyles))
        return true;

    comm::debug::Console::getInstance().writeLine ("Score text (mode " + juce::String (mode)
                                                    + ") dropped, the open score is kept: " + loader.getLastError());
    return false;
}

void Tessarel::openScore (const juce::String& scoreText)
{
    // Empty text is a request to close the tracker, not a score to load; the score and transport
    // stay as they are.
    if (scoreText.isEmpty())
    {
        trackerWindow.reset();
        return;
    }

    // The transport is synchronised before the load, so it has followed the host's play state even
    // if the score text is then dropped.
    syncTransport (true);
    if (! loadScoreText (scoreText, HostScoreLoader::fullLoad))
        return;

    // Must follow the load, since the start of the active region comes from the score just read.
    transport.setPlayFromPoser (score.getActiveRegion().start);
    // Does nothing when a window is already open, which is why showReloadedScore still follows: it
    // brings an existing window up to date, and needs a window to work on.
    openTracker();
    showReloadedScore();
}

void Tessarel::showReloadedScore()
{
    // A load builds the track rows anew: they show their notes and the lanes chosen before.
    if (trackerWindow == nullptr)
        return;

    auto& tracker = trackerWindow->getTracker();
    tracker.refreshAll();
    tracker.restoreLanes();
    trackerWindow->getHub().syncVelocityTab();
}

void Tessarel::refreshHitPoints (const juce::String& text)
{
    // Emptied first, so that the hit points in the text replace the old ones instead of adding to
    // them.
    score.getHitPointList().removeAllChildren (nullptr);

    try
    {
        StructuredTextReader reader (text);
        HostScoreLoader (reader, score).loadHitPoints();
    }
    catch (const model::Exception&)
    {
        // The hit points read before the error stay.
    }
}

void Tessarel::restoreTempoNodes (const juce::String& payload)
{
    try
    {
        restoreTempoHostNode (score, *this, payload);
    }
    catch (const model::Exception& e)
    {
        // The points put before the error stay; the rest of the payload is dropped.
        comm::debug::Console::getInstance().writeLine ("RE_RESTORE_HOST_NODE abandoned: " + e.getMessage());
    }
}

void Tessarel::openHitPoint (const juce::String& text)
{
    // An id that matches no hit point is ignored.
    if (auto hitPoint = model::findHitPointById (score.getHitPointList(), utils::parseIntLikeAtoi (text)))
        hitPoint->setOpen (true);
}

//==============================================================================
void Tessarel::syncTransport (bool syncPlayStatus)
{
    juce::StringArray lines;
    lines.addLines (utils::loadFileAsTextLeniently (comm::getPlayStateFile()));
    if (lines.isEmpty())
        return;

    auto fields = juce::StringArray::fromTokens (lines[0], ";", {});
    // Padding makes the four indexed reads below valid on a short line; a missing time then reads
    // as 0. It has to be finished before playFlag is bound, because adding to the array can move
    // its strings.
    while (fields.size() < 4)
        fields.add ({});

    const auto& playFlag = fields[0];
    const auto position = juce::StringArray::fromTokens (fields[1], ",", {});
    if (position.size() != 2)
        return;

    transport.updatePlayLinePos (position[0].getIntValue(), position[1].getIntValue());
    transport.setTimeMillis (fields[3].getIntValue());

    // A meter that is not two parts leaves "playLineMeter" as it was.
    if (juce::StringArray::fromTokens (fields[2], "/", {}).size() == 2)
        transport.setPlayLineMeter (model::Meter::fromString (fields[2]));

    if (! syncPlayStatus)
        return;

    // Acts only when the flag differs from the transport's state, so repeated messages do not
    // restart playback. A flag other than "T" or "F" leaves playback alone.
    if (playFlag == "T" && ! transport.isPlaying())
        transport.play();
    else if (playFlag == "F" && transport.isPlaying())
        transport.stop();
}

void Tessarel::awaitHostMessage()
{
    if (auto* comm = products::getComm())
        comm->startAutoConsumeNextMessage();
}

//==============================================================================
void Tessarel::handleMessage (const comm::AppMsg& message)
{
    switch (message.id)
    {
        case closeTrackerWindow:
            if (trackerWindow != nullptr)
                closeTracker();
            break;
        case showPluginKeyWizard:
            wizardManager.showWizard (products::WizardWin::pluginKeyMode, {});
            break;
        case openPreferencesWindow:
            openPreferences();
            break;
        case closePreferencesWindow:
            closePreferences();
            break;
        default:
            break;
    }
}

void Tessarel::openPreferences()
{
    // Any earlier preferences window is destroyed before its replacement is built, so two never
    // exist together.
    preferencesWindow.reset();
    preferencesWindow = std::make_unique<products::ConfigWin> (*this);
    preferencesWindow->addToDesktop();
    preferencesWindow->centreWithSize (products::ConfigWin::windowWidth, products::ConfigWin::windowHeight);

    // Keeps the tracker from covering the preferences; closePreferences gives it back its place on
    // top.
    setTrackerAlwaysOnTop (false);

    preferencesWindow->addListener (this);
    preferencesWindow->setVisible (true);
}

void Tessarel::closePreferences()
{
    preferencesWindow.reset();
    setTrackerAlwaysOnTop (true);
}

void Tessarel::configWinEvent (int event)
{
    switch (event)
    {
        case products::ConfigWin::setPluginKey:
            wizardManager.showWizard (products::WizardWin::pluginKeyMode, {});
            break;
        case products::ConfigWin::closeRequested:
            closePreferences();
            break;
        // The hub is told to reload its tabs because the presets changed while the tracker was
        // open. With no tracker nothing is needed, as openTracker passes auTabPresets to each new
        // window.
        case products::ConfigWin::presetsSaved:
            if (trackerWindow != nullptr)
                trackerWindow->getHub().reloadAuTabs();
            break;
        default:
            break;
    }
}

std::unique_ptr<products::AutomationPrefsPanel> Tessarel::createAutomationPrefsPanel()
{
    // Built on the same auTabPresets member that the tracker window receives.
    return std::make_unique<products::pref::AuPref> (auTabPresets);
}

void Tessarel::wizardManagerEvent (int event)
{
    // Event 0 asks the running application to quit, and event 1 updates the tracker's key notice.
    // Other values are ignored.
    if (event == 0)
    {
        if (auto* application = juce::JUCEApplicationBase::getInstance())
            application->systemRequestedQuit();
    }
    else if (event == 1)
    {
        refreshPluginKeyNotice();
    }
}

void Tessarel::refreshPluginKeyNotice()
{
    if (trackerWindow == nullptr)
        return;

    const auto* preferencesStore = getPreferencesStore();
    // A missing preferences store counts as a key that is not validated, so the notice is shown.
    trackerWindow->getHub().showPluginKeyNotice (preferencesStore == nullptr || ! preferencesStore->getPluginKeyValidatedFlag());
}

// Keeps a window that is already open. A new one takes the placement saved by closeTracker, or the
// default size at the mouse if none is saved; then its lanes are restored and the velocity tab is
// brought in line.
void Tessarel::openTracker()
{
    if (trackerWindow != nullptr)
        return;

    trackerWindow = std::make_unique<tracker::TrackerWin> (score, transport, uiState, auTabPresets);
    trackerWindow->addToDesktop();
    trackerWindow->setWantsKeyboardFocus (true);
    trackerWindow->addListener (this);

    refreshPluginKeyNotice();

    const auto windowState = model::getTrackerState (uiState).getProperty (ids::windowState).toString();
    if (windowState.isNotEmpty())
    {
        trackerWindow->setVisible (true);
        trackerWindow->restoreWindowStateFromString (windowState);
    }
    else
    {
        trackerWindow->setFullScreen (false);
        const auto mouse = gui::getDesktopAccess().getMousePosition().roundToInt();
        juce::Rectangle<int> userArea;
        // With no display found, userArea stays empty, a case boundsAtMouse handles itself.
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (mouse))
            userArea = display->userArea;
        trackerWindow->setBounds (boundsAtMouse (mouse, userArea));
    }

    // A window opened while the preferences are open stays below them.
    trackerWindow->setOnTopAllowed (preferencesWindow == nullptr);
    trackerWindow->setVisible (true);
    trackerWindow->getTracker().restoreLanes();
    trackerWindow->getHub().syncVelocityTab();
}

// With an area from x 0 to 1920, a mouse at 1900 and a window W wide, where W is between 20 and
// 1920, x becomes 1920 - W. The outer jmax is applied last, so in an area narrower than the window
// the left edge wins over the right.
juce::Rectangle<int> Tessarel::boundsAtMouse (juce::Point<int> mouse, juce::Rectangle<int> userArea)
{
    // Without a usable area there is nothing to clamp to, so the window opens right at the mouse.
    if (userArea.isEmpty())
        return { mouse.x, mouse.y, defaultWindowWidth, defaultWindowHeight };

    // Near the right or bottom edge the window moves back inside; in an area smaller than
    // the window its top-left corner stays visible.
    const auto x = juce::jmax (userArea.getX(), juce::jmin (mouse.x, userArea.getRight() - defaultWindowWidth));
    const auto y = juce::jmax (userArea.getY(), juce::jmin (mouse.y, userArea.getBottom() - defaultWindowHeight));
    return { x, y, defaultWindowWidth, defaultWindowHeight };
}

void Tessarel::closeTracker()
{
    if (trackerWindow == nullptr)
        return;

    // The placement has to be read while the window still exists; openTracker looks for this same
    // property next time.
    model::getTrackerState (uiState).setProperty (ids::windowState, trackerWindow->getWindowStateAsString(), nullptr);
    trackerWindow.reset();
}

void Tessarel::setTrackerAlwaysOnTop (bool onTop)
{
    // Without a tracker the setting is not stored. openTracker works it out again from whether the
    // preferences are open.
    if (trackerWindow != nullptr)
        trackerWindow->setOnTopAllowed (onTop);
}

void Tessarel::bringTrackerToFront()
{
    if (trackerWindow != nullptr)
    {
        trackerWindow->toFront (true);
        trackerWindow->grabKeyboardFocus();
    }
}
