/*
 * Runs a WebSocket server on one background thread, and adds a small blocking client to talk to
 * it. Each accepted socket gets a Peer that reads the upgrade request, then the connect message,
 * then loops over requests. Answers pass through two queues: one keeps request order across
 * scripted delays, the other keeps one socket write in flight. The public setters and getters run
 * on the caller's thread and share settings and records with the peers under one mutex. Work on
 * the set of open peers is posted to the server thread instead, so that set needs no lock.
 */
#include "hostsim/SibeliusConnectServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <chrono>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>

namespace hostsim
{
namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace json = boost::json;
using tcp = net::ip::tcp;
using ErrorCode = boost::system::error_code;

namespace
{
// Takes the low four bits of a fresh random number for each of 32 hex digits and puts a dash
// before digits 8, 12, 16 and 20, which gives groups of 8-4-4-4-12 and 36 characters in all.
std::string makeUuid()
{
    static std::mt19937_64 generator { std::random_device {}() };
    static const char* const hex = "0123456789abcdef";
    std::string text;

    for (int i = 0; i < 32; ++i)
    {
        if (i == 8 || i == 12 || i == 16 || i == 20)
            text += '-';
        text += hex[generator() & 15];
    }

    return text;
}

// A missing member and one of another type both come back as an empty string, so callers cannot
// tell them from a member that is present but empty.
std::string stringMember (const json::object& object, const char* key)
{
    if (const auto* value = object.if_contains (key); value != nullptr && value->is_string())
        return std::string (value->get_string());
    return {};
}

// With a linger time of zero, close() drops unsent data and sends a TCP reset, so the client sees
// a broken connection rather than an orderly end.
void resetSocket (tcp::socket& socket)
{
    ErrorCode ignored;
    socket.set_option (net::socket_base::linger (true, 0), ignored);
    socket.close (ignored);
}

// Shutting down both directions first ends the connection in an orderly way, unlike resetSocket().
// Errors are ignored because the client may already have gone.
void closeSocket (tcp::socket& socket)
{
    ErrorCode ignored;
    socket.shutdown (tcp::socket::shutdown_both, ignored);
    socket.close (ignored);
}

const std::string unrecognizedMessage = R"({"message":"messageProcessingError","errorDetails":"unrecognized message"})";
// One frame serves three cases in handleMessage(): an undeclared name, a call of the wrong shape,
// and a plug-in and method pair without a handler.
const std::string unknownMethodAnswer = R"({"message":"invokePluginResponse","result":false,"errorDetails":"unknown plug-in or method"})";
const std::string busyAnswer = R"({"message":"busyError","errorDetails":"Sibelius is showing a modal dialog"})";
const std::string invokeCommandsAnswer = R"({"message":"invokeCommandsResponse","result":true})";
const char* const tokenRejectedReason = "kClientRejected_ConnectTokenRejected";
const char* const userRejectedReason = "kClientRejected_UserRejected";

// Keeps the order of the list and skips items that are not strings: ["TSE",5] gives just "TSE".
// Without a "plugins" array the result is empty, and handleMessage() then turns down every
// invokePlugin of that session.
std::vector<std::string> declaredPlugins (const json::object& connect)
{
    std::vector<std::string> plugins;
    if (const auto* list = connect.if_contains ("plugins"); list != nullptr && list->is_array())
        for (const auto& item : list->get_array())
            if (item.is_string())
                plugins.emplace_back (item.get_string());
    return plugins;
}
} // namespace

//==============================================================================
struct SibeliusConnectServer::Impl
{
    class Peer;

