#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hostsim
{
/** How the simulated plug-in answers one call. */
struct ScriptedReply
{
    /** JSON text of what the method returns (the reply's "methodRes"). */
    std::string methodRes = "null";

    /** Time before the answer is written. */
    int delayMs = 0;

    /** No answer at all. */
    bool silent = false;

    /** When set, this exact frame is the answer (e.g. a "messageProcessingError"). */
    std::string rawAnswer;
};

/** One "callMethod" call as the simulator received it. */
struct ReceivedCall
{
    int connection = 0;
    std::string msgIdJson;
    std::string pluginName;
    std::string methodName;
    std::string argsJson;
};

/** One TCP connection the simulator accepted. */
struct ConnectionRecord
{
    enum class Outcome
    {
        pending,      // still in the upgrade, awaiting the connect message or the user's approval
        connected,    // connect allowed (answered) or its token accepted (no answer)
        refused,      // unknown token (closed with the reason) or no connect message (socket closed)
        userRejected, // the user refused the approval: closed with the reason
        reset,        // reset by the simulator
        closed        // ended by the client or the network
    };

    std::string hostHeader;
    std::string target;
    std::string firstFrame;
    std::string tokenOffered;
    std::string tokenGranted;
    /** The plug-ins the connect message declared (with a token: those of its grant). */
    std::vector<std::string> plugins;
    /** The reason text of the close frame the simulator sent; empty when it sent none. */
    std::string closeReason;
    Outcome outcome = Outcome::pending;
};

/** What the simulated user does when Sibelius asks whether a program may connect. */
enum class Approval
{
    allow,
    refuse
};

/** When the simulator stops talking. */
enum class Silence
{
    none,
    beforeUpgrade, // accepts TCP connections and never answers the upgrade
    afterConnect   // answers the connect message, then reads nothing more (not even a close)
};

/**
    The Sibelius Connect side of the host simulator: a WebSocket server on 127.0.0.1 that
    behaves as the real one does.

    - The connect message must be the first frame; anything else closes the socket.
    - A connect without a token asks the user (after the approval delay): allowed, it is
      answered with {"message":"connectResponse","result":true,"sessionToken":"<token>"};
      refused, the WebSocket is closed with the reason "kClientRejected_UserRejected".
    - A connect with a token granted in this run gets no answer at all: the session is
      usable at once, with the plug-ins declared when the token was granted. Any other
      token is refused by closing with the reason "kClientRejected_ConnectTokenRejected".
    - {"message":"invokePlugin","name":"TSE","method":"callMethod","args":[id, plug-in,
      method, arguments]} is answered with {"message":"invokePluginResponse","result":true,
      "returnValue":{"msgId":id,"methodRes":...}} as scripted per plug-in and method;
      "result" is false for an unscripted plug-in or method, and for a "name" the connect
      message did not declare.
    - While a modal dialog is open every request gets {"message":"busyError",...}.
    - {"message":"invokeCommands",...} gets {"message":"invokeCommandsResponse","result":true}.
    - Anything else gets {"message":"messageProcessingError","errorDetails":"unrecognized message"}.
    - Each connection's answers go out in the order its requests arrived: a delayed answer
      holds back the later ones.

    All members are thread-safe. The server runs on its own thread from construction.
*/
class SibeliusConnectServer
{
public:
    /** Listens on 127.0.0.1:port; port 0 picks a free port (see getPort()). Throws
        std::runtime_error when the port cannot be bound. */
    explicit SibeliusConnectServer (std::uint16_t port = 0);
    ~SibeliusConnectServer();

    std::uint16_t getPort() const;

    //==============================================================================
    /** The token granted to the next connect without one (afterwards: fresh UUIDs). */
    void setNextToken (const std::string& token);

    /** Accepts a token as if this Sibelius run had granted it. */
    void grantToken (const std::string& token);

    /** Forgets every granted token, as a restarted Sibelius does. */
    void forgetTokens();

    /** The next count connections are reset right after their connect message. */
    void resetNextConnections (int count);

    /** Resets every open connection now. */
    void resetOpenConnections();

    /** Closes every connected WebSocket with a close frame (code 1000). */
    void closeOpenConnections();

    void setSilence (Silence silence);

    /** What the user answers when asked to allow a connection, and how long that takes. */
    void setApproval (Approval approval, int delayMs = 0);

    /** A modal dialog opens in Sibelius for the given time (requests get "busyError"). */
    void openModalDialog (int durationMs);
    void closeModalDialog();

    //==============================================================================
    /** Scripts the answer of a plug-in method ("TSE" or "TSL_<product>"). */
    void setReply (const std::string& pluginName, const std::string& methodName, ScriptedReply reply);

    /** Scripts the answer of a plug-in method by a function of the call. */
    void setHandler (const std::string& pluginName, const std::string& methodName,
                     std::function<ScriptedReply (const ReceivedCall&)> handler);

    /** Sends a frame to every connected client (after its connect exchange). */
    void sendToAll (const std::string& payload, bool binary = false);

    //==============================================================================
    /** Every frame received, over all connections, in order. */
    std::vector<std::string> getFrames() const;

    std::vector<ReceivedCall> getCalls() const;
    std::vector<ConnectionRecord> getConnections() const;
    std::vector<std::string> getGrantedTokens() const;

    /** Whether frames and calls are kept for getFrames() and getCalls() (default on;
        benchmarks turn it off). */
    void setRecording (bool keepFramesAndCalls);

    /** Receives one line for each event (on the server's thread). */
    void setLog (std::function<void (const std::string&)> log);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

//==============================================================================
/**
    A bare synchronous WebSocket client of the simulator: the lower bound for round-trip
    times, and a way to send the simulator exactly the frames a test wants.
*/
class BareClient
{
public:
    /** Connects to 127.0.0.1:port and upgrades. Throws std::runtime_error on failure. */
    explicit BareClient (std::uint16_t port);
    ~BareClient();

    void send (const std::string& payload, bool binary = false);

    /** The next message; empty when the server has closed the connection. */
    std::optional<std::string> read();

    /** The reason text of the server's close frame, once read() has returned empty. */
    std::string getCloseReason() const;

    /** Sends the connect message and returns the answer. */
    std::string connect (const std::string& connectMessage);

    /** send() then read(). */
    std::string call (const std::string& payload);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace hostsim
