#pragma once

#include "comm/SibeliusConnectSession.h"

#include <juce_events/juce_events.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace comm
{
/** Where the Sibelius Connect session token is kept between runs (the application state).
    Used on the message thread only. */
class ISessionTokenStore
{
public:
    virtual ~ISessionTokenStore() = default;

    /** The stored token; empty when there is none. */
    virtual juce::String getToken() const = 0;

    /** Stores the token; an empty text means none. */
    virtual void setToken (const juce::String& token) = 0;
};

/** Shows a message box to the user. Used on the message thread only. */
class IUserAlerts
{
public:
    virtual ~IUserAlerts() = default;

    virtual void showMessageBox (const juce::String& text) = 0;
};

//==============================================================================
/**
    Runs the Sibelius Connect client on its own thread.

    The thread starts with the first request and runs one network loop for one session
    until that session ends; the next request starts it again. Replies, token changes
    and message boxes are posted to the message thread; a reply function that throws
    is isolated there.

    Message ids count from 1 over the manager's whole life. Requests made while no
    session exists wait in order and are all handed to the next session.

    A request that fails (the host refuses it, cannot run it, stays busy or does not answer
    in time, or the connection ends first) is never dropped silently: its reply function
    gets a PluginCallFailure, the log gets a line, and the user a message box that names the
    tool when the host plug-ins are at fault.
*/
class WebSocketManager : public juce::Thread
{
public:
    WebSocketManager (ISessionTokenStore& tokenStore, IUserAlerts& alerts,
                      juce::String host = "127.0.0.1", juce::String port = "1898",
                      SessionTimings timings = {});

    /** Closes the session (waiting at most 500 ms for the host), then stops the network
        loop and joins the thread. Call on the message thread. */
    ~WebSocketManager() override;

    /** Calls a method of a host plug-in; reply (may be empty) is called on the message
        thread with the method's result. */
    void invokePlugin (const juce::String& pluginName, const juce::String& methodName,
                       const juce::var& args, std::function<void (const juce::var&)> reply);

    /** The name the user knows a host plug-in's tool by ("TSL_StickwiseTool" ->
        "Stickwise Tool"); an empty result falls back to the plug-in's own name. Set on the
        message thread before the first request. */
    void setToolNames (std::function<juce::String (const juce::String& pluginName)> toolNameOf);

    /** Receives, on the message thread, a line for each request that failed and for each
        event of the connection worth a developer's note. Never the token. */
    void setLog (std::function<void (const juce::String&)> log);

    /** The message box of a tool whose request failed. */
    static juce::String pluginsNotLoadedText (const juce::String& toolName);

    /** Called on the network thread by the session; stores the token on the message thread. */
    void handleSessionTokenChanged (const juce::String& token);

    void run() override;

private:
    struct MessageThreadSide;

    void rememberToken (const juce::String& token);

    std::shared_ptr<MessageThreadSide> messageThreadSide;
    const juce::String host, port;
    const SessionTimings timings;

    std::mutex mutex;
    std::condition_variable sessionEnded;
    std::shared_ptr<WebSocketSession> session;
    std::deque<InvokeRequest> waitingRequests;
    int nextMsgId = 0;
    juce::String tokenForNextStart;
    NetworkLoop* network = nullptr;
    bool networkLoopActive = false;
    bool threadActive = false;
    bool shuttingDown = false;

    JUCE_DECLARE_NON_COPYABLE (WebSocketManager)
};

} // namespace comm
