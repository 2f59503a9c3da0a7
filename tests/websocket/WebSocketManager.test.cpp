/*
 * Runs the real WebSocketManager against the simulated host and checks what goes over the wire,
 * what the reply functions receive and what the user is shown. A request made with invokePlugin
 * brings about the connection, waits until the host accepts it, and ends in one result or one
 * failure on the message thread. Tokens, alerts and replies belong to the fixture and outlive the
 * manager, so destroying the manager and starting another plays a new run of the program. The
 * tests run on the message thread themselves, so they must pump its loop for anything to arrive.
 * The server's records then show how many connections were made and which frame opened each.
 */
#include "comm/WebSocketManager.h"
#include "hostsim/SibeliusConnectServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>

using comm::WebSocketManager;
using comm::WebSocketSession;
using hostsim::ConnectionRecord;
using hostsim::ScriptedReply;
using hostsim::SibeliusConnectServer;

namespace
{
// Compared with the received frame character by character, so the line breaks and indents count
// too. Only TSE is declared, because every plug-in call travels through it.
const std::string connectWithoutToken = "{\n"
                                        "          \"message\": \"connect\",\n"
                                        "          \"clientName\": \"Tessarel\",\n"
                                        "          \"handshakeVersion\": \"1.0\",\n"
                                        "          \"plugins\": [\"TSE\"]\n"
                                        "        }";

// With a token the message leaves out the plug-in list and closes its brace on the last line, so
// the two forms must be written out separately.
std::string connectWithToken (const std::string& token)
{
    return "{\n"
           "          \"message\": \"connect\",\n"
           "          \"clientName\": \"Tessarel\",\n"
           "          \"handshakeVersion\": \"1.0\",\n"
           "          \"sessionToken\": \""
         + token + "\"}";
}

const juce::String lostText = "Could not stablish connection with Sibelius. Please retry.";
const juce::String userRefusedText = "Sibelius refused the connection from Tessarel.\n\n"
                                     "To allow it, use the tool again and accept the connection when Sibelius asks "
                                     "whether Tessarel may connect.";
const juce::String stickwiseBox = "Stickwise Tool could not run in Sibelius because the Tessarel plug-ins are not loaded "
                                  "in Sibelius: reinstall them and restart Sibelius.";

// The frame always calls TSE's callMethod and passes the real target as arguments. For id 1,
// TSL_StickwiseTool, applyStickings and null, the args are
// [1,"TSL_StickwiseTool","applyStickings",null]. argsJson is inserted as it stands, so a string
// must bring its own quotes.
std::string invokeText (int msgId, const std::string& plugin, const std::string& method, const std::string& argsJson)
{
    return R"({"message":"invokePlugin","name":"TSE","method":"callMethod","args":[)" + std::to_string (msgId) + ",\""
         + plugin + "\",\"" + method + "\"," + argsJson + "]}";
}

// The failure a reply function was told of; nullopt for a real result.
std::optional<comm::PluginCallFailureKind> failureOf (const juce::var& result)
{
    // A failure reaches the reply function inside the same var as a result would, so it has to be
    // looked for; even a null result is a success.
    if (const auto* failure = comm::PluginCallFailure::find (result))
        return failure->getKind();
    return std::nullopt;
}
const juce::String refusedText = "Could not establish connection with Sibelius.\n\n"
                                 "Please make sure that the Sibelius Connect feature is enabled:\n\n"
                                 "1. Go to File > Preferences > Input Devices\n"
                                 "2. Under 'Sibelius Connect', tick the checkbox and set the Network port to 1898.";

bool onMessageThread() { return juce::MessageManager::getInstance()->isThisTheMessageThread(); }

// The application state's token, in memory.
struct MemoryTokenStore final : comm::ISessionTokenStore
{
    juce::String getToken() const override { return token; }

    void setToken (const juce::String& newToken) override
    {
        // The store has no lock, so it relies on writes coming from the thread the tests read it
        // on.
        EXPECT_TRUE (onMessageThread());
        token = newToken;
        ++writes;
    }

    juce::String token;
    int writes = 0;
};

struct CountingAlerts final : comm::IUserAlerts
{
    void showMessageBox (const juce::String& text) override
    {
        EXPECT_TRUE (onMessageThread());
        shown.add (text);
    }

    juce::StringArray shown;
};

// What the reply functions of a test saw.
struct Replies
{
    // Keeps a list for each tag, so that a reply delivered twice shows up as a count of 2 instead
    // of overwriting the first.
    std::map<int, std::vector<juce::var>> results;
    bool allOnMessageThread = true;

    // The function keeps a pointer to this object, so the object must outlive the manager.
    // Assigning an empty Replies between cases is fine for that pointer, since the address stays
    // the same.
    std::function<void (const juce::var&)> to (int tag)
    {
        return [this, tag] (const juce::var& result)
        {
            // Once false it stays false, so a single reply on another thread is enough to fail the
            // final check.
            allOnMessageThread = allOnMessageThread && onMessageThread();
            results[tag].push_back (result);
        };
    }

