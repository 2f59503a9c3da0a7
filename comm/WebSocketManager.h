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
*/
class WebSocketManager : public juce::Thread
{
public:
    WebSocketManager (ISessionTokenStore& tokenStore, IUserAlerts& alerts,
                      juce::String host = "127.0.0.1", juce::String port = "1898");

    /** Closes the session (waiting at most 500 ms for the host), then stops the network
        loop and joins the thread. Call on the message thread. */
    ~WebSocketManager() override;

    /** Calls a method of a host plug-in; reply (may be empty) is called on the message
        thread with the method's result. */
    void invokePlugin (const juce::String& pluginName, const juce::String& methodName,
                       const juce::var& args, std::function<void (const juce::var&)> reply);

    /** Called on the network thread by the session; stores the token on the message thread. */
    void handleSessionTokenChanged (const juce::String& token);

    void run() override;

private:
    struct MessageThreadSide;

    void rememberToken (const juce::String& token);

    std::shared_ptr<MessageThreadSide> messageThreadSide;
    const juce::String host, port;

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
