/*
 * Checks the simulated Sibelius Connect server by itself, so that tests which use it as the host
 * can rely on its answers. A bare client sends frames made by the message builders of
 * comm::WebSocketSession and reads what comes back. Each connection has to begin with the connect
 * message, with or without a token; only then are calls answered from the scripted replies. The
 * server also records connections and calls, which the tests read afterwards.
 */
#include "comm/SibeliusConnectSession.h"
#include "hostsim/SibeliusConnectServer.h"

#include <gtest/gtest.h>

using hostsim::BareClient;
using hostsim::ConnectionRecord;
using hostsim::SibeliusConnectServer;

namespace
{
// Answers go through the parser that comm itself provides for host messages.
juce::var parse (const std::string& text) { return comm::parseHostJson (text.data(), text.size()); }

std::string connectMessage (const char* token = "") { return comm::WebSocketSession::buildConnectMessage (token); }

std::string invokeMessage (int id, const char* plugin, const char* method, const juce::var& args)
{
    return comm::WebSocketSession::buildInvokeMessage ({ id, plugin, method, args, nullptr, nullptr });
}
} // namespace

TEST (WebSocketHostSim, ConnectWithoutTokenIsAnsweredWithANewToken)
{
    SibeliusConnectServer server;
    BareClient client (server.getPort());
    const auto answer = parse (client.connect (connectMessage()));

    EXPECT_EQ (answer["message"].toString(), "connectResponse");
    EXPECT_TRUE ((bool) answer["result"]);
    const auto token = answer["sessionToken"].toString();
    EXPECT_EQ (token.length(), 36);
    EXPECT_EQ (server.getGrantedTokens(), std::vector<std::string> { token.toStdString() });
}

TEST (WebSocketHostSim, GrantedTokensAreAcceptedAndOthersRefused)
{
    SibeliusConnectServer server;
    // Fixes the next token, so that the test can name it.
    server.setNextToken ("T1");
    {
        // This client is gone before the next one connects, which shows that a token outlives the
        // connection it was granted on.
        BareClient first (server.getPort());
        EXPECT_EQ (parse (first.connect (connectMessage()))["sessionToken"].toString(), "T1");
    }

    BareClient again (server.getPort());
    EXPECT_EQ (parse (again.connect (connectMessage ("T1")))["sessionToken"].toString(), "T1");

    BareClient stale (server.getPort());
    stale.send (connectMessage ("T2"));
    // The client sees a refusal only as a missing answer. That it was refused is checked in the
    // records further down.
    EXPECT_FALSE (stale.read().has_value());

    // T1 was accepted a moment ago, so its refusal now can only come from the forgotten list.
    server.forgetTokens();
    BareClient afterRestart (server.getPort());
    afterRestart.send (connectMessage ("T1"));
    EXPECT_FALSE (afterRestart.read().has_value());

    const auto records = server.getConnections();
    // The records follow the order of the connections: the two accepted ones come first, then
    // stale and afterRestart.
    ASSERT_EQ (records.size(), 4u);
    EXPECT_EQ (records[2].outcome, ConnectionRecord::Outcome::refused);
    EXPECT_EQ (records[3].outcome, ConnectionRecord::Outcome::refused);
}

TEST (WebSocketHostSim, TheFirstFrameMustBeTheConnectMessage)
{
    SibeliusConnectServer server;
    BareClient client (server.getPort());
    // The message is well formed and would be handled after a connect message; only its place as
    // first frame is wrong.
    client.send (invokeMessage (1, "TSE", "connectRequest", {}));

    EXPECT_FALSE (client.read().has_value());
    EXPECT_EQ (server.getConnections().at (0).outcome, ConnectionRecord::Outcome::refused);
}

TEST (WebSocketHostSim, CallsAreAnsweredAsScripted)
{
    SibeliusConnectServer server;
    // A scripted reply holds the JSON text of the result, a delay and whether the server stays
    // silent.
    server.setReply ("TSL_Pedalmap", "apply", { R"({"done":true})", 0, false });
    server.setReply ("TSL_Pedalmap", "slow", { "7", 30, false });
    BareClient client (server.getPort());
    client.connect (connectMessage());

    struct Case
    {
        const char* label;
        std::string sent;
        const char* message;
        bool result;
        // Compared after being written out again by JUCE, which puts a space after the colon;
        // hence "done": true here, while the script has none.
        const char* methodResAsJson; // nullptr: no returnValue
    };

    // A call the server has no script for is still answered, with result false and no returnValue.
    // A frame that is no call at all gets messageProcessingError instead.
    const Case cases[] = {
        { "scripted", invokeMessage (5, "TSL_Pedalmap", "apply", "a"), "invokePluginResponse", true, R"({"done": true})" },
        { "delayed", invokeMessage (6, "TSL_Pedalmap", "slow", {}), "invokePluginResponse", true, "7" },
        { "unknown method", invokeMessage (7, "TSL_Pedalmap", "nothing", {}), "invokePluginResponse", false, nullptr },
        { "unknown plug-in", invokeMessage (8, "TSL_Nobody", "apply", {}), "invokePluginResponse", false, nullptr },
        { "unknown message", R"({"message":"hello"})", "messageProcessingError", false, nullptr },
        { "not JSON", "hello", "messageProcessingError", false, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto answer = parse (client.call (c.sent));
        EXPECT_EQ (answer["message"].toString(), c.message);

        if (answer["message"].toString() == "messageProcessingError")
        {
            EXPECT_EQ (answer["errorDetails"].toString(), "unrecognized message");
            continue;
        }

        EXPECT_EQ ((bool) answer["result"], c.result);
        if (c.methodResAsJson == nullptr)
        {
            EXPECT_FALSE (answer.hasProperty ("returnValue"));
            continue;
        }

        const auto returnValue = answer["returnValue"];
        EXPECT_EQ (juce::JSON::toString (returnValue["methodRes"], true), c.methodResAsJson);
    }

    const auto calls = server.getCalls();
    // Six frames were sent, but only four were calls. The unknown method and plug-in are recorded
    // too, the last two frames are not.
    ASSERT_EQ (calls.size(), 4u);
    EXPECT_EQ (calls[0].msgIdJson, "5");
    EXPECT_EQ (calls[0].pluginName, "TSL_Pedalmap");
    EXPECT_EQ (calls[0].methodName, "apply");
    // The arguments are recorded as JSON text, so a string keeps its quotes.
    EXPECT_EQ (calls[0].argsJson, "\"a\"");
}

TEST (WebSocketHostSim, SilentCallsAreNeverAnswered)
{
    SibeliusConnectServer server;
    server.setReply ("TSE", "quiet", { "null", 0, true });
    server.setReply ("TSE", "loud", { "1", 0, false });
    BareClient client (server.getPort());
    client.connect (connectMessage());

    // Sent without waiting, because no answer will come. The first answer read afterwards must
    // belong to id 2.
    client.send (invokeMessage (1, "TSE", "quiet", {}));
    const auto answer = parse (client.call (invokeMessage (2, "TSE", "loud", {})));
    EXPECT_EQ ((int) answer["returnValue"]["msgId"], 2);
}