    size_t count (int tag) const
    {
        // Looks the tag up without operator[], which would add an empty entry and cannot be used
        // in a const method.
        const auto found = results.find (tag);
        return found == results.end() ? 0 : found->second.size();
    }
};

std::uint16_t unusedPort()
{
    // A port that was free a moment ago and has nobody listening now.
    return SibeliusConnectServer().getPort();
}

class WebSocketManagerTest : public ::testing::Test
{
protected:
    // The new manager is built before the old one is destroyed, so a test that wants the earlier
    // run to be over must call manager.reset() first. The token store and the alerts are the
    // fixture's, which lets a stored token pass from one manager to the next.
    WebSocketManager& startManager (std::uint16_t port, comm::SessionTimings timings = {})
    {
        manager = std::make_unique<WebSocketManager> (tokens, alerts, "127.0.0.1", juce::String (port), timings);
        // Only this plug-in has a name to show to the user; the others give an empty string.
        manager->setToolNames ([] (const juce::String& plugin)
                               { return plugin == "TSL_StickwiseTool" ? juce::String ("Stickwise Tool") : juce::String(); });
        manager->setLog ([this] (const juce::String& line) { logLines.add (line); });
        return *manager;
    }

    WebSocketManager& startManager() { return startManager (server.getPort()); }

    // Counts lines, not occurrences, so a line that holds the text twice adds 1.
    int logLinesContaining (const juce::String& text) const
    {
        int count = 0;
        for (const auto& line : logLines)
            count += line.contains (text) ? 1 : 0;
        return count;
    }

    // Runs the loop in slices of 2 ms, because a plain wait would block the very thread the
    // replies are delivered on. The condition is tested before the time, so one that already holds
    // succeeds even with a timeout of 0.
    static bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 10000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! done())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        }
        return true;
    }

    // Lets whatever is under way settle, for checks that nothing more happens.
    static void pumpFor (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    size_t callCount() const { return server.getCalls().size(); }

    std::vector<ConnectionRecord> connections() const { return server.getConnections(); }

    bool connectedOnce() const
    {
        for (const auto& c : server.getConnections())
            if (c.outcome == ConnectionRecord::Outcome::connected)
                return true;
        return false;
    }

    // The arguments come back unchanged as the result, so a test can tell from a reply which
    // request it answers.
    void echoReplies (const std::string& plugin = "TSL_Test", const std::string& method = "echo")
    {
        server.setHandler (plugin, method, [] (const hostsim::ReceivedCall& call) { return ScriptedReply { call.argsJson, 0, false }; });
    }

    // Declared first and so destroyed last: the message manager has to exist for as long as the
    // members that use it.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    SibeliusConnectServer server;
    MemoryTokenStore tokens;
    CountingAlerts alerts;
    Replies replies;
    juce::StringArray logLines;
    // Declared last and so destroyed first, while the server, the stores and the reply functions
    // it refers to are still there.
    std::unique_ptr<WebSocketManager> manager;
};
} // namespace

//==============================================================================
TEST_F (WebSocketManagerTest, FirstFrameIsTheConnectMessageAndTheGrantedTokenIsStored)
{
    server.setNextToken ("T1");
    server.setReply ("TSE", "connectRequest", { "true", 0, false });
    startManager().invokePlugin ("TSE", "connectRequest", {}, {});

    // The token is stored on the message thread some time after the host granted it, so the test
    // waits for the store and not for the server's record.
    ASSERT_TRUE (pumpUntil ([&] { return tokens.token == "T1"; }));
    const auto first = connections().at (0);
    EXPECT_EQ (first.firstFrame, connectWithoutToken);
    EXPECT_EQ (first.hostHeader, "127.0.0.1");
    EXPECT_EQ (first.target, "/");
    ASSERT_TRUE (pumpUntil ([&] { return callCount() == 1; }));

    // A new run of the program connects with the stored token.
    manager.reset();
    // The store still holds T1, so this manager uses the other form of the connect message.
    startManager().invokePlugin ("TSE", "connectRequest", {}, {});
    ASSERT_TRUE (pumpUntil ([&] { return connections().size() == 2 && connections()[1].outcome == ConnectionRecord::Outcome::connected; }));
    EXPECT_EQ (connections()[1].firstFrame, connectWithToken ("T1"));
    EXPECT_EQ (tokens.token, "T1");
    EXPECT_TRUE (alerts.shown.isEmpty());
}

TEST_F (WebSocketManagerTest, RequestsMadeBeforeTheConnectAnswerGoOutInOrderAndEachReplyArrivesOnce)
{
    echoReplies();
    auto& ws = startManager();
    // The loop does not run between these calls, so all three are made before any reply can be
    // delivered.
    ws.invokePlugin ("TSL_Test", "echo", "first", replies.to (1));
    ws.invokePlugin ("TSL_Test", "echo", "second", replies.to (2));
    ws.invokePlugin ("TSL_Test", "echo", "third", replies.to (3));

    ASSERT_TRUE (pumpUntil ([&] { return replies.count (1) + replies.count (2) + replies.count (3) == 3; }));
    // Gives a second copy of a reply time to arrive before the counts are checked.
    pumpFor (50);

    const auto calls = server.getCalls();
    ASSERT_EQ (calls.size(), 3u);
    const char* expectedArgs[] = { "\"first\"", "\"second\"", "\"third\"" };
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (calls[(size_t) i].msgIdJson, std::to_string (i + 1));
        EXPECT_EQ (calls[(size_t) i].pluginName, "TSL_Test");
        EXPECT_EQ (calls[(size_t) i].methodName, "echo");
        EXPECT_EQ (calls[(size_t) i].argsJson, expectedArgs[i]);
        ASSERT_EQ (replies.count (i + 1), 1u);
        // The server saw the argument as JSON text with quotes, while the reply holds the parsed
        // string without them.
        EXPECT_EQ (replies.results[i + 1][0].toString(), juce::String (expectedArgs[i]).unquoted());
    }

    EXPECT_TRUE (replies.allOnMessageThread);
    EXPECT_EQ (connections().size(), 1u);
}

