#include "comm/SibeliusConnectSession.h"

#include "comm/DebugConsole.h"
#include "comm/JsonWriter.h"
#include "model/Exception.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <unordered_map>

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

NetworkLoop::NetworkLoop() : impl (std::make_unique<Impl>()) {}
NetworkLoop::~NetworkLoop() = default;
void NetworkLoop::run()
{
    using Clock = std::chrono::steady_clock;

    // After each event the loop keeps polling for a moment before it sleeps: an answer
    // usually follows within tens of microseconds, and waking a sleeping thread costs
    // about as much again.
    constexpr auto spinTime = std::chrono::microseconds (100);
    auto& ioc = impl->ioc;
    auto lastWork = Clock::now();

    for (;;)
    {
        if (ioc.poll() > 0)
        {
            lastWork = Clock::now();
            continue;
        }

        // No work left, or stopped.
        if (ioc.stopped())
            return;

        if (Clock::now() - lastWork < spinTime)
            continue;

        if (ioc.run_one() == 0)
            return;

        lastWork = Clock::now();
    }
}
void NetworkLoop::stop() { impl->ioc.stop(); }

//==============================================================================
const char* const WebSocketSession::connectionLostText = "Could not stablish connection with Sibelius. Please retry.";

const char* const WebSocketSession::connectionRefusedText =
    "Could not establish connection with Sibelius.\n\n"
    "Please make sure that the Sibelius Connect feature is enabled:\n\n"
    "1. Go to File > Preferences > Input Devices\n"
    "2. Under 'Sibelius Connect', tick the checkbox and set the Network port to 1898.";

namespace
{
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
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                return static_cast<int> (n);
            return static_cast<juce::int64> (n);
        }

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
            juce::var result (object);
            for (const auto& member : value.get_object())
            {
                // An identifier cannot be empty; such a member means nothing to us.
                if (member.key().empty())
                    continue;
                object->setProperty (juce::String::fromUTF8 (member.key().data(), static_cast<int> (member.key().size())),
                                     toVar (member.value()));
            }
            return result;
        }
    }

    return {};
}