    // Opens the listening socket step by step; the first error skips the remaining steps and is
    // thrown. The thread does not exist yet at that point, so a failed construction leaves nothing
    // to join.
    explicit Impl (std::uint16_t port)
        : acceptor (ioc)
    {
        const tcp::endpoint endpoint (net::ip::address_v4::loopback(), port);
        ErrorCode ec;
        acceptor.open (endpoint.protocol(), ec);
        if (! ec)
            acceptor.set_option (net::socket_base::reuse_address (true), ec);
        if (! ec)
            acceptor.bind (endpoint, ec);
        if (! ec)
            acceptor.listen (net::socket_base::max_listen_connections, ec);
        if (ec)
            throw std::runtime_error ("Cannot listen on 127.0.0.1:" + std::to_string (port) + ": " + ec.message());

        // Read back from the socket because port 0 lets the system choose. It is written before
        // the thread starts and not changed afterwards, so getPort() needs no lock.
        boundPort = acceptor.local_endpoint().port();
        // An accept must be pending before the thread calls run(), because run() returns as soon
        // as the loop has no work left.
        accept();
        thread = std::thread ([this] { ioc.run(); });
    }

    // Without stop(), the pending accept would keep run() going and join() would wait for ever.
    // The join must come before the members are destroyed, since the handlers on that thread use
    // them.
    ~Impl()
    {
        // Open connections go with the peers and the loop's pending operations.
        ioc.stop();
        thread.join();
    }

    void accept();

    // Copies the logger under the lock and calls it after release, so a logger may call the
    // server's own methods. The mutex is not recursive, so code that already holds it must not
    // call log().
    void log (const std::string& line)
    {
        std::function<void (const std::string&)> target;
        {
            const std::scoped_lock lock (mutex);
            target = logger;
        }
        if (target)
            target (line);
    }

    bool isModalDialogOpen()
    {
        const std::scoped_lock lock (mutex);
        return std::chrono::steady_clock::now() < modalDialogUntil;
    }

    // Only pending and connected can be replaced, so the first final outcome stays. After reset(),
    // for example, the aborted read reports closed through endWith(), and the record still says
    // reset. Takes the mutex itself, so it must be called without it.
    void setOutcome (int index, ConnectionRecord::Outcome outcome)
    {
        const std::scoped_lock lock (mutex);
        auto& record = connections[(size_t) index];
        if (record.outcome == ConnectionRecord::Outcome::pending || record.outcome == ConnectionRecord::Outcome::connected)
            record.outcome = outcome;
    }

    // Declared first: destroyed last, after everything that uses it.
    net::io_context ioc;
    tcp::acceptor acceptor;
    std::uint16_t boundPort = 0;
    std::set<std::shared_ptr<Peer>> peers; // server thread only

    // Guards the fields from here down to the logger, which callers and the server thread both
    // use. The fields of a Peer are touched on the server thread only and have no lock.
    mutable std::mutex mutex;
    std::string nextToken;
    std::set<std::string> grantedTokens;
    std::map<std::string, std::vector<std::string>> pluginsOfToken;
    Approval approval = Approval::allow;
    int approvalDelayMs = 0;
    std::chrono::steady_clock::time_point modalDialogUntil {};
    // Tokens handed out by Peer::grant(), oldest first. Those added by grantToken() are not
    // entered here, and forgetTokens() leaves the list as it is.
    std::vector<std::string> grantOrder;
    int resetsPending = 0;
    bool recording = true;
    Silence silence = Silence::none;
    std::map<std::pair<std::string, std::string>, std::function<ScriptedReply (const ReceivedCall&)>> handlers;
    std::vector<std::string> frames;
    std::vector<ReceivedCall> calls;
    // Grows by one for each accepted connection and is never shortened, so the index a Peer holds
    // stays valid after the peer has ended.
    std::vector<ConnectionRecord> connections;
    std::function<void (const std::string&)> logger;

    std::thread thread;
};

//==============================================================================
class SibeliusConnectServer::Impl::Peer : public std::enable_shared_from_this<Peer>
{
public:
    Peer (Impl& owner, tcp::socket socket, int connectionIndex)
        : server (owner)
        , ws (std::move (socket))
        , index (connectionIndex)
    {
    }

