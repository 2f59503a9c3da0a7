#pragma once

#include "app/AppIdentifiers.h"
#include "comm/WebSocketManager.h"
#include "model/settings/NamedValueTree.h"
#include "platform/ProtectedSecret.h"

namespace app
{

inline const juce::String appStateFileName { "AppState.xml" };

// The application state: a tree of type "APP_STATE" kept in "AppState.xml" in the temp
// folder and shared with the host link. In memory the session token is plain; in the file
// it is always sealed, and the file is readable by its owner only. A token in the clear
// from an older file is taken and at once saved sealed; a sealed token that cannot be
// opened (another user's file, a lost key) is dropped, so the user approves the
// connection again in Sibelius.
class AppState final : public comm::ISessionTokenStore
{
public:
    // Tests pass a key folder of their own.
    explicit AppState (platform::ProtectedSecret secret = platform::ProtectedSecret());

    // The record to share (copies share the tree). Load before handing out copies: a
    // load replaces the tree.
    model::NamedValueTree& getNamedTree() noexcept { return state; }
    juce::ValueTree getTree() const { return state.tree; }
    juce::File getFile() const { return state.getFile(); }

    // Reads the file; false, with the state left as it was, when the file is missing or
    // holds no XML (the file is then left alone until the next save).
    bool load();
    // Writes the file (mode 0600), creating the temp folder when it is missing. When the
    // token cannot be sealed it is left out rather than written in the clear.
    bool save();

    juce::String getSessionToken() const;
    void setSessionToken (const juce::String& token);

    // The host link's view of the token (the same property).
    juce::String getToken() const override { return getSessionToken(); }
    void setToken (const juce::String& token) override { setSessionToken (token); }

    int getHostVersion() const;
    void setHostVersion (int version);

private:
    model::NamedValueTree state;
    platform::ProtectedSecret secret;
};

} // namespace app
