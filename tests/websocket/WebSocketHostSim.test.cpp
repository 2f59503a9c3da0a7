/*
 * Tests the simulated Sibelius Connect host on its own, so that tests which rely on it can trust
 * its behaviour. A bare client sends raw text frames to a server on a local port and reads back
 * either an answer or the reason for the close. The messages come from the same builders the real
 * session uses, except where a test needs one they would not produce. Besides the answers, the
 * tests look at what the server records: one entry per connection, in order of arrival, the calls
 * it received and the tokens it granted.
 */
#include "comm/SibeliusConnectSession.h"
#include "hostsim/SibeliusConnectServer.h"

#include <gtest/gtest.h>

#include <chrono>

using hostsim::BareClient;
using hostsim::ConnectionRecord;
using hostsim::SibeliusConnectServer;

namespace
{
juce::var parse (const std::string& text) { return comm::parseHostJson (text.data(), text.size()); }

std::string connectMessage (const char* token = "") { return comm::WebSocketSession::buildConnectMessage (token); }

// The last two fields, left null here, take no part in the message text these tests send.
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
    // The length is that of a UUID written with hyphens. Only the length is checked, since the
    // server picks the value itself when setNextToken has not been called.
    EXPECT_EQ (token.length(), 36);
    EXPECT_EQ (server.getGrantedTokens(), std::vector<std::string> { token.toStdString() });
}

TEST (WebSocketHostSim, GrantedTokensAreAcceptedSilentlyAndOthersRefusedWithTheReason)
{
    SibeliusConnectServer server;
    server.setNextToken ("T1");
    // A scripted reply holds the JSON text of the result, a delay in milliseconds, and a flag
    // that, when true, suppresses the answer.
    server.setReply ("TSE", "ping", { "1", 0, false });
    {
        // The block ends the first client before the next one connects, so T1 has to outlive the
        // connection it was granted on.
        BareClient first (server.getPort());
        EXPECT_EQ (parse (first.connect (connectMessage()))["sessionToken"].toString(), "T1");
    }

    // No answer to the connect: the first message read is the answer to the call.
    BareClient again (server.getPort());
    again.send (connectMessage ("T1"));
    const auto answer = parse (again.call (invokeMessage (1, "TSE", "ping", {})));
    EXPECT_EQ (answer["message"].toString(), "invokePluginResponse");
    EXPECT_EQ ((int) answer["returnValue"]["msgId"], 1);

    BareClient stale (server.getPort());
    stale.send (connectMessage ("T2"));
    // A refused client reads no message at all; the reason comes with the close of the connection.
    EXPECT_FALSE (stale.read().has_value());
    EXPECT_EQ (stale.getCloseReason(), "kClientRejected_ConnectTokenRejected");

    // Stands for a restart of the host: T1 was accepted above and is now refused like an unknown
    // token.
    server.forgetTokens();
    BareClient afterRestart (server.getPort());
    afterRestart.send (connectMessage ("T1"));
    EXPECT_FALSE (afterRestart.read().has_value());
    EXPECT_EQ (afterRestart.getCloseReason(), "kClientRejected_ConnectTokenRejected");

    const auto records = server.getConnections();
    // Entry 0 is the client that received T1, 1 the one that reused it, 2 the one with T2 and 3
    // the one after the tokens were forgotten.
    ASSERT_EQ (records.size(), 4u);
    EXPECT_EQ (records[1].outcome, ConnectionRecord::Outcome::connected);
    EXPECT_EQ (records[2].outcome, ConnectionRecord::Outcome::refused);
    EXPECT_EQ (records[3].outcome, ConnectionRecord::Outcome::refused);
    // The list of granted tokens is a history, so forgetTokens does not shorten it, and accepting
    // T1 again has not added to it.
    EXPECT_EQ (server.getGrantedTokens().size(), 1u);
}

TEST (WebSocketHostSim, TheUserAllowsOrRefusesANewClientAfterTheApprovalDelay)
{
    struct Case
    {
        const char* label;
        hostsim::Approval approval;
    };

    for (const auto& c : { Case { "allowed", hostsim::Approval::allow }, Case { "refused", hostsim::Approval::refuse } })
    {
        SCOPED_TRACE (c.label);
        SibeliusConnectServer server;
        server.setApproval (c.approval, 150);
        BareClient client (server.getPort());

        // Taken before the message is sent, so the measured time cannot be shorter than the
        // server's delay. The bound of 140 ms leaves 10 ms below the configured 150 for
        // differences between timers.
        const auto started = std::chrono::steady_clock::now();
        client.send (connectMessage());
        const auto answer = client.read();
        EXPECT_GE (std::chrono::steady_clock::now() - started, std::chrono::milliseconds (140));

        if (c.approval == hostsim::Approval::allow)
        {
            ASSERT_TRUE (answer.has_value());
            EXPECT_EQ (parse (*answer)["message"].toString(), "connectResponse");
            EXPECT_EQ (server.getConnections().at (0).outcome, ConnectionRecord::Outcome::connected);
        }
        else
        {
            EXPECT_FALSE (answer.has_value());
            EXPECT_EQ (client.getCloseReason(), "kClientRejected_UserRejected");
            EXPECT_EQ (server.getConnections().at (0).outcome, ConnectionRecord::Outcome::userRejected);
            EXPECT_TRUE (server.getGrantedTokens().empty());
        }
    }
}