TEST_F (WebSocketManagerTest, RequestsWhileConnectedAreWrittenOneAtATimeInOrder)
{
    echoReplies();
    auto& ws = startManager();
    ws.invokePlugin ("TSL_Test", "echo", 0, replies.to (0));
    // The reply proves that the session is up, so the requests below meet an open connection
    // rather than one being made.
    ASSERT_TRUE (pumpUntil ([&] { return replies.count (0) == 1; }));

    const juce::String large = juce::String::repeatedString ("z", 256 * 1024);
    // Requests of 256 KB alternate with tiny ones, so a small request written while a large one is
    // still going out would show up as a wrong order at the server.
    for (int i = 1; i <= 20; ++i)
        ws.invokePlugin ("TSL_Test", "echo", i % 2 == 0 ? juce::var (i) : juce::var (large), replies.to (i));

    ASSERT_TRUE (pumpUntil ([&] { return callCount() == 21 && replies.count (20) == 1; }));
    pumpFor (50);

    const auto calls = server.getCalls();
    ASSERT_EQ (calls.size(), 21u);
    for (size_t i = 0; i < calls.size(); ++i)
    {
        SCOPED_TRACE (i);
        // Tag 0 took message id 1, so each tag i has id i + 1, which is also its place in the list
        // of calls.
        EXPECT_EQ (calls[i].msgIdJson, std::to_string (i + 1));
        EXPECT_EQ (replies.count ((int) i), 1u);
    }
}

TEST_F (WebSocketManagerTest, ArgumentsAreTakenAtTheMomentOfTheCall)
{
    echoReplies();
    auto* object = new juce::DynamicObject();
    // The var shares the object and keeps it alive; it does not copy it. A change made through the
    // raw pointer is therefore visible through args as well.
    const juce::var args (object);
    object->setProperty ("bar", 4);

    startManager().invokePlugin ("TSL_Test", "echo", args, replies.to (1));
    // Changed after the call but before the loop runs. The host must still receive 4, so the
    // manager cannot put off reading the arguments until it writes.
    object->setProperty ("bar", 5);

    ASSERT_TRUE (pumpUntil ([&] { return replies.count (1) == 1; }));
    EXPECT_EQ (server.getCalls().at (0).argsJson, R"({"bar":4})");
    EXPECT_EQ ((int) replies.results[1][0]["bar"], 4);
}

TEST_F (WebSocketManagerTest, MessageIdsContinueInTheNextSession)
{
    echoReplies();
    auto& ws = startManager();
    ws.invokePlugin ("TSL_Test", "echo", 1, replies.to (1));
    ASSERT_TRUE (pumpUntil ([&] { return replies.count (1) == 1 && tokens.token.isNotEmpty(); }));

    // The host ends the session; the next request starts a new one with the stored token.
    server.closeOpenConnections();
    ASSERT_TRUE (pumpUntil ([&] { return connections()[0].outcome == ConnectionRecord::Outcome::closed; }));
    // The server may note the close before the manager has handled it; the pause keeps the next
    // request from landing in the session that is ending.
    pumpFor (50);

    ws.invokePlugin ("TSL_Test", "echo", 2, replies.to (2));
    ASSERT_TRUE (pumpUntil ([&] { return replies.count (2) == 1; }));

    ASSERT_EQ (connections().size(), 2u);
    EXPECT_EQ (connections()[1].firstFrame, connectWithToken (server.getGrantedTokens().at (0)));
    // A new session does not start counting again at 1, so a late answer to an earlier request
    // can't be taken for the answer to this one.
    EXPECT_EQ (server.getCalls().at (1).msgIdJson, "2");
    EXPECT_TRUE (alerts.shown.isEmpty());
}

TEST_F (WebSocketManagerTest, ConnectionRefusedShowsTheInstructionsOnceAndClearsTheToken)
{
    tokens.token = "OLD";
    auto& ws = startManager (unusedPort());
    ws.invokePlugin ("TSE", "connectRequest", {}, replies.to (1));

    ASSERT_TRUE (pumpUntil ([&] { return alerts.shown.size() == 1 && tokens.token.isEmpty(); }));
    // Time for a second box to appear, if the manager were to retry or report the failure again.
    pumpFor (200);

    EXPECT_EQ (alerts.shown.size(), 1);
    EXPECT_EQ (alerts.shown[0], refusedText);
    EXPECT_TRUE (tokens.token.isEmpty());
    // The request is not lost silently: its reply function hears of it, and the log too.
    ASSERT_EQ (replies.count (1), 1u);
    // Nothing was ever listening, which gives connectionFailed, as opposed to the refusedByUser of
    // a host that says no.
    EXPECT_EQ (failureOf (replies.results[1][0]), comm::PluginCallFailureKind::connectionFailed);
    EXPECT_EQ (logLinesContaining ("dropped TSE.connectRequest (id 1)"), 1);

    // A later request tries again (and is refused again): the session had ended.
    ws.invokePlugin ("TSE", "connectRequest", {}, {});
    ASSERT_TRUE (pumpUntil ([&] { return alerts.shown.size() == 2; }));
}

