/*
 * Talks to Sibelius over one WebSocket: connects, introduces itself with or without a session
 * token, then writes queued plug-in calls one at a time and matches the answers to them by message
 * id. A request moves from the queue to the waiting list once written, and leaves it by an answer,
 * a timeout, a busy retry or a lost connection. The steps run as completion handlers on the thread
 * that runs the network loop, while other threads share the queues through the manager's mutex.
 * That mutex is not recursive, so replies and failures are handed to the callbacks after it has
 * been released.
 */
#include "comm/SibeliusConnectSession.h"

#include "comm/DebugConsole.h"
#include "comm/JsonWriter.h"
#include "model/Exception.h"
#include "platform/Processors.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace comm
{
namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using ErrorCode = boost::system::error_code;

//==============================================================================
struct NetworkLoop::Impl
{
    net::io_context ioc;
};

// Impl is complete only in this file, so the constructor and the destructor have to be defined
// here rather than in the header.
NetworkLoop::NetworkLoop() : impl (std::make_unique<Impl>()) {}
NetworkLoop::~NetworkLoop() = default;
// Returns when the io_context has no work left or stop() was called. Nothing here restarts the
// io_context, and a stopped one runs no handlers, so the first work must be queued before the
// thread enters this loop.
void NetworkLoop::run()
{
    using Clock = std::chrono::steady_clock;
    auto& ioc = impl->ioc;

    // On a single processor, polling only delays the peer that would answer.
    if (platform::countUsableProcessors() < 2)
    {
        ioc.run();
        return;
    }

    // After each event the loop keeps polling for a moment before it sleeps: an answer
    // usually follows within tens of microseconds, and waking a sleeping thread costs
    // about as much again. It yields while it polls, so that threads waiting for a busy
    // machine's processors run first.
    constexpr auto spinTime = std::chrono::microseconds (100);
    auto lastWork = Clock::now();

    for (;;)
    {
        // poll() runs the handlers that are ready and returns their number without sleeping. Zero
        // means that nothing is ready or that the context has stopped, which the next check tells
        // apart.
        if (ioc.poll() > 0)
        {
            lastWork = Clock::now();
            continue;
        }

        // No work left, or stopped.
        if (ioc.stopped())
            return;

        if (Clock::now() - lastWork < spinTime)
        {
            std::this_thread::yield();
            continue;
        }

        // Sleeps until one handler has run. Zero means the context stopped or ran out of work
        // meanwhile, so the loop ends instead of spinning on a finished context.
        if (ioc.run_one() == 0)
            return;

        lastWork = Clock::now();
    }
}
// Makes run() return as soon as it can. Handlers still queued at that point are not run.
void NetworkLoop::stop() { impl->ioc.stop(); }

//==============================================================================
const char* const WebSocketSession::connectionLostText = "Could not stablish connection with Sibelius. Please retry.";

// Shown only when the TCP connection itself is refused; other failures of a connection step are
// logged without a message box.
const char* const WebSocketSession::connectionRefusedText =
    "Could not establish connection with Sibelius.\n\n"
    "Please make sure that the Sibelius Connect feature is enabled:\n\n"
    "1. Go to File > Preferences > Input Devices\n"
    "2. Under 'Sibelius Connect', tick the checkbox and set the Network port to 1898.";

const char* const WebSocketSession::userRefusedText =
    "Sibelius refused the connection from Tessarel.\n\n"
    "To allow it, use the tool again and accept the connection when Sibelius asks whether "
    "Tessarel may connect.";

// Close reasons as the host sends them. onClosedByHost compares them as whole strings, so a change
// of a single character here would send a refusal down another path.
const char* const WebSocketSession::tokenRejectedReason = "kClientRejected_ConnectTokenRejected";
const char* const WebSocketSession::userRejectedReason = "kClientRejected_UserRejected";

namespace
{
// Copies a parsed JSON value into a juce::var, calling itself for arrays and objects. The depth of
// this recursion is bounded by the max_depth that parseHostJson sets.
juce::var toVar (const boost::json::value& value)
{
    switch (value.kind())
    {
        case boost::json::kind::null:
            return {};

        case boost::json::kind::bool_:
            return value.get_bool();

        case boost::json::kind::int64:
        {
            const auto n = value.get_int64();
            // Small numbers become a plain int, so that isInt() holds for them: 42 becomes an int,
            // while 3000000000 stays a 64-bit value.
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                return static_cast<int> (n);
            return static_cast<juce::int64> (n);
        }

        // The parser uses this kind only for integers above the signed 64-bit range. juce::var has
        // no unsigned type, so they become doubles and lose their low digits.
        case boost::json::kind::uint64:
            return static_cast<double> (value.get_uint64());

        case boost::json::kind::double_:
            return value.get_double();

        case boost::json::kind::string:
        {
            const auto& s = value.get_string();
            return juce::String::fromUTF8 (s.data(), static_cast<int> (s.size()));
        }

        case boost::json::kind::array:
        {
            juce::Array<juce::var> items;
            items.ensureStorageAllocated (static_cast<int> (value.get_array().size()));
            for (const auto& item : value.get_array())
                items.add (toVar (item));
            return items;
        }

        case boost::json::kind::object:
        {
            auto* object = new juce::DynamicObject();
            // The var takes a counted reference to the new object at once, so the object is
            // released if converting a member throws.
            juce::var result (object);
            for (const auto& member : value.get_object())
            {
                // An identifier cannot be empty; such a member means nothing to us. A name
                // ends at its first NUL ("\u0000" in the text), so one that starts with it is
                // empty too.
                const auto name = juce::String::fromUTF8 (member.key().data(), static_cast<int> (member.key().size()));
                if (name.isEmpty())
                    continue;
                // A name that occurs twice keeps one property, and the later setProperty call sets
                // its value.
                object->setProperty (name, toVar (member.value()));
            }
            return result;
        }
    }

    return {};
}

// A message id as the host wrote it; 0 (never a real id) when it is no usable number.
int toMessageId (const juce::var& value)
{
    // Already in range, so it skips the detour through double.
    if (value.isInt())
        return static_cast<int> (value);

    // Other numbers and numeric strings go through double: "17" and " 17 " both give 17, and 17.9
    // is cut to 17. Text without a leading number gives 0, and so does a bool, an object or a
    // missing value.
    double number = 0.0;
    if (value.isInt64() || value.isDouble())
        number = static_cast<double> (value);
    else if (value.isString())
        number = value.toString().trim().getDoubleValue();
    else
        return 0;

    // Checked before the cast, because converting a double that is not finite or does not fit into
    // int is undefined behaviour.
    if (! std::isfinite (number) || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return 0;

    return static_cast<int> (number);
}

// A client masks what it writes in a buffer of this size and sends each buffer as it is
// filled. Beast's 4 KiB sent a 64 KiB call as 16 packets, each waking the host.
constexpr std::size_t writeBufferBytes = 256 * 1024;

// Tells a connection that broke off from one that was ended in an orderly way. A reset leads to a
// reconnect with the same token when the host had already answered.
bool isConnectionLost (const ErrorCode& ec)
{
    // Windows' 10053 and 10054; a write into a reset connection reports a broken pipe here.
    return ec == net::error::connection_aborted
        || ec == net::error::connection_reset
        || ec == net::error::broken_pipe;
}

bool isClosedByPeer (const ErrorCode& ec)
{
    // Adds the orderly endings: eof is a TCP close without a WebSocket close frame, and
    // websocket::error::closed means that a close frame arrived, possibly with a reason text.
    return isConnectionLost (ec) || ec == net::error::eof || ec == websocket::error::closed;
}

// Built once, since creating a juce::Identifier looks its text up in a shared string pool;
// incoming messages then reuse these.
const juce::Identifier returnValueId ("returnValue");
const juce::Identifier msgIdId ("msgId");
const juce::Identifier methodResId ("methodRes");
const juce::Identifier sessionTokenId ("sessionToken");
const juce::Identifier messageId ("message");
const juce::Identifier resultId ("result");

using Reply = std::function<void (const juce::var&)>;
using Clock = std::chrono::steady_clock;

//==============================================================================
class SibeliusConnectSession final : public WebSocketSession,
                                     public std::enable_shared_from_this<SibeliusConnectSession>
{
public:
    // The resolver and both timers use the same io_context as the socket, so their handlers run on
    // the network thread too. The handlers keep the session alive through shared_from_this(),
    // which requires it to be owned by a shared_ptr; create() sees to that.
    SibeliusConnectSession (net::io_context& context, std::mutex& managerMutex, SessionTimings sessionTimings)
        : ioc (context)
        , resolver (context)
        , mutex (managerMutex)
        , timings (sessionTimings)
        , replyTimer (context)
        , pauseTimer (context)
    {
    }

    void start (const juce::String& hostName, const juce::String& portName) override
    {
        // Host and port are kept, not just passed on, because connect() runs again with them after
        // a reset or a refused token.
        host = hostName.toStdString();
        port = portName.toStdString();
        connect();
    }

    void queueInvoke (InvokeRequest request) override
    {
        // The manager's mutex is held by the caller.
        if (request.reply)
            pendingReplies.try_emplace (request.msgId, std::move (request.reply));

        queue.push_back (std::move (request));

        // Posted, because the stream may only be used on the network thread. In the other states
        // no post is needed: startConnected, onInvokeWritten or the end of the pause looks at the
        // queue again, and after a close nothing more is written.
        if (connected && ! writing && ! closeStarted && ! paused)
            net::post (ioc, [self = shared_from_this()] { self->writeNextInvoke(); });
    }

    void close() override
    {
        // The reference held by the handler keeps the session alive until the close has run, even
        // if the caller lets go of it right away.
        net::post (ioc, [self = shared_from_this()] { self->closeOnNetworkThread(); });
    }

    void setSessionToken (const juce::String& token) override
    {
        // Stored before the callback runs. An empty token means that the next connect message asks
        // for permission again.
        sessionToken = token;

        if (onTokenChanged)
            onTokenChanged (token);
    }

    // Hands the queue over with each reply function put back into its request, so that the
    // requests can be queued on another session. Requests already written are not included.
    std::deque<InvokeRequest> takeUnsentRequests() override
    {
        // The manager's mutex is held by the caller.
        std::deque<InvokeRequest> unsent;
        for (auto& request : queue)
        {
            request.reply = takeReply (request.msgId);
            // Drops the cached message text; writeNextInvoke builds it again when the request is
            // next written.
            request.text = nullptr;
            unsent.push_back (std::move (request));
        }
        queue.clear();
        return unsent;
    }

private:
    // One TCP connection with its WebSocket stream. A restart makes a new one; completions
    // of an earlier connection find it failed or replaced and do nothing.
    struct Connection
    {
        explicit Connection (net::io_context& context) : ws (context) {}

        websocket::stream<tcp::socket> ws;
        // async_read appends to this buffer, so each message must be consumed before the next
        // read, or the next parse would see both.
        beast::flat_buffer buffer;
        // Records what this connection sent. The session's token can change while the connection
        // is in use, so it cannot answer that question later.
        bool tokenSent = false;
        // The host has answered something on this connection: it accepted us.
        bool answered = false;
        // Set once by fail(). A read and a write can both be pending when a connection breaks; the
        // first to complete reports it and the other finds this flag.
        bool failed = false;
    };

    using ConnectionPtr = std::shared_ptr<Connection>;

    // A request that has been written and waits for the host's answer.
    struct Written
    {
        InvokeRequest request;
        // Set when the write completes, as that moment plus a fixed timeout. Deadlines in the
        // waiting list therefore never decrease from front to back.
        Clock::time_point deadline;
    };

    // A request that will not get its result, with its reply function.
    struct Dropped
    {
        InvokeRequest request;
        Reply reply;
    };

    // The guard at the start of the completion handlers. Without it, a late handler of a replaced
    // connection could change flags that now belong to the new one.
    bool isCurrent (const ConnectionPtr& conn) const { return conn == current && ! conn->failed; }

    void connect()
    {
        // Replacing the current connection is what makes handlers of the earlier one stale. The
        // handler below holds its own reference, so the stream outlives its pending operation.
        current = std::make_shared<Connection> (ioc);
        resolver.async_resolve (host, port,
                                [self = shared_from_this(), conn = current] (const ErrorCode& ec, tcp::resolver::results_type results)
                                { self->onResolve (conn, ec, std::move (results)); });
    }

    void onResolve (const ConnectionPtr& conn, const ErrorCode& ec, const tcp::resolver::results_type& results)
    {
        if (! isCurrent (conn))
            return;

        if (ec)
            return fail (conn, ec, "resolve");

        // Tries the resolved endpoints in turn until one accepts. For a name with an IPv6 and an
        // IPv4 address, an error arrives only after both have failed.
        net::async_connect (conn->ws.next_layer(), results,
                            [self = shared_from_this(), conn] (const ErrorCode& e, const tcp::endpoint&)
                            { self->onConnect (conn, e); });
    }

    void onConnect (const ConnectionPtr& conn, const ErrorCode& ec)
    {
        if (! isCurrent (conn))
            return;

        if (ec)
            return fail (conn, ec, "connect");

        // Without it, messages over a few KiB wait for the peer's delayed acknowledgement.
        ErrorCode ignored;
        conn->ws.next_layer().set_option (tcp::no_delay (true), ignored);
        conn->ws.write_buffer_bytes (writeBufferBytes);

        conn->ws.async_handshake (host, "/",
                                  [self = shared_from_this(), conn] (const ErrorCode& e)
                                  { self->onHandshakeThenSendSibeliusIntro (conn, e); });
    }

    void onHandshakeThenSendSibeliusIntro (const ConnectionPtr& conn, const ErrorCode& ec)
    {
        if (! isCurrent (conn))
            return;

        if (ec)
            return fail (conn, ec, "handshake");

        // The write does not copy the text, so the handler holds a shared pointer that keeps it
        // alive until the write has completed.
        auto text = std::make_shared<const std::string> (buildConnectMessage (sessionToken));
        // Must match the message just built, because onClosedByHost uses it to decide whether
        // connecting again without a token makes sense.
        conn->tokenSent = sessionToken.isNotEmpty();
        conn->ws.text (true);
        conn->ws.async_write (net::buffer (*text),
                              [self = shared_from_this(), conn, text] (const ErrorCode& e, std::size_t)
                              { self->onConnectMessageWritten (conn, e); });
    }

    void onConnectMessageWritten (const ConnectionPtr& conn, const ErrorCode& ec)
    {
        if (! isCurrent (conn))
            return;

        if (ec)
            return fail (conn, ec, "write_connect_msg_handler");

        // Sibelius never answers a connect that carries a token it granted: the session is
        // usable at once. A token it did not grant closes the connection instead.
        if (conn->tokenSent)
            return startConnected (conn);

        {
            const std::scoped_lock lock (mutex);
            if (firstReadPending)
                return;
            firstReadPending = true;
        }

        // Without a token the host may first ask the user. The reply timer covers written requests
        // only, so this read can wait as long as the user takes.
        conn->ws.async_read (conn->buffer,
                             [self = shared_from_this(), conn] (const ErrorCode& e, std::size_t)
                             { self->onFirstRead (conn, e); });
    }

    void onFirstRead (const ConnectionPtr& conn, const ErrorCode& ec)
    {
        {
            const std::scoped_lock lock (mutex);
            firstReadPending = false;
        }

        if (! isCurrent (conn))
            return;

        if (ec)
            return fail (conn, ec, "read");

        // The user has allowed the connection.
        juce::String token;
        // An answer that cannot be parsed still counts as acceptance: the session goes on with an
        // empty token, and a later connection has to ask again.
        try
        {
            const auto answer = parseHostJson (static_cast<const char*> (conn->buffer.data().data()), conn->buffer.size());
            const auto& value = answer.getProperty (sessionTokenId, {});
            if (value.isString() || value.isInt() || value.isInt64() || value.isDouble())
                token = value.toString();
        }
        catch (const model::Exception& e)
        {
            comm::debug::Console::getInstance().writeLine ("Sibelius Connect: the connect answer is not JSON, so no session token was kept: "
                                                            + e.getMessage());
        }

        conn->answered = true;
        setSessionToken (token);
        // Must come after the parse, which reads straight from the buffer, and before
        // startConnected, which starts the next read into it.
        conn->buffer.consume (conn->buffer.size());
        startConnected (conn);
    }

    // Both ways of connecting end here: with a token right after the write, without one after the
    // first answer. Requests queued in the meantime start going out now.
    void startConnected (const ConnectionPtr& conn)
    {
        {
            const std::scoped_lock lock (mutex);
            connected = true;
        }

        // Reading starts before the first request is written, so a read is already pending when
        // its answer or a close arrives.
        runReadLoop (conn);
        writeNextInvoke();
    }

    void runReadLoop (const ConnectionPtr& conn)
    {
        conn->ws.async_read (conn->buffer,
                             [self = shared_from_this(), conn] (const ErrorCode& e, std::size_t)
                             { self->onRead (conn, e); });
    }

    // Handles one message and starts the next read, so at most one read is pending in this loop.
    // Any error except an abort goes to fail(), which ends the loop.
    void onRead (const ConnectionPtr& conn, const ErrorCode& ec)
    {
        if (! isCurrent (conn))
            return;

        if (ec == net::error::operation_aborted)
        {
            const std::scoped_lock lock (mutex);
            connected = false;
            return;
        }

        if (ec)
            return fail (conn, ec, "read");

        handleIncomingMessage (conn, static_cast<const char*> (conn->buffer.data().data()), conn->buffer.size());
        conn->buffer.consume (conn->buffer.size());
        runReadLoop (conn);
    }

    // Sorts a message by its content, in a fixed order: token, busy, processing error, plug-ins
    // not loaded, return value. The first match wins, and anything that fits none of them is
    // ignored.
    void handleIncomingMessage (const ConnectionPtr& conn, const char* data, size_t size)
    {
        juce::var message;
        try
        {
            message = parseHostJson (data, size);
        }
        catch (const model::Exception& e)
        {
            log ("Sibelius Connect: dropped a message that is not JSON: " + juce::String (e.what()));
            return;
        }

        if (! message.isObject())
            return;

        const auto kind = message.getProperty (messageId, {}).toString();

        // A late answer to the connect message: a new token replaces the stored one.
        if (const auto& token = message.getProperty (sessionTokenId, {}); token.isString())
        {
            conn->answered = true;
            // An empty token does not replace a stored one, yet the message still shows that the
            // host has accepted the connection.
            if (token.toString().isNotEmpty())
                setSessionToken (token.toString());
            return;
        }

        // Answers without a message id belong to the oldest request still waiting: the
        // host answers the requests one by one, in the order they were written.
        if (kind == "busyError")
        {
            conn->answered = true;
            return retryWhenNotBusy();
        }

        if (kind == "messageProcessingError")
        {
            conn->answered = true;
            return failOldestWritten (PluginCallFailureKind::processingError);
        }

        // Only an explicit false counts as a failure; a missing result or one of another type goes
        // on to the return value below.
        if (kind == "invokePluginResponse" && message.getProperty (resultId, {}).isBool()
            && ! static_cast<bool> (message.getProperty (resultId, {})))
        {
            conn->answered = true;
            return failOldestWritten (PluginCallFailureKind::pluginsNotLoaded);
        }

        const auto returnValue = message.getProperty (returnValueId, {});
        if (! returnValue.isObject())
            return;

        conn->answered = true;

        const auto msgId = toMessageId (returnValue.getProperty (msgIdId, {}));
        // Without a usable id the answer cannot be matched, so the request keeps waiting until its
        // deadline.
        if (msgId == 0)
            return;

        Reply reply;
        {
            const std::scoped_lock lock (mutex);
            // Searched by id rather than taken from the front. After a timeout neither the entry
            // nor its reply function is left, so a late answer is dropped without calling anyone.
            const auto written = std::find_if (awaiting.begin(), awaiting.end(),
                                               [msgId] (const Written& w) { return w.request.msgId == msgId; });
            if (written != awaiting.end())
                awaiting.erase (written);

            reply = takeReply (msgId);
        }

        armReplyTimer();

        if (reply && onReply)
            onReply (std::move (reply), returnValue.getProperty (methodResId, {}));
    }

    // Under the mutex.
    Reply takeReply (int msgId)
    {
        const auto entry = pendingReplies.find (msgId);
        if (entry == pendingReplies.end())
            return {};
        auto reply = std::move (entry->second);
        pendingReplies.erase (entry);
        return reply;
    }

    // For host errors that name no request: takes the front of the waiting list and reports it
    // with the given kind. With nothing waiting, the message has no effect.
    void failOldestWritten (PluginCallFailureKind kind)
    {
        std::vector<Dropped> dropped;
        {
            const std::scoped_lock lock (mutex);
            if (awaiting.empty())
                return;
            auto request = std::move (awaiting.front().request);
            awaiting.pop_front();
            auto reply = takeReply (request.msgId);
            dropped.push_back ({ std::move (request), std::move (reply) });
        }

        armReplyTimer();
        reportDropped (dropped, kind);
    }

    // The host shows a modal dialog: the oldest request goes back into the queue, in its
    // place by message id, and writing pauses for a moment.
    void retryWhenNotBusy()
    {
        std::vector<Dropped> exhausted;
        {
            const std::scoped_lock lock (mutex);
            if (awaiting.empty())
                return;

            auto request = std::move (awaiting.front().request);
            awaiting.pop_front();

            // With a limit of 3, a request goes back into the queue after its first three busy
            // answers and is reported as hostBusy at the fourth.
            if (request.busyRetries >= timings.busyRetryLimit)
            {
                auto reply = takeReply (request.msgId);
                exhausted.push_back ({ std::move (request), std::move (reply) });
            }
            else
            {
                ++request.busyRetries;
                // The front request stays in place while it is being written.
                auto place = queue.begin();
                // onInvokeWritten pops the front as the request it has just written, so nothing
                // may be put before it. With 7 being written and 9 behind it, a returning 6 gives
                // 7, 6, 9; with no write under way it gives 6, 7, 9.
                if (writing && place != queue.end())
                    ++place;
                while (place != queue.end() && place->msgId < request.msgId)
                    ++place;
                queue.insert (place, std::move (request));
                paused = true;
            }
        }

        armReplyTimer();

        if (! exhausted.empty())
            return reportDropped (exhausted, PluginCallFailureKind::hostBusy);

        // Busy answers that arrive during a pause share the timer already running; they do not
        // extend it.
        if (pauseArmed)
            return;

        pauseArmed = true;
        pauseTimer.expires_after (timings.busyRetryPause);
        pauseTimer.async_wait ([self = shared_from_this()] (const ErrorCode& ec)
                               {
                                   // Both flags are cleared even when the timer was cancelled,
                                   // otherwise the session would stay paused. Writing resumes only
                                   // after a normal expiry.
                                   self->pauseArmed = false;
                                   {
                                       const std::scoped_lock lock (self->mutex);
                                       self->paused = false;
                                   }
                                   if (! ec)
                                       self->writeNextInvoke();
                               });
    }

    // Keeps the reply timer armed no later than the deadline of the oldest written request.
    // An answer leaves it as it is (arming it again costs system calls on every call): an
    // early expiry finds nothing due and arms it for the next deadline. No timer once the
    // connection has ended or closes, so that a finished session leaves its loop without work.
    void armReplyTimer()
    {
        std::optional<Clock::time_point> deadline;
        bool live = false;
        {
            const std::scoped_lock lock (mutex);
            if (! awaiting.empty() && ! closeStarted)
                deadline = awaiting.front().deadline;
            live = connected && ! closeStarted;
        }

        if (! deadline)
        {
            // With a live connection the timer is left running although nothing waits; its expiry
            // finds nothing due. It is cancelled only when the session has no further use for it.
            if (! live && armedDeadline)
            {
                armedDeadline.reset();
                replyTimer.cancel();
            }
            return;
        }

        // Example: the timer is set for 10 s and the oldest request is now due at 12 s. The timer
        // stays, fires at 10 s, finds nothing due and is then armed for 12 s.
        if (armedDeadline && *armedDeadline <= *deadline)
            return;

        armedDeadline = deadline;
        // Setting a new time cancels the previous wait; its handler gets an error and does
        // nothing.
        replyTimer.expires_at (*deadline);
        replyTimer.async_wait ([self = shared_from_this()] (const ErrorCode& ec)
                               {
                                   if (! ec)
                                       self->onReplyTimeout();
                               });
    }

    void onReplyTimeout()
    {
        // Reset first: the timer has fired, and a deadline left here would make armReplyTimer
        // believe it is still running and return without arming it.
        armedDeadline.reset();
        std::vector<Dropped> expired;
        {
            const std::scoped_lock lock (mutex);
            const auto now = Clock::now();
            // Deadlines ascend, so the loop can stop at the first one that is still ahead.
            while (! awaiting.empty() && awaiting.front().deadline <= now)
            {
                auto request = std::move (awaiting.front().request);
                awaiting.pop_front();
                auto reply = takeReply (request.msgId);
                expired.push_back ({ std::move (request), std::move (reply) });
            }
        }

        armReplyTimer();
        reportDropped (expired, PluginCallFailureKind::noAnswer);
    }

    // Starts at most one write. It is called whenever something that held writing back may have
    // ended, and returns quietly if another condition still does.
    void writeNextInvoke()
    {
        const auto conn = current;
        InvokeRequest front;

        {
            const std::scoped_lock lock (mutex);
            if (writing || ! connected || closeStarted || paused)
                return;

            if (queue.empty())
                return;

            // Set under the same lock as the checks. From here until the write completes, the
            // front of the queue is the request being written and has to stay in place.
            writing = true;
            // Copies what the message needs, so that building the JSON, which can be long, does
            // not hold up threads waiting for the mutex. The reply function stays out of the copy.
            const auto& request = queue.front();
            front.msgId = request.msgId;
            front.pluginName = request.pluginName;
            front.methodName = request.methodName;
            front.args = request.args;
            front.text = request.text;
        }

        auto text = front.text;
        if (text == nullptr)
        {
            text = std::make_shared<const std::string> (buildInvokeMessage (front));
            const std::scoped_lock lock (mutex);
            // Kept with the request, so that a busy retry or a reconnect sends the same bytes
            // without building them again.
            queue.front().text = text;
        }

        conn->ws.text (true);
        conn->ws.async_write (net::buffer (*text),
                              [self = shared_from_this(), conn, text] (const ErrorCode& e, std::size_t)
                              { self->onInvokeWritten (conn, e); });
    }

    // Moves the written request from the queue to the waiting list and starts its timeout. On an
    // error it stays at the front of the queue, where a reconnect finds it and writes it again.
    void onInvokeWritten (const ConnectionPtr& conn, const ErrorCode& ec)
    {
        if (! isCurrent (conn))
            return;

        bool closeNow = false;
        {
            const std::scoped_lock lock (mutex);
            writing = false;

            if (! ec)
            {
                awaiting.push_back ({ std::move (queue.front()), Clock::now() + timings.replyTimeout });
                queue.pop_front();
                closeNow = closeRequested;
            }
        }

        if (ec)
            return fail (conn, ec, "write");

        armReplyTimer();

        // A close asked for during the write was put off until now, so the host gets the whole
        // message before the close frame.
        if (closeNow)
            closeOnNetworkThread();
        else
            writeNextInvoke();
    }

    // Closes once. During a write it only leaves a request that onInvokeWritten carries out;
    // otherwise it sets closeStarted, which stops further writes and tells fail() that the end was
    // intended.
    void closeOnNetworkThread()
    {
        {
            const std::scoped_lock lock (mutex);
            if (closeStarted)
                return;

            if (writing)
            {
                closeRequested = true;
                return;
            }

            closeStarted = true;
            closeRequested = false;
        }

        stopTimers();

        const auto conn = current;
        if (conn == nullptr || conn->failed)
            return;

        // True only after the WebSocket handshake; before that there is no peer to exchange close
        // frames with.
        if (conn->ws.is_open())
        {
            conn->ws.async_close (websocket::close_code::normal,
                                  [self = shared_from_this(), conn] (const ErrorCode& e)
                                  {
                                      if (e)
                                          self->fail (conn, e, "close");
                                  });
        }
        else
        {
            // Still connecting: abandon the steps under way.
            resolver.cancel();
            ErrorCode ignored;
            conn->ws.next_layer().close (ignored);
        }
    }

    void stopTimers()
    {
        // Cleared along with the cancel, so that a later armReplyTimer does not rely on a wait
        // that no longer exists.
        armedDeadline.reset();
        replyTimer.cancel();
        pauseTimer.cancel();
    }

    // The single exit for a broken connection. It marks it failed, resets the shared flags, and
    // then either stays silent, hands over to onClosedByHost, or drops everything.
    void fail (const ConnectionPtr& conn, const ErrorCode& ec, const char* step)
    {
        if (! isCurrent (conn))
            return;

        // Read before the socket goes: the host's reason for closing, if it gave one.
        const auto reason = ec == websocket::error::closed ? std::string (conn->ws.reason().reason.c_str()) : std::string();

        // Set before the socket closes, so that operations aborted by the close are recognised as
        // stale when they complete.
        conn->failed = true;
        ErrorCode ignored;
        conn->ws.next_layer().close (ignored);

        bool closing = false;
        {
            const std::scoped_lock lock (mutex);
            connected = false;
            // The handler of an interrupted write returns early once the connection has failed, so
            // the flag must be reset here or a later connection could never write.
            writing = false;
            closeRequested = false;
            closing = closeStarted;
        }

        // Our own close: nothing to report, and the token stays valid.
        if (closing)
            return;

        if (isClosedByPeer (ec))
            return onClosedByHost (conn, ec, reason);

        log (juce::String ("Sibelius Connect: ") + step + " failed: " + ec.message());
        // Errors other than a loss of the connection by the peer end the session, and the token is
        // forgotten with it.
        setSessionToken ({});
        dropEverything (PluginCallFailureKind::connectionFailed,
                        ec == net::error::connection_refused ? connectionRefusedText : nullptr);
    }

    // Chooses by reason and history: a refusal by the user ends the session, a refused token leads
    // to a connect without one, and a session that had been working loses only its written
    // requests. What is left counts as a lost connection.
    void onClosedByHost (const ConnectionPtr& conn, const ErrorCode& ec, const std::string& reason)
    {
        if (reason == userRejectedReason)
        {
            log ("Sibelius Connect: the user refused the connection");
            setSessionToken ({});
            return dropEverything (PluginCallFailureKind::refusedByUser, userRefusedText);
        }

        // A token the host did not grant (or no longer knows) ends the connection before
        // anything is answered. Nothing written on it was run: it all goes out again.
        if (conn->tokenSent && (reason == tokenRejectedReason || ! conn->answered))
        {
            log ("Sibelius Connect: the session token was refused; connecting again without it");
            // Must run before connecting, so that the old requests go out ahead of those queued
            // later.
            requeueWritten();
            setSessionToken ({});
            return connect();
        }

        if (conn->answered && sessionToken.isNotEmpty())
        {
            // Whether the host ran the requests it had not answered is unknown: they are
            // reported, not written again.
            dropWritten (PluginCallFailureKind::connectionFailed);

            // The host ended the session: the manager starts a new one for later requests.
            if (ec == websocket::error::closed)
                return;

            // A reset does not withdraw the token: connect again with it.
            log ("Sibelius Connect: the connection was reset; connecting again");
            return connect();
        }

        setSessionToken ({});
        dropEverything (PluginCallFailureKind::connectionFailed, connectionLostText);
    }

    // The written requests go back to the front of the queue, in order.
    void requeueWritten()
    {
        {
            const std::scoped_lock lock (mutex);
            while (! awaiting.empty())
            {
                // Taking from the back and pushing to the front keeps the order: with 3, 4 waiting
                // and 5 queued, 4 goes in first and then 3, which gives 3, 4, 5.
                queue.push_front (std::move (awaiting.back().request));
                awaiting.pop_back();
            }
        }
        armReplyTimer();
    }

    // Reports only the written requests. The queue stays as it is, ready for the next connection
    // or for takeUnsentRequests.
    void dropWritten (PluginCallFailureKind kind)
    {
        std::vector<Dropped> dropped;
        {
            const std::scoped_lock lock (mutex);
            for (auto& written : awaiting)
            {
                auto reply = takeReply (written.request.msgId);
                dropped.push_back ({ std::move (written.request), std::move (reply) });
            }
            awaiting.clear();
        }
        armReplyTimer();
        reportDropped (dropped, kind);
    }

    // The session ends: every request it holds is reported, then the message box.
    void dropEverything (PluginCallFailureKind kind, const char* messageBoxText)
    {
        std::vector<Dropped> dropped;
        {
            const std::scoped_lock lock (mutex);
            // Written requests come before queued ones, so failures are reported in the order in
            // which the requests were to run.
            for (auto& written : awaiting)
            {
                auto reply = takeReply (written.request.msgId);
                dropped.push_back ({ std::move (written.request), std::move (reply) });
            }
            for (auto& request : queue)
            {
                auto reply = takeReply (request.msgId);
                dropped.push_back ({ std::move (request), std::move (reply) });
            }
            awaiting.clear();
            queue.clear();
            // The timer that would end the pause is cancelled just below, so the pause is ended
            // here.
            paused = false;
        }

        stopTimers();
        reportDropped (dropped, kind);

        if (messageBoxText != nullptr)
            report (messageBoxText);
    }

    // Called without the mutex, after the lists have been updated. The reply passed on can be
    // empty, for a request queued without one.
    void reportDropped (std::vector<Dropped>& dropped, PluginCallFailureKind kind)
    {
        if (! onRequestFailed)
            return;

        for (auto& d : dropped)
            onRequestFailed (d.request, std::move (d.reply), kind);
    }

    void report (const char* text)
    {
        if (onMessageBox)
            onMessageBox (juce::String::fromUTF8 (text));
    }

    void log (const juce::String& line)
    {
        if (onLog)
            onLog (line);
    }

    // References only: the network loop and the manager's mutex must both outlive the session and
    // its pending handlers.
    net::io_context& ioc;
    tcp::resolver resolver;
    std::mutex& mutex;
    const SessionTimings timings;
    net::steady_timer replyTimer;
    net::steady_timer pauseTimer;
    // The time the reply timer is set for, or empty when no wait is pending. Used only on the
    // network thread, like pauseArmed, so neither needs the mutex.
    std::optional<Clock::time_point> armedDeadline;
    bool pauseArmed = false;
    ConnectionPtr current;
    std::string host, port;
    juce::String sessionToken;

    // Guarded by the manager's mutex.
    std::deque<InvokeRequest> queue;
    // In the order of writing, which is what lets answers without an id be assigned to the front.
    std::deque<Written> awaiting;
    // Keyed by message id and kept apart from the requests, so a reply function can be found
    // whether its request is queued or waiting.
    std::unordered_map<int, Reply> pendingReplies;
    bool writing = false;
    bool firstReadPending = false;
    bool connected = false;
    bool paused = false;
    // A close is wanted but waits for the current write; closeStarted means it is under way and is
    // not reset afterwards.
    bool closeRequested = false;
    bool closeStarted = false;
};
} // namespace

//==============================================================================
std::shared_ptr<WebSocketSession> WebSocketSession::create (NetworkLoop& loop, std::mutex& managerMutex, SessionTimings timings)
{
    return std::make_shared<SibeliusConnectSession> (loop.getImpl().ioc, managerMutex, timings);
}

// An empty token gives the form that lists the plug-ins and asks for access; otherwise the token
// takes the place of that list.
std::string WebSocketSession::buildConnectMessage (const juce::String& sessionToken)
{
    std::string text = "{\n"
                       "          \"message\": \"connect\",\n"
                       "          \"clientName\": \"Tessarel\",\n"
                       "          \"handshakeVersion\": \"1.0\",\n";

    if (sessionToken.isEmpty())
    {
        text += "          \"plugins\": [\"TSE\"]\n        }";
    }
    else
    {
        // The token comes from the host: escaped like any JSON string.
        text += "          \"sessionToken\": ";
        appendJsonString (text, sessionToken);
        text += "}";
    }

    return text;
}

// The message id is the first argument, followed by plug-in, method and its arguments, for example
// 7, "Plug", "run" and the argument value. Answers are matched by the same id, in msgId of the
// return value.
std::string WebSocketSession::buildInvokeMessage (const InvokeRequest& request)
{
    std::string text = R"({"message":"invokePlugin","name":"TSE","method":"callMethod","args":[)";
    text += std::to_string (request.msgId);
    text += ',';
    appendJsonString (text, request.pluginName);
    text += ',';
    appendJsonString (text, request.methodName);
    text += ',';
    appendJson (text, request.args);
    text += "]}";
    return text;
}

//==============================================================================
juce::var parseHostJson (const char* data, size_t size)
{
    boost::json::parse_options options;
    // Boost.JSON allows 32 levels by default; deeper nesting than the limit set here is a parse
    // error, which also keeps toVar from recursing without bound.
    options.max_depth = 256;

    ErrorCode ec;
    const auto value = boost::json::parse (boost::json::string_view (data, size), ec, {}, options);

    if (ec)
        throw model::Exception ("Invalid JSON from the host: " + juce::String (ec.message()));

    return toVar (value);
}

} // namespace comm