    // The silence setting is read once per connection, so a later setSilence() does not wake a
    // peer held here. Such a peer has no operation pending and lives only through the peers set,
    // which is why accept() inserts it before calling this.
    void start()
    {
        ErrorCode ignored;
        ws.next_layer().set_option (tcp::no_delay (true), ignored);

        Silence silenceNow;
        {
            const std::scoped_lock lock (server.mutex);
            silenceNow = server.silence;
        }

        // Holds the connection open and never answers.
        if (silenceNow == Silence::beforeUpgrade)
            return;

        // The upgrade request is read as plain HTTP first, so that its Host header and target can
        // be recorded before the WebSocket handshake answers it.
        http::async_read (ws.next_layer(), httpBuffer, request,
                          [self = shared_from_this()] (const ErrorCode& ec, std::size_t) { self->onUpgradeRequest (ec); });
    }

    void reset()
    {
        server.setOutcome (index, ConnectionRecord::Outcome::reset);
        resetSocket (ws.next_layer());
        end();
    }

    // Clearing connected first makes later sends do nothing. The peer is not taken out of the set
    // here: a pending read fails once the socket closes, and onMessage() then ends the peer.
    void closeWebSocket()
    {
        if (! connected)
            return;
        connected = false;
        ws.async_close (websocket::close_code::normal, [self = shared_from_this()] (const ErrorCode&) {});
    }

    // Beast allows one write at a time on a stream. A size of 1 after the push means nothing was
    // in flight, so the write starts here; with 2 or more, the completion handler in writeFront()
    // gets to the new frame later.
    void send (std::string payload, bool binary)
    {
        if (! connected)
            return;
        outbox.push_back ({ std::make_shared<const std::string> (std::move (payload)), binary });
        if (outbox.size() == 1)
            writeFront();
    }

private:
    // May run twice for one peer, for example from reset() and then from the aborted read; the
    // second erase finds nothing and does no harm.
    void end()
    {
        connected = false;
        server.peers.erase (shared_from_this());
    }

    void endWith (ConnectionRecord::Outcome outcome)
    {
        server.setOutcome (index, outcome);
        end();
    }

    // Recorded before the socket closes, so that a client that sees the close finds it.
    void refuse()
    {
        server.setOutcome (index, ConnectionRecord::Outcome::refused);
        closeSocket (ws.next_layer());
        end();
    }

    void onUpgradeRequest (const ErrorCode& ec)
    {
        if (ec)
            return endWith (ConnectionRecord::Outcome::closed);

        {
            const std::scoped_lock lock (server.mutex);
            auto& record = server.connections[(size_t) index];
            record.hostHeader = std::string (request[http::field::host]);
            record.target = std::string (request.target());
        }

        ws.async_accept (request, [self = shared_from_this()] (const ErrorCode& e) { self->onAccepted (e); });
    }

    void onAccepted (const ErrorCode& ec)
    {
        if (ec)
            return endWith (ConnectionRecord::Outcome::closed);

        ws.async_read (buffer, [self = shared_from_this()] (const ErrorCode& e, std::size_t) { self->onConnectMessage (e); });
    }