TEST_F (WebSocketManagerTest, ResetConnectionsReconnectOnceSilentlyWithAStoredToken)
{
    struct Case
    {
        const char* label;
        bool storedToken;
        int resets;
        int expectedConnections;
        int expectedBoxes;
        bool expectReply;
    };

    // With a token, the first reset may mean that the token is no longer good, so the manager
    // tries once more without it. In the first case that second connection succeeds; in the second
    // it is reset too and the user is told. Without a token there is nothing left to change, so
    // the first reset is reported at once.
    const Case cases[] = {
        { "token, one reset: silent reconnect", true, 1, 2, 0, true },
        { "token, two resets: message", true, 2, 2, 1, false },
        { "no token, one reset: message at once", false, 1, 1, 1, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        SibeliusConnectServer host;
        host.setHandler ("TSL_Test", "echo", [] (const hostsim::ReceivedCall& call) { return ScriptedReply { call.argsJson, 0, false }; });
        // The fixture is shared by all cases, so the token, the boxes and the replies of the case
        // before have to be cleared.
        tokens = {};
        alerts.shown.clear();
        replies = {};

        if (c.storedToken)
        {
            // The host must know T0 already, so that the reset is the only thing that goes wrong
            // in these cases.
            host.grantToken ("T0");
            tokens.token = "T0";
        }

        host.resetNextConnections (c.resets);
        startManager (host.getPort()).invokePlugin ("TSL_Test", "echo", "kept", replies.to (1));

        // A case that succeeds shows no box, so the end has to be recognised by the reply there
        // and by the box in the others.
        const auto ended = [&]
        {
            return c.expectReply ? replies.count (1) == 1 : alerts.shown.size() == c.expectedBoxes;
        };
        ASSERT_TRUE (pumpUntil (ended));
        pumpFor (200);

        const auto records = host.getConnections();
        ASSERT_EQ ((int) records.size(), c.expectedConnections);
        EXPECT_EQ (records[0].firstFrame, c.storedToken ? connectWithToken ("T0") : connectWithoutToken);
        if (records.size() > 1)
        {
            EXPECT_EQ (records[1].firstFrame, connectWithoutToken);
        }

        EXPECT_EQ (alerts.shown.size(), c.expectedBoxes);
        if (c.expectedBoxes > 0)
        {
            EXPECT_EQ (alerts.shown[0], lostText);
        }

        if (c.expectReply)
        {
            EXPECT_EQ (replies.results[1][0].toString(), "kept");
            // The reconnect went out without a token, so the host granted a new one, which has to
            // replace T0 in the store.
            EXPECT_EQ (tokens.token, juce::String (host.getGrantedTokens().at (0)));
        }
        else
        {
            ASSERT_EQ (replies.count (1), 1u);
            EXPECT_EQ (failureOf (replies.results[1][0]), comm::PluginCallFailureKind::connectionFailed);
            EXPECT_TRUE (tokens.token.isEmpty());
        }

        // The host is local to this pass of the loop, so the manager has to go before it does.
        manager.reset();
    }
}

TEST_F (WebSocketManagerTest, ResetWhileConnectedWithATokenReconnectsWithItAndKeepsQueuedRequests)
{
    echoReplies();
    auto& ws = startManager();
    ws.invokePlugin ("TSL_Test", "echo", 1, replies.to (1));
    ASSERT_TRUE (pumpUntil ([&] { return replies.count (1) == 1 && tokens.token.isNotEmpty(); }));

    // The host accepted the token: a reset does not withdraw it, so no new approval.
    server.resetOpenConnections();
    // No request is made before this point, so the manager opens the second connection of its own
    // accord. It uses the stored token again, unlike a reset during the connect itself, which
    // makes it drop the token.
    ASSERT_TRUE (pumpUntil ([&] { return connections().size() == 2 && connections()[1].outcome == ConnectionRecord::Outcome::connected; }));
    EXPECT_EQ (connections()[1].firstFrame, connectWithToken (server.getGrantedTokens().at (0)));

    ws.invokePlugin ("TSL_Test", "echo", 2, replies.to (2));
    ASSERT_TRUE (pumpUntil ([&] { return replies.count (2) == 1; }));
    EXPECT_TRUE (alerts.shown.isEmpty());
    // Still one token: the host accepted the old one and had nothing new to approve.
    EXPECT_EQ (server.getGrantedTokens().size(), 1u);
    EXPECT_EQ (tokens.token, juce::String (server.getGrantedTokens().at (0)));
}

TEST_F (WebSocketManagerTest, UnknownTokenIsRefusedAndTheRequestsStillArriveInOrder)
{
    echoReplies();
    // The host has never granted this token, so it refuses the first connection and sends no
    // answer.
    tokens.token = "STALE";
    auto& ws = startManager();
    for (int i = 1; i <= 3; ++i)
        ws.invokePlugin ("TSL_Test", "echo", i, replies.to (i));

    ASSERT_TRUE (pumpUntil ([&] { return replies.count (1) + replies.count (2) + replies.count (3) == 3; }));

    const auto records = connections();
    ASSERT_EQ (records.size(), 2u);
    EXPECT_EQ (records[0].firstFrame, connectWithToken ("STALE"));
    EXPECT_EQ (records[0].outcome, ConnectionRecord::Outcome::refused);
    EXPECT_EQ (records[1].firstFrame, connectWithoutToken);

    const auto calls = server.getCalls();
    ASSERT_EQ (calls.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (calls[(size_t) i].msgIdJson, std::to_string (i + 1));
        // Connections are numbered from 0, so 1 means that all three requests waited through the
        // refusal and went out on the second connection, still with ids 1 to 3.
        EXPECT_EQ (calls[(size_t) i].connection, 1);
    }

    EXPECT_TRUE (alerts.shown.isEmpty());
    EXPECT_EQ (tokens.token, juce::String (server.getGrantedTokens().at (0)));
}

TEST_F (WebSocketManagerTest, AThrowingReplyFunctionDoesNotStopLaterReplies)
{
    echoReplies();
    auto& ws = startManager();
    int thrown = 0;
    // One function throws a standard exception and the next a plain int, so a handler for
    // std::exception alone would not be enough.
    ws.invokePlugin ("TSL_Test", "echo", 1, [&] (const juce::var&) { ++thrown; throw std::runtime_error ("from a reply"); });
    ws.invokePlugin ("TSL_Test", "echo", 2, [&] (const juce::var&) { ++thrown; throw 42; });
    ws.invokePlugin ("TSL_Test", "echo", 3, replies.to (3));

    ASSERT_TRUE (pumpUntil ([&] { return replies.count (3) == 1; }));
    EXPECT_EQ (thrown, 2);
    EXPECT_EQ ((int) replies.results[3][0], 3);
}

TEST_F (WebSocketManagerTest, RepliesAreMatchedByIdOnly)
{
    server.setReply ("TSL_Test", "quiet", { "null", 0, true });
    server.setReply ("TSL_Test", "fixed", { R"({"ok":true})", 0, false });
    auto& ws = startManager();

    // The ids are 1 to 4 in this order. Ids 1 and 3 get no answer from the script and stay open,
    // id 2 has no reply function, and id 4 is answered in the normal way.
    ws.invokePlugin ("TSL_Test", "quiet", {}, replies.to (1));
    ws.invokePlugin ("TSL_Test", "fixed", {}, {});
    ws.invokePlugin ("TSL_Test", "quiet", {}, replies.to (3));
    ws.invokePlugin ("TSL_Test", "fixed", {}, replies.to (4));
    ASSERT_TRUE (pumpUntil ([&] { return replies.count (4) == 1; }));

    // The host answers id 1 twice, id 4 again, and ids nobody asked for.
    for (const auto* reply : { R"({"returnValue":{"msgId":1,"methodRes":{"ok":true}}})",
                               R"({"returnValue":{"msgId":1,"methodRes":{"ok":true}}})",
                               R"({"returnValue":{"msgId":4,"methodRes":"again"}})",
                               R"({"returnValue":{"msgId":0,"methodRes":"zero"}})",
                               R"({"returnValue":{"msgId":99,"methodRes":"unknown"}})",
                               R"({"returnValue":{"msgId":"3","methodRes":"as text"}})" })
        server.sendToAll (reply);

    // The message for id 3 is the last one sent, so its arrival means that those before it on the
    // same connection have been read as well. Its id is the text "3", which matches the number 3.
    ASSERT_TRUE (pumpUntil ([&] { return replies.count (1) == 1 && replies.count (3) == 1; }));
    pumpFor (100);

    EXPECT_EQ (replies.count (1), 1u);
    // The first of the two answers to id 1 settles the request; the second finds no entry. The
    // second answer to id 4 is dropped in the same way, so the earlier result stands.
    EXPECT_EQ (juce::JSON::toString (replies.results[1][0], true), R"({"ok": true})");
    EXPECT_EQ (replies.count (4), 1u);
    EXPECT_EQ (juce::JSON::toString (replies.results[4][0], true), R"({"ok": true})");
    EXPECT_EQ (replies.count (3), 1u);
    EXPECT_EQ (replies.results[3][0].toString(), "as text");
}

TEST_F (WebSocketManagerTest, BadInputFromTheHostIsIgnoredAndLaterRepliesStillArrive)
{
    echoReplies();
    auto& ws = startManager();
    ws.invokePlugin ("TSL_Test", "echo", 1, replies.to (1));
    ASSERT_TRUE (pumpUntil ([&] { return replies.count (1) == 1; }));

    const std::string tenMegabytes (10 * 1024 * 1024, 'x');
    struct Frame
    {
        std::string payload;
        bool binary;
    };
    // The frames cover text that is no JSON, JSON of the wrong shape, ids that are missing,
    // negative or beyond the range of an int, payloads of 10 MB, arrays nested 100000 deep, and
    // binary frames. The binary text starts with a zero byte, so its length of 12 is given
    // explicitly; otherwise the string would be empty. Ids 97 and 98 belong to no request.
    const Frame frames[] = {
        { "not JSON at all", false },
        { "[1,2,3]", false },
        { R"({"returnValue":{"methodRes":1}})", false },
        { R"({"returnValue":"text"})", false },
        { R"({"returnValue":{"msgId":1e300,"methodRes":1}})", false },
        { R"({"returnValue":{"msgId":-7,"methodRes":1}})", false },
        { tenMegabytes, false },
        { R"({"returnValue":{"msgId":98,"methodRes":")" + tenMegabytes + "\"}}", false },
        { std::string (100000, '[') + std::string (100000, ']'), false },
        { std::string ("\x00\xff\xfe\x80 binary", 12), true },
        { R"({"returnValue":{"msgId":97,"methodRes":2}})", true },
        { R"({"message":"someEvent","result":false})", false },
    };

    for (const auto& frame : frames)
        server.sendToAll (frame.payload, frame.binary);

    // Its reply follows the bad frames on the same connection, so receiving it shows that they
    // were all read and that the session survived them.
    ws.invokePlugin ("TSL_Test", "echo", 2, replies.to (2));
    // The wait is longer than usual because two frames of 10 MB have to be sent and handled first.
    ASSERT_TRUE (pumpUntil ([&] { return replies.count (2) == 1; }, 30000));
    EXPECT_EQ ((int) replies.results[2][0], 2);
    EXPECT_EQ (replies.count (1), 1u);
    EXPECT_TRUE (alerts.shown.isEmpty());
}

