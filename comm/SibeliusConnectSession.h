#pragma once

#include "comm/PluginCallFailure.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace comm
{
/** One call of a host plug-in method over Sibelius Connect. */
struct InvokeRequest
{
    int msgId = 0;
    juce::String pluginName;
    juce::String methodName;
    juce::var args;

    /** The message text once built for writing; shared with the write in progress. */
    std::shared_ptr<const std::string> text;

    /** Called on the message thread with the method's result; may be empty. */
    std::function<void (const juce::var&)> reply;

    /** How often the host answered "busyError" to it so far. */
    int busyRetries = 0;
};

/** How long a session waits for the host. Tests make them short. */
struct SessionTimings
{
    /** A written request whose answer has not come by then has failed. */
    std::chrono::milliseconds replyTimeout { 30000 };

    /** After "busyError" (the host shows a modal dialog) the request is written again after
        this pause, at most busyRetryLimit times. */
    std::chrono::milliseconds busyRetryPause { 1000 };
    int busyRetryLimit = 20;
};

//==============================================================================
/** The network loop a session runs on (an Asio io_context), run by one thread. */
class NetworkLoop
{
public:
    NetworkLoop();
    ~NetworkLoop();

    /** Runs until no work is left or stop() is called. */
    void run();

    /** Makes run() return as soon as possible; callable from any thread. */
    void stop();

    struct Impl;
    Impl& getImpl() noexcept { return *impl; }

private:
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (NetworkLoop)
};

//==============================================================================
/**
    Tessarel's client of Sibelius Connect: one connection, from the TCP connect through
    the WebSocket upgrade and the connect exchange to the plug-in calls and their replies.

    A session lives on the network thread of its manager. Its request queue, reply table
    and flags are guarded by the manager's mutex; queueInvoke() is called with that mutex
    held, every other member takes it itself.
*/
class WebSocketSession
{
public:
    virtual ~WebSocketSession() = default;

    /** Makes a session on the loop. The session keeps itself alive through its own
        asynchronous operations; it is gone once the loop has no more work for it. */
    static std::shared_ptr<WebSocketSession> create (NetworkLoop& loop, std::mutex& managerMutex,
                                                     SessionTimings timings = {});

    /** Called on the network thread with every new token (empty after a failure). */
    std::function<void (const juce::String&)> onTokenChanged;

    /** Called on the network thread with a text the user must see. */
    std::function<void (const juce::String&)> onMessageBox;

    /** Called on the network thread with a reply function and the method's result; the
        receiver runs the function on the message thread. */
    std::function<void (std::function<void (const juce::var&)>, juce::var)> onReply;

    /** Called on the network thread for a request that will not get its result: the request
        (its reply function taken out), that function and why. */
    std::function<void (const InvokeRequest&, std::function<void (const juce::var&)>, PluginCallFailureKind)> onRequestFailed;

    /** Called on the network thread with a line for the developer's log. */
    std::function<void (const juce::String&)> onLog;

    /** Keeps host and port (for a restart) and starts connecting. */
    virtual void start (const juce::String& host, const juce::String& port) = 0;

    /** Appends a request; call with the manager's mutex held. */
    virtual void queueInvoke (InvokeRequest request) = 0;

    /** Sends the close frame (code 1000) once the write in progress has completed.
        Callable from any thread. */
    virtual void close() = 0;

    /** Stores the token and reports it through onTokenChanged. */
    virtual void setSessionToken (const juce::String& token) = 0;

    /** The requests not yet written, with their reply functions, in order; the session
        keeps none. Call with the manager's mutex held, once the session's loop has ended. */
    virtual std::deque<InvokeRequest> takeUnsentRequests() = 0;

    //==============================================================================
    /** The connect message, with the token when there is one, else with the plug-in list. */
    static std::string buildConnectMessage (const juce::String& sessionToken);

    /** The method-call message for a request. */
    static std::string buildInvokeMessage (const InvokeRequest& request);

    /** The failure texts shown to the user. */
    static const char* const connectionLostText;
    static const char* const connectionRefusedText;
    static const char* const userRefusedText;

    /** The close reasons of the host: a token it did not grant, and the user's refusal. */
    static const char* const tokenRejectedReason;
    static const char* const userRejectedReason;
};

//==============================================================================
/** Parses JSON from the host into a var: strict JSON, UTF-8, surrogate pairs combined,
    nesting limited. Throws Exception when the text is not such JSON. */
juce::var parseHostJson (const char* data, size_t size);

} // namespace comm