    void onConnectMessage (const ErrorCode& ec)
    {
        if (ec)
            return endWith (ConnectionRecord::Outcome::closed);

        const auto text = beast::buffers_to_string (buffer.data());
        // Reads append to the buffer, so the message must be consumed or the next one would come
        // back joined to it.
        buffer.consume (buffer.size());

        // The decision is only noted under the lock, because log() and reset() take the same mutex
        // themselves and would deadlock inside the block.
        bool mustReset = false;
        {
            const std::scoped_lock lock (server.mutex);
            server.frames.push_back (text);
            server.connections[(size_t) index].firstFrame = text;
            if (server.resetsPending > 0)
            {
                --server.resetsPending;
                mustReset = true;
            }
        }

        ErrorCode parseError;
        const auto message = json::parse (text, parseError);

        if (parseError || ! message.is_object() || stringMember (message.get_object(), "message") != "connect")
        {
            server.log ("connection " + std::to_string (index) + ": first frame is no connect message; closing");
            return refuse();
        }

        if (mustReset)
        {
            server.log ("connection " + std::to_string (index) + ": reset after the connect message");
            return reset();
        }

        const auto& connect = message.get_object();
        const auto offered = stringMember (connect, "sessionToken");

        if (offered.empty())
            return askTheUser (declaredPlugins (connect));

        bool known = false;
        {
            const std::scoped_lock lock (server.mutex);
            auto& record = server.connections[(size_t) index];
            record.tokenOffered = offered;
            known = server.grantedTokens.count (offered) != 0;
            if (known)
            {
                record.tokenGranted = offered;
                // The session gets the plug-ins stored with the token, not those in this connect
                // message. The entry exists because tokens and their plug-in lists are added and
                // cleared together.
                plugins = server.pluginsOfToken[offered];
                record.plugins = plugins;
            }
        }

        if (! known)
        {
            server.log ("connection " + std::to_string (index) + ": unknown token refused; closing");
            return closeWithReason (ConnectionRecord::Outcome::refused, tokenRejectedReason);
        }

        // Sibelius does not answer a connect with a token it granted.
        server.log ("connection " + std::to_string (index) + ": token accepted (no answer)");
        startSession();
    }

    // The approval and its delay are fixed at the moment of asking, so a setApproval() during the
    // wait affects later connections only.
    void askTheUser (std::vector<std::string> declared)
    {
        Approval answer;
        int delayMs = 0;
        {
            const std::scoped_lock lock (server.mutex);
            answer = server.approval;
            delayMs = server.approvalDelayMs;
            server.connections[(size_t) index].plugins = declared;
        }

        server.log ("connection " + std::to_string (index) + ": asking the user to allow the connection");

        auto decide = [self = shared_from_this(), answer, declared = std::move (declared)]
        {
            if (answer == Approval::refuse)
            {
                self->server.log ("connection " + std::to_string (self->index) + ": the user refused the connection; closing");
                return self->closeWithReason (ConnectionRecord::Outcome::userRejected, userRejectedReason);
            }
            self->grant (declared);
        };

        if (delayMs <= 0)
            return decide();

        // The timer is captured by its own handler, which keeps it alive until it fires; destroyed
        // earlier, it would cancel the wait and decide would not run.
        auto timer = std::make_shared<net::steady_timer> (server.ioc, std::chrono::milliseconds (delayMs));
        timer->async_wait ([timer, decide = std::move (decide)] (const ErrorCode& e)
                           {
                               if (! e)
                                   decide();
                           });
    }

    void grant (const std::vector<std::string>& declared)
    {
        std::string granted;
        {
            const std::scoped_lock lock (server.mutex);
            // A token from setNextToken() serves a single grant and is then cleared, so the grant
            // after it gets a fresh UUID.
            granted = server.nextToken.empty() ? makeUuid() : server.nextToken;
            server.nextToken.clear();
            server.grantedTokens.insert (granted);
            server.grantOrder.push_back (granted);
            server.pluginsOfToken[granted] = declared;
            server.connections[(size_t) index].tokenGranted = granted;
        }

        plugins = declared;
        server.log ("connection " + std::to_string (index) + ": allowed; token granted");

        json::object response;
        response["message"] = "connectResponse";
        response["result"] = true;
        response["sessionToken"] = granted;
        response["handshakeVersion"] = "1.0";
        // Recorded before the answer goes, so that a client that reads it finds the record.
        startSession();
        // Must follow startSession(), because send() drops frames while connected is false.
        send (json::serialize (response), false);
    }

    void startSession()
    {
        server.setOutcome (index, ConnectionRecord::Outcome::connected);
        connected = true;

        Silence silenceNow;
        {
            const std::scoped_lock lock (server.mutex);
            silenceNow = server.silence;
        }

        // Each later read is started by onMessage(), so leaving out this first one silences the
        // whole session: requests stay unread and unanswered.
        if (silenceNow != Silence::afterConnect)
            readNext();
    }