TEST_F (WebSocketManagerTest, ShutdownWithASilentHostReturnsWithinASecond)
{
    struct Case
    {
        const char* label;
        hostsim::Silence silence;
    };

    const Case cases[] = {
        { "silent after the connect exchange", hostsim::Silence::afterConnect },
        { "silent before the upgrade", hostsim::Silence::beforeUpgrade },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        SibeliusConnectServer host;
        host.setSilence (c.silence);
        startManager (host.getPort()).invokePlugin ("TSL_Test", "echo", 1, replies.to (1));

        // The manager must be caught at the right moment. A host that is silent before the upgrade
        // never gets past the open connection, so a record is all there is to wait for. In the
        // other case the connect exchange has to be complete, with the token stored, so that only
        // the answer to the call is outstanding.
        ASSERT_TRUE (pumpUntil ([&]
                                {
                                    const auto records = host.getConnections();
                                    if (records.empty())
                                        return false;
                                    return c.silence == hostsim::Silence::beforeUpgrade
                                        || (records[0].outcome == ConnectionRecord::Outcome::connected && tokens.token.isNotEmpty());
                                }));
        pumpFor (20);

        // Only the destruction is timed. It has to end the work in progress without waiting for an
        // answer that will not come.
        const auto started = std::chrono::steady_clock::now();
        manager.reset();
        const auto elapsed = std::chrono::steady_clock::now() - started;
        EXPECT_LT (elapsed, std::chrono::seconds (1));
    }
}

