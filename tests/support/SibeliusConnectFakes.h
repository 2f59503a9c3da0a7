#pragma once

// Stand-ins for what the application gives the Sibelius Connect client, for tests that
// run the real client against the host simulator. Header-only: only suites that link the
// host link include it.

#include "comm/IHostTrigger.h"
#include "comm/WebSocketManager.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

namespace tsl::test
{

// The session token kept in memory instead of the protected application state.
struct MemoryTokenStore final : comm::ISessionTokenStore
{
    juce::String getToken() const override { return token; }
    void setToken (const juce::String& newToken) override { token = newToken; }
    juce::String token;
};

// Message boxes collected instead of shown.
struct CollectedAlerts final : comm::IUserAlerts
{
    void showMessageBox (const juce::String& text) override { shown.add (text); }
    juce::StringArray shown;
};

// The Sibelius Connect client as the application wires it into the host link.
struct WebSocketInvoker final : comm::IPluginInvoker
{
    explicit WebSocketInvoker (comm::WebSocketManager& m)
        : manager (m)
    {
    }

    void invokePlugin (const juce::String& pluginName, const juce::String& methodName, const juce::var& args,
                       Reply reply) override
    {
        manager.invokePlugin (pluginName, methodName, args, std::move (reply));
    }

    comm::WebSocketManager& manager;
};

// A Sibelius Connect request as a tool made it, with the function that takes its reply.
struct RecordedCall
{
    juce::String pluginName, methodName;
    juce::var args;
    comm::IPluginInvoker::Reply reply;
};

// Keeps the requests instead of sending them; a test answers them through their replies.
struct RecordingInvoker final : comm::IPluginInvoker
{
    explicit RecordingInvoker (std::vector<RecordedCall>& log)
        : calls (log)
    {
    }

    void invokePlugin (const juce::String& pluginName, const juce::String& methodName, const juce::var& args,
                       Reply reply) override
    {
        calls.push_back ({ pluginName, methodName, args, std::move (reply) });
    }

    std::vector<RecordedCall>& calls;
};

// Runs the message loop until the condition holds; false when the time is up.
inline bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    return true;
}

} // namespace tsl::test
