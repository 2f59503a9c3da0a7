#pragma once

#include "comm/IEditorProduct.h"

#include <juce_data_structures/juce_data_structures.h>

namespace model
{

class PreferencesStore;
class Score;
class StateIniFile;
class Transport;

} // namespace model

namespace products
{

class AuTabPresets;

// The MIDI editor product as the rest of the program reaches it (products::getTessarel).
class ITessarel : public comm::IEditorProduct
{
public:
    // Window commands given to handleMessage.
    enum WindowCommand : int
    {
        showPluginKeyWizard = 0,
        closeTrackerWindow = 2,
        openPreferencesWindow = 3,
        closePreferencesWindow = 4
    };

    // A window request of the tracker window, its buttons or the preferences window.
    virtual void handleMessage (const comm::AppMsg& message) = 0;

    // Polls the host outbox every 40 ms until a host message arrives: a tool calls it after
    // a mailbox request whose answer comes back as a host message.
    virtual void awaitHostMessage() = 0;

    virtual model::Score& getScore() = 0;
    virtual model::Transport& getTransport() = 0;
    // These share the product's nodes.
    virtual juce::ValueTree getUiState() = 0;
    virtual juce::ValueTree getPreferences() = 0;
    virtual juce::ValueTree getTrackStyles() = 0;
    // The automation tab presets and the tab last chosen; loaded at start-up.
    virtual AuTabPresets& getAuTabPresets() = 0;
    // The settings store; null once it has been deleted at shutdown.
    virtual model::PreferencesStore* getPreferencesStore() = 0;
    // The editor's own copy of the application's state settings ("state" in "App/temp").
    virtual model::StateIniFile& getStateIniFile() = 0;

    // Brings the tracker window, when it exists, to the front with the keyboard focus.
    virtual void bringTrackerToFront() = 0;
};

} // namespace products