TEST_F (WebSocketManagerTest, CloseWaitsForTheWriteInProgress)
{
    echoReplies();
    auto& ws = startManager();
    ws.invokePlugin ("TSL_Test", "echo", 1, replies.to (1));
    ASSERT_TRUE (pumpUntil ([&] { return replies.count (1) == 1; }));

    const juce::String big = juce::String::repeatedString ("y", 64 * 1024);
    ws.invokePlugin ("TSL_Test", "echo", big, {});
    // Destroyed right after the request is made, without running the loop in between, so the write
    // can still be under way.
    manager.reset();

    ASSERT_TRUE (pumpUntil ([&] { return callCount() == 2; }));
    // The whole argument must have arrived: 65536 characters and the two quotes around them, 65538
    // in all.
    EXPECT_EQ (server.getCalls()[1].argsJson.size(), (size_t) big.length() + 2);
}

//==============================================================================
TEST_F (WebSocketManagerTest, ASecondRunWritesItsFirstRequestAtOnceWithTheGrantedToken)
{
    // The 100 ms are the user's time to answer the host's question, so the first run cannot
    // connect immediately.
    server.setApproval (hostsim::Approval::allow, 100);
    server.setReply ("TSL_StickwiseTool", "applyStickings", { "null", 0, false });
    server.setReply ("TSE", "connectRequest", { "true", 0, false });

    // The first run is allowed by the user and keeps the token.
    startManager().invokePlugin ("TSE", "connectRequest", {}, replies.to (1));
    ASSERT_TRUE (pumpUntil ([&] { return replies.count (1) == 1 && tokens.token.isNotEmpty(); }));
    manager.reset();
    // The server keeps its list of frames across both runs, so the second run's frames are found
    // from this index on.
    const auto framesOfTheFirstRun = server.getFrames().size();

    // The second run of the program, during the same run of Sibelius: Sibelius does not
    // answer the token connect, and the click still goes out.
    startManager().invokePlugin ("TSL_StickwiseTool", "applyStickings", {}, replies.to (2));
    ASSERT_TRUE (pumpUntil ([&] { return replies.count (2) == 1; }));

    const auto frames = server.getFrames();
    ASSERT_EQ (frames.size(), framesOfTheFirstRun + 2);
    EXPECT_EQ (frames[framesOfTheFirstRun], connectWithToken (server.getGrantedTokens().at (0)));
    // The id is 1 again because ids are counted within one manager, and this one is new.
    EXPECT_EQ (frames[framesOfTheFirstRun + 1], invokeText (1, "TSL_StickwiseTool", "applyStickings", "null"));
    EXPECT_EQ (server.getGrantedTokens().size(), 1u) << "no second approval";
    EXPECT_FALSE (failureOf (replies.results[2][0]).has_value());
    EXPECT_TRUE (alerts.shown.isEmpty());
}

