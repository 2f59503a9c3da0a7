#include "app/AppState.h"

#include "model/Identifiers.h"

namespace app
{

AppState::AppState (platform::ProtectedSecret protectedSecret)
    : state { juce::ValueTree (ids::APP_STATE), appStateFileName }
    , secret (std::move (protectedSecret))
{
}

bool AppState::load()
{
    if (! state.load())
        return false;

    const auto stored = model::getWebSocketSessionToken (state.tree);
    if (stored.isEmpty())
        return true;

    if (platform::ProtectedSecret::isProtectedForm (stored))
    {
        if (const auto token = secret.unprotect (stored))
            state.tree.setProperty (::ids::webSocketSessionToken, *token, nullptr);
        else
            state.tree.removeProperty (::ids::webSocketSessionToken, nullptr);
    }
    else
    {
        // Written in the clear by an older version: keep it, but not on disk.
        save();
    }

    return true;
}

bool AppState::save()
{
    auto stored = state.tree.isValid() ? state.tree.createCopy() : juce::ValueTree();

    if (const auto token = getSessionToken(); token.isNotEmpty())
    {
        if (const auto sealed = secret.protect (token))
            stored.setProperty (::ids::webSocketSessionToken, *sealed, nullptr);
        else
            stored.removeProperty (::ids::webSocketSessionToken, nullptr);
    }

    const auto file = getFile();
    if (! file.getParentDirectory().isDirectory())
        file.getParentDirectory().createDirectory();

    // Its temporary file is created readable by the owner only and then takes the place of
    // the old file: the state is never readable by others, not even while it is written.
    return model::writeTreeFile (file, stored, true);
}

juce::String AppState::getSessionToken() const
{
    return model::getWebSocketSessionToken (state.tree);
}

void AppState::setSessionToken (const juce::String& token)
{
    state.tree.setProperty (::ids::webSocketSessionToken, token, nullptr);
}

int AppState::getHostVersion() const
{
    return state.tree.getProperty (::ids::hostVersion);
}

void AppState::setHostVersion (int version)
{
    state.tree.setProperty (::ids::hostVersion, version, nullptr);
}

} // namespace app