// A message id as the host wrote it; 0 (never a real id) when it is no usable number.
int toMessageId (const juce::var& value)
{
    if (value.isInt())
        return static_cast<int> (value);

    double number = 0.0;
    if (value.isInt64() || value.isDouble())
        number = static_cast<double> (value);
    else if (value.isString())
        number = value.toString().trim().getDoubleValue();
    else
        return 0;

    if (! std::isfinite (number) || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return 0;

    return static_cast<int> (number);
}

// A client masks what it writes in a buffer of this size and sends each buffer as it is
// filled. Beast's 4 KiB sent a 64 KiB call as 16 packets, each waking the host.
constexpr std::size_t writeBufferBytes = 256 * 1024;

bool isConnectionLost (const ErrorCode& ec)
{
    // Windows' 10053 and 10054; a write into a reset connection reports a broken pipe here.
    return ec == net::error::connection_aborted
        || ec == net::error::connection_reset
        || ec == net::error::broken_pipe;
}

bool isClosedByPeer (const ErrorCode& ec)
{
    return isConnectionLost (ec) || ec == net::error::eof || ec == websocket::error::closed;
}

const juce::Identifier returnValueId ("returnValue");
const juce::Identifier msgIdId ("msgId");
const juce::Identifier methodResId ("methodRes");
const juce::Identifier sessionTokenId ("sessionToken");

//==============================================================================
class SibeliusConnectSession final : public WebSocketSession,
                                     public std::enable_shared_from_this<SibeliusConnectSession>
{
public:
    SibeliusConnectSession (net::io_context& context, std::mutex& managerMutex)
        : ioc (context)
        , resolver (context)
        , mutex (managerMutex)
    {
    }

    void start (const juce::String& hostName, const juce::String& portName) override
    {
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

        if (connected && ! writing && ! closeStarted)
            net::post (ioc, [self = shared_from_this()] { self->writeNextInvoke(); });
    }

    void close() override
    {
        net::post (ioc, [self = shared_from_this()] { self->closeOnNetworkThread(); });
    }

    void setSessionToken (const juce::String& token) override
    {
        sessionToken = token;

        if (onTokenChanged)
            onTokenChanged (token);
    }

private:
    // One TCP connection with its WebSocket stream. A restart makes a new one; completions
    // of an earlier connection find it failed or replaced and do nothing.
    struct Connection
    {
        explicit Connection (net::io_context& context) : ws (context) {}

        enum class Stage
        {
            connecting,
            exchanging,
            connected
        };

        websocket::stream<tcp::socket> ws;
        beast::flat_buffer buffer;
        Stage stage = Stage::connecting;
        bool tokenSent = false;
        bool failed = false;
    };

    using ConnectionPtr = std::shared_ptr<Connection>;

    bool isCurrent (const ConnectionPtr& conn) const { return conn == current && ! conn->failed; }

    void connect()
    {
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

        auto text = std::make_shared<const std::string> (buildConnectMessage (sessionToken));
        conn->tokenSent = sessionToken.isNotEmpty();
        conn->stage = Connection::Stage::exchanging;
        conn->ws.text (true);
        conn->ws.async_write (net::buffer (*text),
                              [self = shared_from_this(), conn, text] (const ErrorCode& e, std::size_t)
                              { self->onConnectMessageWritten (conn, e); });
    }

    void onConnectMessageWritten (const ConnectionPtr& conn, const ErrorCode& ec)
    {
        if (! isCurrent (conn))
            return;

        // The failure handling clears the token.
        if (ec)
            return fail (conn, ec, "write_connect_msg_handler");

        {
            const std::scoped_lock lock (mutex);
            if (firstReadPending)
                return;
            firstReadPending = true;
        }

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

        juce::String token;
        try
        {
            const auto answer = parseHostJson (static_cast<const char*> (conn->buffer.data().data()), conn->buffer.size());
            const auto& value = answer.getProperty (sessionTokenId, {});
            if (value.isString() || value.isInt() || value.isInt64() || value.isDouble())
                token = value.toString();
        }
        catch (const Exception& e)
        {
            comm::debug::Console::getInstance().writeLine ("Sibelius Connect: the connect answer is not JSON, so no session token was kept: "
                                                            + e.getMessage());
        }

        setSessionToken (token);
        conn->buffer.consume (conn->buffer.size());
        conn->stage = Connection::Stage::connected;

        {
            const std::scoped_lock lock (mutex);
            connected = true;
        }

        runReadLoop (conn);
        writeNextInvoke();
    }

    void runReadLoop (const ConnectionPtr& conn)
    {
        conn->ws.async_read (conn->buffer,
                             [self = shared_from_this(), conn] (const ErrorCode& e, std::size_t)
                             { self->onRead (conn, e); });
    }

    void onRead (const ConnectionPtr& conn, const ErrorCode& ec)
    {
        if (! isCurrent (conn))
            return;

        if (ec == net::error::operation_aborted || ec == websocket::error::closed)
        {
            // The host closed the WebSocket (or we did): nothing more comes on this connection.
            const std::scoped_lock lock (mutex);
            connected = false;
            return;
        }

        if (ec)
            return fail (conn, ec, "read");

        handleIncomingMessage (static_cast<const char*> (conn->buffer.data().data()), conn->buffer.size());
        conn->buffer.consume (conn->buffer.size());
        runReadLoop (conn);
    }

    void handleIncomingMessage (const char* data, size_t size)
    {
        juce::var message;
        try
        {
            message = parseHostJson (data, size);
        }
        catch (const Exception&)
        {
            return;
        }

        if (! message.isObject())
            return;

        const auto returnValue = message.getProperty (returnValueId, {});
        if (! returnValue.isObject())
            return;

        const auto msgId = toMessageId (returnValue.getProperty (msgIdId, {}));
        if (msgId == 0)
            return;

        std::function<void (const juce::var&)> reply;
        {
            const std::scoped_lock lock (mutex);
            const auto entry = pendingReplies.find (msgId);
            if (entry == pendingReplies.end())
                return;
            reply = std::move (entry->second);
            pendingReplies.erase (entry);
        }

        if (reply && onReply)
            onReply (std::move (reply), returnValue.getProperty (methodResId, {}));
    }

    void writeNextInvoke()
    {
        const auto conn = current;
        InvokeRequest front;

        {
            const std::scoped_lock lock (mutex);
            if (writing || ! connected || closeStarted)
                return;

            if (queue.empty())
                return;

            writing = true;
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
            queue.front().text = text;
        }

        conn->ws.text (true);
        conn->ws.async_write (net::buffer (*text),
                              [self = shared_from_this(), conn, text] (const ErrorCode& e, std::size_t)
                              { self->onInvokeWritten (conn, e); });
    }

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
                queue.pop_front();
                closeNow = closeRequested;
            }
        }

        if (ec)
            return fail (conn, ec, "write");

        if (closeNow)
            closeOnNetworkThread();
        else
            writeNextInvoke();
    }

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

        const auto conn = current;
        if (conn == nullptr || conn->failed)
            return;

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

    void fail (const ConnectionPtr& conn, const ErrorCode& ec, const char* /*step*/)
    {
        if (! isCurrent (conn))
            return;

        conn->failed = true;
        ErrorCode ignored;
        conn->ws.next_layer().close (ignored);

        bool closing = false;
        {
            const std::scoped_lock lock (mutex);
            connected = false;
            writing = false;
            closeRequested = false;
            closing = closeStarted;
        }

        // Our own close: nothing to report, and the token stays valid.
        if (closing)
            return;

        // A host that refuses a stored token closes the socket during the connect exchange.
        const bool tokenRefused = conn->stage == Connection::Stage::exchanging && conn->tokenSent && isClosedByPeer (ec);

        if (isConnectionLost (ec) || tokenRefused)
        {
            if (sessionToken.isNotEmpty())
            {
                setSessionToken ({});
                connect();
                return;
            }

            report (connectionLostText);
        }
        else if (ec == net::error::connection_refused)
        {
            report (connectionRefusedText);
        }

        setSessionToken ({});
    }

    void report (const char* text)
    {
        if (onMessageBox)
            onMessageBox (juce::String::fromUTF8 (text));
    }

    net::io_context& ioc;
    tcp::resolver resolver;
    std::mutex& mutex;
    ConnectionPtr current;
    std::string host, port;
    juce::String sessionToken;

    // Guarded by the manager's mutex.
    std::deque<InvokeRequest> queue;
    std::unordered_map<int, std::function<void (const juce::var&)>> pendingReplies;
    bool writing = false;
    bool firstReadPending = false;
    bool connected = false;
    bool closeRequested = false;
    bool closeStarted = false;
};
} // namespace

//==============================================================================
std::shared_ptr<WebSocketSession> WebSocketSession::create (NetworkLoop& loop, std::mutex& managerMutex)
{
    return std::make_shared<SibeliusConnectSession> (loop.getImpl().ioc, managerMutex);
}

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
    options.max_depth = 256;

    ErrorCode ec;
    const auto value = boost::json::parse (boost::json::string_view (data, size), ec, {}, options);

    if (ec)
        throw Exception ("Invalid JSON from the host: " + juce::String (ec.message()));

    return toVar (value);
}

} // namespace comm