TEST_F (WebSocketManagerTest, AStaleTokenAfterARestartOfSibeliusCostsOneReconnectWithoutIt)
{
    // Held in an optional so that the host can be destroyed and built again on the same port
    // within the test.
    std::optional<SibeliusConnectServer> sibelius;
    sibelius.emplace();
    const auto port = sibelius->getPort();
    sibelius->setReply ("TSL_StickwiseTool", "applyStickings", { "null", 0, false });
    startManager (port).invokePlugin ("TSL_StickwiseTool", "applyStickings", {}, replies.to (1));
    ASSERT_TRUE (pumpUntil ([&] { return replies.count (1) == 1 && tokens.token.isNotEmpty(); }));
    // The first run ends before the host does, so the manager does not see the connection go and
    // the token stays in the store.
    manager.reset();
    const auto oldToken = tokens.token;

    // Sibelius restarts: the same port, no memory of the token.
    sibelius.reset();
    sibelius.emplace (port);
    sibelius->setApproval (hostsim::Approval::allow, 100);
    sibelius->setReply ("TSL_StickwiseTool", "applyStickings", { "null", 0, false });
    sibelius->setReply ("TSL_StickwiseTool", "applyNoteheads", { "null", 0, false });

    startManager (port).invokePlugin ("TSL_StickwiseTool", "applyStickings", {}, replies.to (2));
    // Made while the first request is still on its way, so both have to be carried over from the
    // refused connection to the next.
    manager->invokePlugin ("TSL_StickwiseTool", "applyNoteheads", {}, {});
    ASSERT_TRUE (pumpUntil ([&] { return replies.count (2) == 1; }));

    const auto records = sibelius->getConnections();
    ASSERT_EQ (records.size(), 2u);
    EXPECT_EQ (records[0].firstFrame, connectWithToken (oldToken.toStdString()));
    EXPECT_EQ (records[0].closeReason, "kClientRejected_ConnectTokenRejected");
    EXPECT_EQ (records[1].firstFrame, connectWithoutToken);

    const auto calls = sibelius->getCalls();
    ASSERT_EQ (calls.size(), 2u);
    // Both calls reach the second connection only, with the ids they were given before the
    // refusal.
    EXPECT_EQ (calls[0].connection, 1);
    EXPECT_EQ (calls[0].msgIdJson, "1");
    EXPECT_EQ (calls[1].msgIdJson, "2");
    EXPECT_FALSE (failureOf (replies.results[2][0]).has_value());
    EXPECT_EQ (tokens.token, juce::String (sibelius->getGrantedTokens().at (0)));
    EXPECT_TRUE (alerts.shown.isEmpty());
    // The host is a local variable, so the manager must be gone before the test function ends.
    manager.reset();
}

TEST_F (WebSocketManagerTest, TheUsersRefusalShowsOneBoxAtOnceAndTellsEveryRequest)
{
    server.setApproval (hostsim::Approval::refuse, 100);
    auto& ws = startManager();
    const auto started = juce::Time::getMillisecondCounter();
    ws.invokePlugin ("TSL_StickwiseTool", "applyStickings", {}, replies.to (1));
    // This request has no reply function, so the log is the only place where its loss can be seen.
    ws.invokePlugin ("TSL_StickwiseTool", "applyNoteheads", {}, {});

    // The default wait of ten seconds would hide a slow report, so the limit here is one second,
    // of which the user's answer takes 100 ms.
    ASSERT_TRUE (pumpUntil ([&] { return alerts.shown.size() == 1; }, 1000)) << "no box within a second";
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 1000u);
    pumpFor (200);

    // Two requests were dropped, but there is one box, and its text asks the user to accept
    // instead of explaining how to enable the feature.
    EXPECT_EQ (alerts.shown, juce::StringArray { userRefusedText });
    ASSERT_EQ (replies.count (1), 1u);
    EXPECT_EQ (failureOf (replies.results[1][0]), comm::PluginCallFailureKind::refusedByUser);
    EXPECT_EQ (logLinesContaining ("dropped TSL_StickwiseTool.applyStickings (id 1)"), 1);
    EXPECT_EQ (logLinesContaining ("dropped TSL_StickwiseTool.applyNoteheads (id 2)"), 1);
    EXPECT_EQ (connections().at (0).outcome, ConnectionRecord::Outcome::userRejected);
    EXPECT_TRUE (server.getCalls().empty());
    EXPECT_TRUE (tokens.token.isEmpty());
}

TEST_F (WebSocketManagerTest, ARequestTheHostCannotRunTellsItsReplyAndNamesTheToolOnce)
{
    struct Case
    {
        const char* label;
        std::optional<ScriptedReply> reply; // none: the host does not know the plug-in
        bool modalDialog;
        comm::PluginCallFailureKind kind;
    };

    // The four ways to fail give the reply function four different kinds, yet the user sees the
    // same text each time. The second case replaces the whole answer with the given message, the
    // third sends nothing, and the last keeps the dialog open for a minute, longer than all the
    // retries.
    const Case cases[] = {
        { "plug-in not loaded: result false", std::nullopt, false, comm::PluginCallFailureKind::pluginsNotLoaded },
        { "messageProcessingError",
          ScriptedReply { "null", 0, false, R"({"message":"messageProcessingError","errorDetails":"unrecognized message"})" },
          false, comm::PluginCallFailureKind::processingError },
        { "no answer in time", ScriptedReply { "null", 0, true }, false, comm::PluginCallFailureKind::noAnswer },
        { "a modal dialog that stays open", ScriptedReply { "null", 0, false }, true, comm::PluginCallFailureKind::hostBusy },
    };

    // Short times keep the cases quick: an unanswered request fails after 300 ms, and four retries
    // 50 ms apart take about 200 ms.
    comm::SessionTimings timings;
    timings.replyTimeout = std::chrono::milliseconds (300);
    timings.busyRetryPause = std::chrono::milliseconds (50);
    timings.busyRetryLimit = 4;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        SibeliusConnectServer host;
        if (c.reply)
            host.setReply ("TSL_StickwiseTool", "applyStickings", *c.reply);
        host.setReply ("TSE", "ping", { "\"pong\"", 0, false });
        if (c.modalDialog)
            host.openModalDialog (60000);

        alerts.shown.clear();
        replies = {};
        logLines.clear();
        tokens = {};

        auto& ws = startManager (host.getPort(), timings);
        ws.invokePlugin ("TSL_StickwiseTool", "applyStickings", {}, replies.to (1));
        // The same call is made twice, so the test can tell a box for each tool from a box for
        // each request.
        ws.invokePlugin ("TSL_StickwiseTool", "applyStickings", {}, replies.to (2));
        ASSERT_TRUE (pumpUntil ([&] { return replies.count (1) == 1 && replies.count (2) == 1; }));
        pumpFor (100);

        EXPECT_EQ (failureOf (replies.results[1][0]), c.kind);
        EXPECT_EQ (failureOf (replies.results[2][0]), c.kind);
        EXPECT_EQ (alerts.shown, juce::StringArray { stickwiseBox }) << "one box for both";
        EXPECT_EQ (logLinesContaining ("dropped TSL_StickwiseTool.applyStickings"), 2);

        // The entries have left the table: a late answer finds nobody, and the session goes on.
        host.closeModalDialog();
        // Id 1 has already been reported as failed, so this answer must not reach its reply
        // function a second time.
        host.sendToAll (R"({"returnValue":{"msgId":1,"methodRes":"late"}})");
        ws.invokePlugin ("TSE", "ping", {}, replies.to (3));
        // The ping is answered after the late message, so its reply shows both that the message
        // has been read and that the failed requests did not end the session.
        ASSERT_TRUE (pumpUntil ([&] { return replies.count (3) == 1; }));
        pumpFor (50);
        EXPECT_EQ (replies.results[3][0].toString(), "pong");
        EXPECT_EQ (replies.count (1), 1u);

        manager.reset();
    }
}