    // Recorded before the close frame goes, so that a client that sees it finds the record.
    void closeWithReason (ConnectionRecord::Outcome outcome, const char* reason)
    {
        {
            // The reason is stored before the outcome changes, so a caller that polls for the
            // final outcome finds the reason already there.
            const std::scoped_lock lock (server.mutex);
            server.connections[(size_t) index].closeReason = reason;
        }
        server.setOutcome (index, outcome);
        connected = false;
        ws.async_close (websocket::close_reason (websocket::close_code::normal, reason),
                        [self = shared_from_this()] (const ErrorCode&) { self->end(); });
    }

    void readNext()
    {
        ws.async_read (buffer, [self = shared_from_this()] (const ErrorCode& e, std::size_t) { self->onMessage (e); });
    }

    void onMessage (const ErrorCode& ec)
    {
        if (ec)
            return endWith (ConnectionRecord::Outcome::closed);

        const auto text = beast::buffers_to_string (buffer.data());
        buffer.consume (buffer.size());

        {
            const std::scoped_lock lock (server.mutex);
            if (server.recording)
                server.frames.push_back (text);
        }

        // A scripted delay does not hold up reading: handleMessage() only queues the answer, and
        // the next read starts at once.
        handleMessage (text);
        readNext();
    }

    // The order of the checks decides which answer wins. An unknown message kind is reported as
    // unrecognized even while a dialog is open, but an undeclared plug-in gets the busy answer
    // until the dialog has gone.
    void handleMessage (const std::string& text)
    {
        ErrorCode parseError;
        const auto message = json::parse (text, parseError);
        const auto kind = ! parseError && message.is_object() ? stringMember (message.get_object(), "message") : std::string();

        if (kind != "invokePlugin" && kind != "invokeCommands")
            return answer ({ unrecognizedMessage });

        if (server.isModalDialogOpen())
        {
            server.log ("connection " + std::to_string (index) + ": busy (a modal dialog is open)");
            return answer ({ busyAnswer });
        }

        if (kind == "invokeCommands")
            return answer ({ invokeCommandsAnswer });

        const auto& object = message.get_object();
        const auto* args = object.if_contains ("args");
        const auto name = stringMember (object, "name");

        if (std::find (plugins.begin(), plugins.end(), name) == plugins.end())
        {
            server.log ("connection " + std::to_string (index) + ": plug-in \"" + name + "\" was not declared");
            return answer ({ unknownMethodAnswer });
        }

        // The checks rely on short-circuit order: the size must be known to be 4 before elements 1
        // and 2 are looked at. The id and the arguments may be any JSON value.
        if (name != "TSE" || stringMember (object, "method") != "callMethod"
            || args == nullptr || ! args->is_array() || args->get_array().size() != 4
            || ! args->get_array()[1].is_string() || ! args->get_array()[2].is_string())
            return answer ({ unknownMethodAnswer });

        const auto& list = args->get_array();
        ReceivedCall call;
        call.connection = index;
        // Kept as JSON text so the reply repeats the id in its own type: 7 stays 7 and "a" keeps
        // its quotes.
        call.msgIdJson = json::serialize (list[0]);
        call.pluginName = std::string (list[1].get_string());
        call.methodName = std::string (list[2].get_string());
        call.argsJson = json::serialize (list[3]);
        server.log ("connection " + std::to_string (index) + ": call " + call.msgIdJson + " " + call.pluginName + "." + call.methodName);

        // The handler is copied under the lock and called after release, so it may use the
        // server's methods. It runs on the server thread, so a slow one holds up every connection,
        // and an exception from it would leave run() and end the program.
        std::function<ScriptedReply (const ReceivedCall&)> handler;
        {
            const std::scoped_lock lock (server.mutex);
            if (server.recording)
                server.calls.push_back (call);
            if (const auto found = server.handlers.find ({ call.pluginName, call.methodName }); found != server.handlers.end())
                handler = found->second;
        }

        if (! handler)
        {
            server.log ("connection " + std::to_string (index) + ": no plug-in " + call.pluginName + " with a method " + call.methodName);
            return answer ({ unknownMethodAnswer });
        }

        // A silent reply wins over the other fields and queues nothing, so it does not hold back
        // later answers. Next comes rawAnswer, which still honours the delay.
        const auto reply = handler (call);
        if (reply.silent)
            return;

        if (! reply.rawAnswer.empty())
            return answer ({ reply.rawAnswer, reply.delayMs });

        // methodRes is pasted in unquoted and so must be JSON text. For id 7 and the default reply
        // the frame ends in "returnValue":{"msgId":7,"methodRes":null}}.
        answer ({ R"({"message":"invokePluginResponse","result":true,"returnValue":{"msgId":)" + call.msgIdJson
                      + R"(,"methodRes":)" + reply.methodRes + "}}",
                  reply.delayMs });
    }

