#pragma once

#include "comm/IHostTrigger.h"
#include "comm/WebSocketManager.h"

namespace app
{

inline constexpr int defaultSibeliusConnectPort = 1898;

// The port of Sibelius Connect on 127.0.0.1: the setting "webSocketPort" of section "COMM"
// in the settings file "general" when it holds a port number (1 to 65535), otherwise 1898.
// Sibelius itself always listens on 1898; the setting lets a host simulator listen
// elsewhere.
int readSibeliusConnectPort();

inline constexpr int defaultSibeliusConnectReplyTimeoutSeconds = 30;

// How long a request waits for Sibelius's answer: the setting "webSocketReplyTimeout" of
// section "COMM" in the settings file "general", in seconds (1 to 3600), otherwise 30.
int readSibeliusConnectReplyTimeoutSeconds();

// Hands the host link's Sibelius Connect requests to the WebSocket client, which it owns;
// the client's connection errors are shown in message boxes titled with the application
// title.
class SibeliusConnectInvoker final : public comm::IPluginInvoker,
                                     private comm::IUserAlerts
{
public:
    // The token store (the application state) must outlive the invoker.
    SibeliusConnectInvoker (comm::ISessionTokenStore& tokenStore, int port, comm::SessionTimings timings = {});

    void invokePlugin (const juce::String& pluginName, const juce::String& methodName, const juce::var& args, Reply reply) override;

    // See comm::WebSocketManager.
    void setToolNames (std::function<juce::String (const juce::String& pluginName)> toolNameOf);
    void setLog (std::function<void (const juce::String&)> log);

private:
    void showMessageBox (const juce::String& text) override;

    comm::WebSocketManager manager;
};

} // namespace app