TEST_F (WebSocketManagerTest, ARequestMadeWhileAModalDialogIsOpenArrivesOnceItCloses)
{
    comm::SessionTimings timings;
    // Twenty retries 50 ms apart cover about a second, comfortably more than the 300 ms for which
    // the dialog is open.
    timings.busyRetryPause = std::chrono::milliseconds (50);
    timings.busyRetryLimit = 20;

    echoReplies();
    auto& ws = startManager (server.getPort(), timings);
    ws.invokePlugin ("TSL_Test", "echo", 1, replies.to (1));
    // Connects before the dialog opens, so the requests below run into a busy host and not into a
    // pending connection.
    ASSERT_TRUE (pumpUntil ([&] { return replies.count (1) == 1; }));

    // A dialog for 300 ms: the retries take up to a second.
    server.openModalDialog (300);
    for (int i = 2; i <= 4; ++i)
        ws.invokePlugin ("TSL_Test", "echo", i, replies.to (i));
    // Waiting for the last request is enough, because the retries keep the order and id 4 is
    // answered after 2 and 3.
    ASSERT_TRUE (pumpUntil ([&] { return replies.count (4) == 1; }));
    pumpFor (50);

    const auto calls = server.getCalls();
    ASSERT_EQ (calls.size(), 4u) << "busy requests are not run";
    for (int i = 2; i <= 4; ++i)
    {
        SCOPED_TRACE (i);
        // Id 1 is at index 0, so id i is at i - 1: the retries keep the id they started with, and
        // the order too.
        EXPECT_EQ (calls[(size_t) i - 1].msgIdJson, std::to_string (i));
        ASSERT_EQ (replies.count (i), 1u);
        EXPECT_EQ ((int) replies.results[i][0], i);
    }

    // Written more than once each: the host was busy at first.
    const auto frames = server.getFrames();
    // Each frame is kept even if the host was too busy to run it, so identical text appears once
    // for every attempt.
    const auto written = std::count (frames.begin(), frames.end(), invokeText (2, "TSL_Test", "echo", "2"));
    EXPECT_GT (written, 1);
    EXPECT_TRUE (alerts.shown.isEmpty());
}

TEST_F (WebSocketManagerTest, ALateAnswerToATokenConnectReplacesTheTokenOnlyWhenItCarriesOne)
{
    // The host knows T0, so it accepts the connect without an answer, and the manager sends its
    // request without waiting for one.
    server.grantToken ("T0");
    tokens.token = "T0";
    echoReplies();
    auto& ws = startManager();
    ws.invokePlugin ("TSL_Test", "echo", 1, replies.to (1));
    ASSERT_TRUE (pumpUntil ([&] { return replies.count (1) == 1; }));
    EXPECT_EQ (connections().at (0).firstFrame, connectWithToken ("T0"));

    struct Case
    {
        const char* answer;
        const char* expectedToken;
    };

    // The cases build on each other: the first answer carries no token and must leave T0 in place,
    // and the second brings T9, which replaces it.
    const Case cases[] = {
        { R"({"message":"connectResponse","result":true})", "T0" },
        { R"({"message":"connectResponse","result":true,"sessionToken":"T9"})", "T9" },
    };

    int id = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.answer);
        // The answer goes out before the next reply, so it is read first.
        server.sendToAll (c.answer);
        // The first request used id 1, so the two cases use 2 and 3, and the tag of each reply
        // equals its message id.
        ++id;
        ws.invokePlugin ("TSL_Test", "echo", id, replies.to (id));
        // The reply comes after the connect answer on the same connection, so the store can be
        // checked once it has arrived.
        ASSERT_TRUE (pumpUntil ([&] { return replies.count (id) == 1; }));
        EXPECT_EQ (tokens.token, c.expectedToken);
    }

    EXPECT_TRUE (alerts.shown.isEmpty());
}