TEST (WebSocketHostSim, AnswersFollowTheOrderOfTheRequests)
{
    SibeliusConnectServer server;
    server.setReply ("TSE", "slow", { "\"slow\"", 150, false });
    server.setReply ("TSE", "fast", { "\"fast\"", 0, false });
    BareClient client (server.getPort());
    client.connect (connectMessage());

    // All four requests go out before anything is read. The first needs 150 ms and the second
    // none, so a server that answered as soon as each result was ready would put id 2 ahead of id
    // 1.
    client.send (invokeMessage (1, "TSE", "slow", {}));
    client.send (invokeMessage (2, "TSE", "fast", {}));
    client.send (invokeMessage (3, "TSL_Nobody", "apply", {}));
    client.send (R"({"message":"invokeCommands","commands":[]})");

    std::vector<juce::var> answers;
    // A missing answer becomes JSON null, so the checks below fail on it instead of reading an
    // empty optional.
    for (int i = 0; i < 4; ++i)
        answers.push_back (parse (client.read().value_or ("null")));

    EXPECT_EQ ((int) answers[0]["returnValue"]["msgId"], 1);
    EXPECT_EQ ((int) answers[1]["returnValue"]["msgId"], 2);
    EXPECT_EQ (answers[2]["message"].toString(), "invokePluginResponse");
    EXPECT_FALSE ((bool) answers[2]["result"]);
    EXPECT_EQ (juce::JSON::toString (answers[3], true), R"({"message": "invokeCommandsResponse", "result": true})");
}

TEST (WebSocketHostSim, AModalDialogMakesEveryRequestBusyUntilItCloses)
{
    SibeliusConnectServer server;
    server.setReply ("TSE", "ping", { "1", 0, false });
    BareClient client (server.getPort());
    client.connect (connectMessage());

    // A minute is far longer than the test needs, so only closeModalDialog ends the busy state.
    server.openModalDialog (60000);
    EXPECT_EQ (parse (client.call (invokeMessage (1, "TSE", "ping", {})))["message"].toString(), "busyError");
    EXPECT_EQ (parse (client.call (R"({"message":"invokeCommands","commands":[]})"))["message"].toString(), "busyError");

    server.closeModalDialog();
    EXPECT_EQ ((int) parse (client.call (invokeMessage (2, "TSE", "ping", {})))["returnValue"]["msgId"], 2);
    // A call answered with busyError is not recorded as received, so only the one with id 2
    // counts.
    EXPECT_EQ (server.getCalls().size(), 1u);
}

TEST (WebSocketHostSim, OnlyDeclaredPluginsCanBeInvoked)
{
    SibeliusConnectServer server;
    server.setReply ("TSE", "ping", { "1", 0, false });
    BareClient client (server.getPort());
    // Written by hand because the builder declares TSE. Here TSE has a scripted reply but is not
    // declared, so the refusal can only come from the missing declaration.
    client.connect (R"({"message":"connect","clientName":"Other","handshakeVersion":"1.0","plugins":["Other"]})");

    const auto answer = parse (client.call (invokeMessage (1, "TSE", "ping", {})));
    EXPECT_EQ (answer["message"].toString(), "invokePluginResponse");
    EXPECT_FALSE ((bool) answer["result"]);
    EXPECT_TRUE (server.getCalls().empty());
}

TEST (WebSocketHostSim, TheFirstFrameMustBeTheConnectMessage)
{
    SibeliusConnectServer server;
    BareClient client (server.getPort());
    // The method is called connectRequest, but the frame is still an invokePlugin message, and the
    // server goes by the kind of message.
    client.send (invokeMessage (1, "TSE", "connectRequest", {}));

    EXPECT_FALSE (client.read().has_value());
    EXPECT_EQ (server.getConnections().at (0).outcome, ConnectionRecord::Outcome::refused);
}

TEST (WebSocketHostSim, CallsAreAnsweredAsScripted)
{
    SibeliusConnectServer server;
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
        const char* methodResAsJson; // nullptr: no returnValue
    };

    // A plug-in or method without a script still gets an invokePluginResponse, with result false
    // and no returnValue. Text that is no known message, JSON or not, gets a
    // messageProcessingError.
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
        // Tested before the comparison below, which needs a real string.
        if (c.methodResAsJson == nullptr)
        {
            EXPECT_FALSE (answer.hasProperty ("returnValue"));
            continue;
        }

        const auto returnValue = answer["returnValue"];
        // The result is compared after being parsed and printed again, which is why the expected
        // text has a space after the colon and the script has none.
        EXPECT_EQ (juce::JSON::toString (returnValue["methodRes"], true), c.methodResAsJson);
    }

    const auto calls = server.getCalls();
    // The two failed invocations count as well, so ids 5 to 8 are recorded; the last two cases
    // never became calls.
    ASSERT_EQ (calls.size(), 4u);
    EXPECT_EQ (calls[0].msgIdJson, "5");
    EXPECT_EQ (calls[0].pluginName, "TSL_Pedalmap");
    EXPECT_EQ (calls[0].methodName, "apply");
    // Arguments are kept as JSON text, so a string carries its quotes.
    EXPECT_EQ (calls[0].argsJson, "\"a\"");
}

TEST (WebSocketHostSim, SilentCallsAreNeverAnswered)
{
    SibeliusConnectServer server;
    server.setReply ("TSE", "quiet", { "null", 0, true });
    server.setReply ("TSE", "loud", { "1", 0, false });
    BareClient client (server.getPort());
    client.connect (connectMessage());

    client.send (invokeMessage (1, "TSE", "quiet", {}));
    // Answers come in request order, so an answer to the quiet call would be read here first and
    // show id 1 instead of 2.
    const auto answer = parse (client.call (invokeMessage (2, "TSE", "loud", {})));
    EXPECT_EQ ((int) answer["returnValue"]["msgId"], 2);
}
