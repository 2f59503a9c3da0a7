/*
 * Reads the connection settings, replacing unusable values with defaults, and adapts the host
 * link's invoker interface to the WebSocket client. Requests pass unchanged to manager, while the
 * client's alerts come back through showMessageBox().
 */
#include "app/SibeliusConnectInvoker.h"

#include "model/settings/PreferencesStore.h"
#include "products/AppBridge.h"

namespace app
{

int readSibeliusConnectPort()
{
    auto* preferences = model::PreferencesStore::getInstance();
    if (preferences == nullptr)
        return defaultSibeliusConnectPort;

    const auto text = preferences->getValue ("general", "COMM", "webSocketPort").trim();
    // Digits only, so "+80" or "-1" falls back here. Five digits always fit an int: "70000" gets
    // through and is turned down by the range test below.
    if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > 5)
        return defaultSibeliusConnectPort;

    const auto port = text.getIntValue();
    return port >= 1 && port <= 65535 ? port : defaultSibeliusConnectPort;
}

int readSibeliusConnectReplyTimeoutSeconds()
{
    auto* preferences = model::PreferencesStore::getInstance();
    if (preferences == nullptr)
        return defaultSibeliusConnectReplyTimeoutSeconds;

    const auto text = preferences->getValue ("general", "COMM", "webSocketReplyTimeout").trim();
    // Four characters are enough for 3600. "0" and "3601" pass here but fail the range test and
    // give 30.
    if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > 4)
        return defaultSibeliusConnectReplyTimeoutSeconds;

    const auto seconds = text.getIntValue();
    return seconds >= 1 && seconds <= 3600 ? seconds : defaultSibeliusConnectReplyTimeoutSeconds;
}

// manager can take *this as its alert receiver during construction because the IUserAlerts base is
// already built before the members.
SibeliusConnectInvoker::SibeliusConnectInvoker (comm::ISessionTokenStore& tokenStore, int port, comm::SessionTimings timings)
    : manager (tokenStore, *this, "127.0.0.1", juce::String (port), timings)
{
}

void SibeliusConnectInvoker::setToolNames (std::function<juce::String (const juce::String&)> toolNameOf)
{
    manager.setToolNames (std::move (toolNameOf));
}

void SibeliusConnectInvoker::setLog (std::function<void (const juce::String&)> log)
{
    manager.setLog (std::move (log));
}

void SibeliusConnectInvoker::invokePlugin (const juce::String& pluginName, const juce::String& methodName, const juce::var& args, Reply reply)
{
    manager.invokePlugin (pluginName, methodName, args, std::move (reply));
}

void SibeliusConnectInvoker::showMessageBox (const juce::String& text)
{
    products::showMessageBox (text);
}

} // namespace app