    struct Answer
    {
        std::string payload;
        int delayMs = 0;
    };

    // Answers leave in the order their requests came: a delayed one holds back the rest.
    void answer (Answer next)
    {
        answers.push_back (std::move (next));
        if (! answering)
            answerNext();
    }

    // Sends from the front until it meets a delayed answer, then waits on a timer. Delays add up:
    // two answers of 100 ms queued together leave after about 100 and 200 ms, and an undelayed
    // third leaves right behind the second.
    void answerNext()
    {
        while (! answers.empty())
        {
            if (answers.front().delayMs > 0)
            {
                answering = true;
                auto timer = std::make_shared<net::steady_timer> (server.ioc, std::chrono::milliseconds (answers.front().delayMs));
                // Set to zero so that the call after the timer sends this answer instead of
                // waiting for it again.
                answers.front().delayMs = 0;
                timer->async_wait ([self = shared_from_this(), timer] (const ErrorCode& e)
                                   {
                                       self->answering = false;
                                       if (! e)
                                           self->answerNext();
                                   });
                return;
            }

            send (std::move (answers.front().payload), false);
            answers.pop_front();
        }
    }

    void writeFront()
    {
        const auto payload = outbox.front().first;
        // The text or binary mode belongs to the stream and applies to the next message, so it is
        // set just before each write and not when the frame is queued.
        ws.binary (outbox.front().second);
        ws.async_write (net::buffer (*payload),
                        [self = shared_from_this(), payload] (const ErrorCode& ec, std::size_t)
                        {
                            // The frame stays at the front during its write, so that send() sees a
                            // non-empty queue and does not start a second write.
                            self->outbox.pop_front();
                            if (ec)
                                return self->outbox.clear();
                            if (! self->outbox.empty())
                                self->writeFront();
                        });
    }

