#pragma once

#include <juce_core/juce_core.h>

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
    static std::shared_ptr<WebSocketSession> create (NetworkLoop& loop, std::mutex& managerMutex);

    /** Called on the network thread with every new token (empty after a failure). */
    std::function<void (const juce::String&)> onTokenChanged;

    /** Called on the network thread with a text the user must see. */
    std::function<void (const juce::String&)> onMessageBox;

    /** Called on the network thread with a reply function and the method's result; the
        receiver runs the function on the message thread. */
    std::function<void (std::function<void (const juce::var&)>, juce::var)> onReply;

    /** Keeps host and port (for a restart) and starts connecting. */
    virtual void start (const juce::String& host, const juce::String& port) = 0;

    /** Appends a request; call with the manager's mutex held. */
    virtual void queueInvoke (InvokeRequest request) = 0;

    /** Sends the close frame (code 1000) once the write in progress has completed.
        Callable from any thread. */
    virtual void close() = 0;

    /** Stores the token and reports it through onTokenChanged. */
    virtual void setSessionToken (const juce::String& token) = 0;

    //==============================================================================
    /** The connect message, with the token when there is one, else with the plug-in list. */
    static std::string buildConnectMessage (const juce::String& sessionToken);

    /** The method-call message for a request. */
    static std::string buildInvokeMessage (const InvokeRequest& request);

    /** The failure texts shown to the user. */
    static const char* const connectionLostText;
    static const char* const connectionRefusedText;
};

//==============================================================================
/** Parses JSON from the host into a var: strict JSON, UTF-8, surrogate pairs combined,
    nesting limited. Throws Exception when the text is not such JSON. */
juce::var parseHostJson (const char* data, size_t size);

} // namespace comm
