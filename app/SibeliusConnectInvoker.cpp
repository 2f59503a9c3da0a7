#include "app/SibeliusConnectInvoker.h"

#include "model/settings/PreferencesStore.h"
#include "products/AppBridge.h"

namespace app
{

int readSibeliusConnectPort()
{
    auto* preferences = PreferencesStore::getInstance();
    if (preferences == nullptr)
        return defaultSibeliusConnectPort;

    const auto text = preferences->getValue ("general", "COMM", "webSocketPort").trim();
    if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > 5)
        return defaultSibeliusConnectPort;

    const auto port = text.getIntValue();
    return port >= 1 && port <= 65535 ? port : defaultSibeliusConnectPort;
}

SibeliusConnectInvoker::SibeliusConnectInvoker (comm::ISessionTokenStore& tokenStore, int port)
    : manager (tokenStore, *this, "127.0.0.1", juce::String (port))
{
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
