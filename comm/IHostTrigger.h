#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace comm
{

// Wakes the host plug-in after a message was appended to the guest outbox: over Sibelius
// Connect or by the simulated plug-in key, as the connection mode says.
class IHostTrigger
{
public:
    virtual ~IHostTrigger() = default;
    virtual void triggerHostPlugin() = 0;
};

// Hands Sibelius Connect requests to the WebSocket session.
class IPluginInvoker
{
public:
    using Reply = std::function<void (const juce::var&)>;

    virtual ~IPluginInvoker() = default;

    // The reply may be empty. Called on the message thread.
    virtual void invokePlugin (const juce::String& pluginName, const juce::String& methodName, const juce::var& args, Reply reply) = 0;
};

} // namespace comm