    Impl& server;
    websocket::stream<tcp::socket> ws;
    const int index;
    beast::flat_buffer httpBuffer;
    http::request<http::string_body> request;
    beast::flat_buffer buffer;
    // True from startSession() until the peer closes, is reset or ends.
    bool connected = false;
    std::vector<std::string> plugins;
    // Answers waiting for their delay or for an earlier answer; frames whose turn has come move on
    // to the outbox.
    std::deque<Answer> answers;
    // True only while a delay timer runs; it stops answer() from sending a newer reply past the
    // delayed one.
    bool answering = false;
    std::deque<std::pair<std::shared_ptr<const std::string>, bool>> outbox;
};

void SibeliusConnectServer::Impl::accept()
{
    // One accept is pending at a time, and the handler starts the next. The index is the record's
    // position in connections, so connections are numbered from 0 in the order they were accepted.
    acceptor.async_accept (ioc, [this] (const ErrorCode& ec, tcp::socket socket)
                           {
                               if (ec)
                                   return;

                               int index = 0;
                               {
                                   const std::scoped_lock lock (mutex);
                                   index = (int) connections.size();
                                   connections.emplace_back();
                               }

                               auto peer = std::make_shared<Peer> (*this, std::move (socket), index);
                               peers.insert (peer);
                               peer->start();
                               accept();
                           });
}

//==============================================================================
SibeliusConnectServer::SibeliusConnectServer (std::uint16_t port)
    : impl (std::make_unique<Impl> (port))
{
}

// Defined here because unique_ptr needs the complete Impl to destroy it, and the header only
// declares that type.
SibeliusConnectServer::~SibeliusConnectServer() = default;

std::uint16_t SibeliusConnectServer::getPort() const { return impl->boundPort; }

void SibeliusConnectServer::setNextToken (const std::string& token)
{
    const std::scoped_lock lock (impl->mutex);
    impl->nextToken = token;
}

void SibeliusConnectServer::grantToken (const std::string& token)
{
    const std::scoped_lock lock (impl->mutex);
    impl->grantedTokens.insert (token);
    // handleMessage() passes calls on only for the name "TSE", so this one entry is enough for a
    // session with such a token.
    impl->pluginsOfToken[token] = { "TSE" };
}

// Sessions already open go on working, because each peer has its own copy of the plug-in list.
// Only later connects with an old token are refused.
void SibeliusConnectServer::forgetTokens()
{
    const std::scoped_lock lock (impl->mutex);
    impl->grantedTokens.clear();
    impl->pluginsOfToken.clear();
}

void SibeliusConnectServer::setApproval (Approval approval, int delayMs)
{
    const std::scoped_lock lock (impl->mutex);
    impl->approval = approval;
    impl->approvalDelayMs = delayMs;
}

void SibeliusConnectServer::openModalDialog (int durationMs)
{
    const std::scoped_lock lock (impl->mutex);
    // Sets an absolute end time, so a new call replaces the old one: 500 ms followed at once by
    // 100 ms leaves the dialog open for about 100 ms.
    impl->modalDialogUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds (durationMs);
}

void SibeliusConnectServer::closeModalDialog()
{
    const std::scoped_lock lock (impl->mutex);
    impl->modalDialogUntil = {};
}

void SibeliusConnectServer::resetNextConnections (int count)
{
    const std::scoped_lock lock (impl->mutex);
    impl->resetsPending = count;
}

void SibeliusConnectServer::resetOpenConnections()
{
    net::post (impl->ioc, [server = impl.get()]
               {
                   // Iterates over a copy because reset() erases the peer from the set, which
                   // would invalidate the loop's iterator. The copy also keeps each peer alive
                   // during its reset.
                   const auto open = server->peers;
                   for (const auto& peer : open)
                       peer->reset();
               });
}

void SibeliusConnectServer::closeOpenConnections()
{
    net::post (impl->ioc, [server = impl.get()]
               {
                   // No copy is needed here: closeWebSocket() only starts the close, and peers are
                   // erased later by other handlers.
                   for (const auto& peer : server->peers)
                       peer->closeWebSocket();
               });
}

void SibeliusConnectServer::setSilence (Silence silence)
{
    const std::scoped_lock lock (impl->mutex);
    impl->silence = silence;
}

// Parses methodRes up front, so a bad script throws on the caller's thread and leaves the earlier
// reply in place. The fixed reply is then wrapped as a handler, which gives handleMessage() a
// single path.
void SibeliusConnectServer::setReply (const std::string& pluginName, const std::string& methodName, ScriptedReply reply)
{
    ErrorCode ec;
    json::parse (reply.methodRes, ec);
    if (ec)
        throw std::invalid_argument ("methodRes is not JSON: " + reply.methodRes);

    setHandler (pluginName, methodName, [reply] (const ReceivedCall&) { return reply; });
}

void SibeliusConnectServer::setHandler (const std::string& pluginName, const std::string& methodName,
                                        std::function<ScriptedReply (const ReceivedCall&)> handler)
{
    const std::scoped_lock lock (impl->mutex);
    impl->handlers[{ pluginName, methodName }] = std::move (handler);
}

// Returns before anything is sent. The frames go straight to each outbox and can overtake an
// answer still waiting for its delay; peers without a session are skipped.
void SibeliusConnectServer::sendToAll (const std::string& payload, bool binary)
{
    net::post (impl->ioc, [server = impl.get(), payload, binary]
               {
                   for (const auto& peer : server->peers)
                       peer->send (payload, binary);
               });
}

// Like the other getters, returns a copy taken under the lock, which does not change as more
// traffic arrives.
std::vector<std::string> SibeliusConnectServer::getFrames() const
{
    const std::scoped_lock lock (impl->mutex);
    return impl->frames;
}

std::vector<ReceivedCall> SibeliusConnectServer::getCalls() const
{
    const std::scoped_lock lock (impl->mutex);
    return impl->calls;
}

std::vector<ConnectionRecord> SibeliusConnectServer::getConnections() const
{
    const std::scoped_lock lock (impl->mutex);
    return impl->connections;
}

std::vector<std::string> SibeliusConnectServer::getGrantedTokens() const
{
    const std::scoped_lock lock (impl->mutex);
    return impl->grantOrder;
}

void SibeliusConnectServer::setRecording (bool keepFramesAndCalls)
{
    const std::scoped_lock lock (impl->mutex);
    impl->recording = keepFramesAndCalls;
}

// An empty function turns logging off. A line already being logged may still reach the previous
// function after this returns, so what that function captures must live a little longer.
void SibeliusConnectServer::setLog (std::function<void (const std::string&)> log)
{
    const std::scoped_lock lock (impl->mutex);
    impl->logger = std::move (log);
}

//==============================================================================
struct BareClient::Impl
{
    net::io_context ioc;
    websocket::stream<tcp::socket> ws { ioc };
    beast::flat_buffer buffer;
};

BareClient::BareClient (std::uint16_t port)
    : impl (std::make_unique<Impl>())
{
    ErrorCode ec;
    impl->ws.next_layer().connect (tcp::endpoint (net::ip::address_v4::loopback(), port), ec);
    if (! ec)
        impl->ws.next_layer().set_option (tcp::no_delay (true), ec);
    if (! ec)
        impl->ws.handshake ("127.0.0.1", "/", ec);
    impl->ws.write_buffer_bytes (256 * 1024);
    if (ec)
        throw std::runtime_error ("Cannot connect to 127.0.0.1:" + std::to_string (port) + ": " + ec.message());
}

// Closes the TCP socket without a WebSocket close handshake; a server session that is reading sees
// this as an error and records closed.
BareClient::~BareClient()
{
    ErrorCode ignored;
    impl->ws.next_layer().close (ignored);
}

// Throws on a write error, whereas read() reports any failure as an empty result.
void BareClient::send (const std::string& payload, bool binary)
{
    impl->ws.binary (binary);
    impl->ws.write (net::buffer (payload));
}

std::optional<std::string> BareClient::read()
{
    impl->buffer.clear();
    ErrorCode ec;
    impl->ws.read (impl->buffer, ec);
    if (ec)
        return std::nullopt;
    return beast::buffers_to_string (impl->buffer.data());
}

std::string BareClient::getCloseReason() const
{
    return std::string (impl->ws.reason().reason.c_str());
}

// Not for a token the server accepts: that connect gets no answer, so the read would block. Use
// send() for it.
std::string BareClient::connect (const std::string& connectMessage)
{
    return call (connectMessage);
}

// Returns whichever message comes next, so a frame from sendToAll() that arrives first is taken
// for the answer.
std::string BareClient::call (const std::string& payload)
{
    send (payload);
    auto answer = read();
    if (! answer)
        throw std::runtime_error ("The server closed the connection");
    return *answer;
}

} // namespace hostsim
