/*
 * Runs WebSocketManager against a simulated host on a local port and follows requests from
 * invokePlugin to their reply functions. The token store, the alerts and the replies are held in
 * memory by the fixture and filled on the message thread, which is also the thread of the test, so
 * each wait has to run the message loop. The tests cover the connect exchange and its token, the
 * order of requests, lost and refused connections, unusable input and shutdown. What the host saw
 * is read from the records of the server.
 */
#include "comm/WebSocketManager.h"
#include "hostsim/SibeliusConnectServer.h"

#include <gtest/gtest.h>

#include <chrono>

using comm::WebSocketManager;
using comm::WebSocketSession;
using hostsim::ConnectionRecord;
using hostsim::ScriptedReply;
using hostsim::SibeliusConnectServer;

namespace
{
// The frame is compared as a whole, so the line breaks and the indentation count as well.
const std::string connectWithoutToken = "{\n"
                                        "          \"message\": \"connect\",\n"
                                        "          \"clientName\": \"Tessarel\",\n"
                                        "          \"handshakeVersion\": \"1.0\",\n"
                                        "          \"plugins\": [\"TSE\"]\n"
                                        "        }";

// Not the text above with one field added: the token takes the place of the plug-in list, and the
// brace follows it directly.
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
        // Writing from another thread would be a data race with the test, which reads the token
        // without a lock.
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
    // A list for each tag, so that a reply delivered twice shows as a count of 2 and does not
    // replace the first.
    std::map<int, std::vector<juce::var>> results;
    bool allOnMessageThread = true;

    // The function keeps a pointer to this object, so the object has to live as long as a manager
    // that may still call it.
    std::function<void (const juce::var&)> to (int tag)
    {
        return [this, tag] (const juce::var& result)
        {
            // Once false it stays false, so a single call on a wrong thread is enough to fail the
            // test.
            allOnMessageThread = allOnMessageThread && onMessageThread();
            results[tag].push_back (result);
        };
    }

    size_t count (int tag) const
    {
        // Looks up without adding an entry, which operator[] would do.
        const auto found = results.find (tag);
        return found == results.end() ? 0 : found->second.size();
    }
};

// The temporary server is destroyed when the return statement ends, which frees the port before
// the caller uses it.
std::uint16_t unusedPort()
{
    // A port that was free a moment ago and has nobody listening now.
    return SibeliusConnectServer().getPort();
}

class WebSocketManagerTest : public ::testing::Test
{
protected:
    WebSocketManager& startManager (std::uint16_t port)
    {
        // The new manager is built before the old one is destroyed. A test that needs the old
        // session to end first has to reset manager itself.
        manager = std::make_unique<WebSocketManager> (tokens, alerts, "127.0.0.1", juce::String (port));
        return *manager;
    }

    WebSocketManager& startManager() { return startManager (server.getPort()); }

    // Runs the message loop in slices of 2 ms until the condition holds. Sleeping would not do,
    // since replies, token writes and alerts arrive through that loop. False means that the time
    // ran out, so callers wrap it in ASSERT_TRUE.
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

    void echoReplies (const std::string& plugin = "TSL_Test", const std::string& method = "echo")
    {
        // Sends the arguments back as the result, at once, so each reply can be matched with its
        // request.
        server.setHandler (plugin, method, [] (const hostsim::ReceivedCall& call) { return ScriptedReply { call.argsJson, 0, false }; });
    }

    // Members are destroyed in reverse order: the manager goes first, while the store, the alerts,
    // the replies and the server it works with still exist, and JUCE goes last.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    SibeliusConnectServer server;
    MemoryTokenStore tokens;
    CountingAlerts alerts;
    Replies replies;
    std::unique_ptr<WebSocketManager> manager;
};
} // namespace

//==============================================================================
TEST_F (WebSocketManagerTest, FirstFrameIsTheConnectMessageAndTheGrantedTokenIsStored)
{
    server.setNextToken ("T1");
    startManager().invokePlugin ("TSE", "connectRequest", {}, {});

    // The stored token shows that the answer to the connect message was handled.
    ASSERT_TRUE (pumpUntil ([&] { return tokens.token == "T1"; }));
    const auto first = connections().at (0);
    EXPECT_EQ (first.firstFrame, connectWithoutToken);
    EXPECT_EQ (first.hostHeader, "127.0.0.1");
    EXPECT_EQ (first.target, "/");
    ASSERT_TRUE (pumpUntil ([&] { return callCount() == 1; }));

    // A new run of the program connects with the stored token.
    manager.reset();
    startManager().invokePlugin ("TSE", "connectRequest", {}, {});
    // The size is tested first, because the second record does not exist until the new connection
    // is made.
    ASSERT_TRUE (pumpUntil ([&] { return connections().size() == 2 && connections()[1].outcome == ConnectionRecord::Outcome::connected; }));
    EXPECT_EQ (connections()[1].firstFrame, connectWithToken ("T1"));
    // The server accepted T1 and granted nothing new, so the store is unchanged.
    EXPECT_EQ (tokens.token, "T1");
    EXPECT_TRUE (alerts.shown.isEmpty());
}

TEST_F (WebSocketManagerTest, RequestsMadeBeforeTheConnectAnswerGoOutInOrderAndEachReplyArrivesOnce)
{
    echoReplies();
    auto& ws = startManager();
    // Three requests in a row, without waiting for the connection or for one another.
    ws.invokePlugin ("TSL_Test", "echo", "first", replies.to (1));
    ws.invokePlugin ("TSL_Test", "echo", "second", replies.to (2));
    ws.invokePlugin ("TSL_Test", "echo", "third", replies.to (3));

    ASSERT_TRUE (pumpUntil ([&] { return replies.count (1) + replies.count (2) + replies.count (3) == 3; }));
    // The wait above ends with the third reply. This leaves time for a wrong second delivery,
    // which the counts below would show.
    pumpFor (50);

    const auto calls = server.getCalls();
    ASSERT_EQ (calls.size(), 3u);
    const char* expectedArgs[] = { "\"first\"", "\"second\"", "\"third\"" };
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        // Ids start at 1 and follow the order of the calls, here the same as the tags.
        EXPECT_EQ (calls[(size_t) i].msgIdJson, std::to_string (i + 1));
        EXPECT_EQ (calls[(size_t) i].pluginName, "TSL_Test");
        EXPECT_EQ (calls[(size_t) i].methodName, "echo");
        EXPECT_EQ (calls[(size_t) i].argsJson, expectedArgs[i]);
        ASSERT_EQ (replies.count (i + 1), 1u);
        // The expected arguments are JSON text, while the reply is a parsed string without quotes.
        EXPECT_EQ (replies.results[i + 1][0].toString(), juce::String (expectedArgs[i]).unquoted());
    }

    EXPECT_TRUE (replies.allOnMessageThread);
    // All three requests share one connection; none of them opened its own.
    EXPECT_EQ (connections().size(), 1u);
}

TEST_F (WebSocketManagerTest, RequestsWhileConnectedAreWrittenOneAtATimeInOrder)
{
    echoReplies();
    auto& ws = startManager();
    // Brings the connection up first, so that the requests below meet an open session and not a
    // waiting queue.
    ws.invokePlugin ("TSL_Test", "echo", 0, replies.to (0));
    ASSERT_TRUE (pumpUntil ([&] { return replies.count (0) == 1; }));

    const juce::String large = juce::String::repeatedString ("z", 256 * 1024);
    // Odd requests carry 256 KiB and even ones a small number. If two writes could overlap, a
    // small one would overtake the large one before it or mix with it.
    for (int i = 1; i <= 20; ++i)
        ws.invokePlugin ("TSL_Test", "echo", i % 2 == 0 ? juce::var (i) : juce::var (large), replies.to (i));

    ASSERT_TRUE (pumpUntil ([&] { return callCount() == 21 && replies.count (20) == 1; }));
    pumpFor (50);

    const auto calls = server.getCalls();
    ASSERT_EQ (calls.size(), 21u);
    for (size_t i = 0; i < calls.size(); ++i)
    {
        SCOPED_TRACE (i);
        // Tag 0 went out as id 1, so the call at index i has id i + 1 and tag i.
        EXPECT_EQ (calls[i].msgIdJson, std::to_string (i + 1));
        EXPECT_EQ (replies.count ((int) i), 1u);
    }
}

TEST_F (WebSocketManagerTest, ArgumentsAreTakenAtTheMomentOfTheCall)
{
    echoReplies();
    // The var takes ownership; the plain pointer is valid only as long as args lives.
    auto* object = new juce::DynamicObject();
    const juce::var args (object);
    object->setProperty ("bar", 4);

    startManager().invokePlugin ("TSL_Test", "echo", args, replies.to (1));
    // Changes the very object that was passed in. The host must still receive 4, so the request
    // cannot keep a mere reference to it.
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
    // Waits for the token as well as the reply, since the next session has to present it.
    ASSERT_TRUE (pumpUntil ([&] { return replies.count (1) == 1 && tokens.token.isNotEmpty(); }));

    // The host ends the session; the next request starts a new one with the stored token.
    server.closeOpenConnections();
    // This only shows that the server has closed its side. The pause after it gives the manager
    // time to notice, before the next request is made.
    ASSERT_TRUE (pumpUntil ([&] { return connections()[0].outcome == ConnectionRecord::Outcome::closed; }));
    pumpFor (50);

    ws.invokePlugin ("TSL_Test", "echo", 2, replies.to (2));
    ASSERT_TRUE (pumpUntil ([&] { return replies.count (2) == 1; }));

    ASSERT_EQ (connections().size(), 2u);
    // After an orderly close the token is kept and used again.
    EXPECT_EQ (connections()[1].firstFrame, connectWithToken (server.getGrantedTokens().at (0)));
    // The numbering does not start again with the new session, so a late reply to an old id cannot
    // match a new request.
    EXPECT_EQ (server.getCalls().at (1).msgIdJson, "2");
    EXPECT_TRUE (alerts.shown.isEmpty());
}

TEST_F (WebSocketManagerTest, ConnectionRefusedShowsTheInstructionsOnceAndClearsTheToken)
{
    // A token is stored beforehand, so that the test can see it being cleared.
    tokens.token = "OLD";
    auto& ws = startManager (unusedPort());
    ws.invokePlugin ("TSE", "connectRequest", {}, replies.to (1));

    ASSERT_TRUE (pumpUntil ([&] { return alerts.shown.size() == 1 && tokens.token.isEmpty(); }));
    // Time for a second message box to appear, if each attempt or each request showed its own.
    pumpFor (200);

    EXPECT_EQ (alerts.shown.size(), 1);
    EXPECT_EQ (alerts.shown[0], refusedText);
    EXPECT_TRUE (tokens.token.isEmpty());
    // A request that could not be sent is dropped without a call to its reply function.
    EXPECT_EQ (replies.count (1), 0u);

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

    // With a stored token, the first reset leads to one silent attempt without it, which makes two
    // connections. If that is reset too, the user gets a message. Without a token there is nothing
    // to try differently, so the message comes after one connection.
    const Case cases[] = {
        { "token, one reset: silent reconnect", true, 1, 2, 0, true },
        { "token, two resets: message", true, 2, 2, 1, false },
        { "no token, one reset: message at once", false, 1, 1, 1, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Each row has its own server, so the connection records start empty. The echo handler is
        // set here because echoReplies works on the server of the fixture.
        SibeliusConnectServer host;
        host.setHandler ("TSL_Test", "echo", [] (const hostsim::ReceivedCall& call) { return ScriptedReply { call.argsJson, 0, false }; });
        tokens = {};
        alerts.shown.clear();
        replies = {};

        if (c.storedToken)
        {
            // The host has to know the token, or it would refuse it and the row would test
            // something else.
            host.grantToken ("T0");
            tokens.token = "T0";
        }

        host.resetNextConnections (c.resets);
        startManager (host.getPort()).invokePlugin ("TSL_Test", "echo", "kept", replies.to (1));

        const auto ended = [&]
        {
            // Waits for the reply or for the message box, whichever the row should end with.
            return c.expectReply ? replies.count (1) == 1 : alerts.shown.size() == c.expectedBoxes;
        };
        ASSERT_TRUE (pumpUntil (ended));
        pumpFor (200);

        const auto records = host.getConnections();
        ASSERT_EQ ((int) records.size(), c.expectedConnections);
        EXPECT_EQ (records[0].firstFrame, c.storedToken ? connectWithToken ("T0") : connectWithoutToken);
        if (records.size() > 1)
        {
            // The second attempt leaves the token out and asks for a new one.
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
            EXPECT_EQ (tokens.token, juce::String (host.getGrantedTokens().at (0)));
        }
        else
        {
            // When the second attempt fails too, the request is given up and no token is kept.
            EXPECT_EQ (replies.count (1), 0u);
            EXPECT_TRUE (tokens.token.isEmpty());
        }

        // The local host is destroyed at the end of this round, so the manager connected to it has
        // to go first.
        manager.reset();
    }
}

TEST_F (WebSocketManagerTest, ResetWhileConnectedWithATokenReconnectsAndKeepsQueuedRequests)
{
    echoReplies();
    auto& ws = startManager();
    ws.invokePlugin ("TSL_Test", "echo", 1, replies.to (1));
    ASSERT_TRUE (pumpUntil ([&] { return replies.count (1) == 1 && tokens.token.isNotEmpty(); }));

    // Unlike an orderly close, a reset makes the manager reconnect by itself, before any new
    // request, and without the token.
    server.resetOpenConnections();
    ASSERT_TRUE (pumpUntil ([&] { return connections().size() == 2 && connections()[1].outcome == ConnectionRecord::Outcome::connected; }));
    EXPECT_EQ (connections()[1].firstFrame, connectWithoutToken);

    ws.invokePlugin ("TSL_Test", "echo", 2, replies.to (2));
    ASSERT_TRUE (pumpUntil ([&] { return replies.count (2) == 1; }));
    EXPECT_TRUE (alerts.shown.isEmpty());
    // The second granted token, from the reconnect, has replaced the first one in the store.
    EXPECT_EQ (tokens.token, juce::String (server.getGrantedTokens().at (1)));
}

TEST_F (WebSocketManagerTest, UnknownTokenIsRefusedAndTheRequestsStillArriveInOrder)
{
    echoReplies();
    // This host never granted the token, so the first connection is refused.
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
        // Connections count from 0, so all three calls came over the second one. Together with the
        // count of three, this shows that none was lost or sent twice.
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
    // Two kinds of exception: a std::runtime_error here, and below it an int, which only a catch
    // for everything would stop.
    ws.invokePlugin ("TSL_Test", "echo", 1, [&] (const juce::var&) { ++thrown; throw std::runtime_error ("from a reply"); });
    ws.invokePlugin ("TSL_Test", "echo", 2, [&] (const juce::var&) { ++thrown; throw 42; });
    ws.invokePlugin ("TSL_Test", "echo", 3, replies.to (3));

    ASSERT_TRUE (pumpUntil ([&] { return replies.count (3) == 1; }));
    // Both functions did run, so the third reply did not arrive merely because they were skipped.
    EXPECT_EQ (thrown, 2);
    EXPECT_EQ ((int) replies.results[3][0], 3);
}

TEST_F (WebSocketManagerTest, RepliesAreMatchedByIdOnly)
{
    server.setReply ("TSL_Test", "quiet", { "null", 0, true });
    server.setReply ("TSL_Test", "fixed", { R"({"ok":true})", 0, false });
    auto& ws = startManager();

    // The host stays silent on this call, so id 1 keeps waiting until the test answers it by hand.
    ws.invokePlugin ("TSL_Test", "quiet", {}, replies.to (1));
    // Has no reply function. Its answer must be dropped, and it still uses up id 2.
    ws.invokePlugin ("TSL_Test", "fixed", {}, {});
    // The host answers unknown plug-ins without a returnValue, so id 3 stays open too.
    ws.invokePlugin ("TSL_Unknown", "fixed", {}, replies.to (3));
    ws.invokePlugin ("TSL_Test", "fixed", {}, replies.to (4));
    // The reply to id 4 arrives although 1 and 3 are still open; an unanswered request does not
    // hold up later ones.
    ASSERT_TRUE (pumpUntil ([&] { return replies.count (4) == 1; }));

    // The host answers id 1 twice, id 4 again, and ids nobody asked for.
    for (const auto* reply : { R"({"returnValue":{"msgId":1,"methodRes":{"ok":true}}})",
                               R"({"returnValue":{"msgId":1,"methodRes":{"ok":true}}})",
                               R"({"returnValue":{"msgId":4,"methodRes":"again"}})",
                               R"({"returnValue":{"msgId":0,"methodRes":"zero"}})",
                               R"({"returnValue":{"msgId":99,"methodRes":"unknown"}})",
                               R"({"returnValue":{"msgId":"3","methodRes":"as text"}})" })
        server.sendToAll (reply);

    // The second reply to id 1, the repeated id 4 and the ids 0 and 99 find nobody waiting. The
    // pause gives them time to do harm before the counts are checked.
    ASSERT_TRUE (pumpUntil ([&] { return replies.count (1) == 1 && replies.count (3) == 1; }));
    pumpFor (100);

    EXPECT_EQ (replies.count (1), 1u);
    EXPECT_EQ (juce::JSON::toString (replies.results[1][0], true), R"({"ok": true})");
    EXPECT_EQ (replies.count (4), 1u);
    EXPECT_EQ (juce::JSON::toString (replies.results[4][0], true), R"({"ok": true})");
    EXPECT_EQ (replies.count (3), 1u);
    // An id sent as the text "3" matches as well as the number.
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
    // Covers text that is no JSON, JSON of another shape, ids that are missing, negative or too
    // large for an int, very long frames and binary ones. The row of 100000 nested brackets would
    // exhaust the stack of a parser that calls itself for each level without a limit. Ids 97 and
    // 98 were not used by any request.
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
        { R"({"message":"messageProcessingError","errorDetails":"unrecognized message"})", false },
    };

    for (const auto& frame : frames)
        server.sendToAll (frame.payload, frame.binary);

    ws.invokePlugin ("TSL_Test", "echo", 2, replies.to (2));
    // Allows 30 seconds, since two frames of ten megabytes or more come before this reply.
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

    // One host falls silent after a complete connect exchange, the other accepts the connection
    // but does not answer the upgrade, so the manager is stopped in two different states.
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

        ASSERT_TRUE (pumpUntil ([&]
                                {
                                    const auto records = host.getConnections();
                                    if (records.empty())
                                        return false;
                                    // Before the upgrade there is no outcome to wait for, so an
                                    // open connection has to do. In the other row the session must
                                    // be connected and the token stored, which shows that the
                                    // exchange is over on both sides.
                                    return c.silence == hostsim::Silence::beforeUpgrade
                                        || (records[0].outcome == ConnectionRecord::Outcome::connected && tokens.token.isNotEmpty());
                                }));
        pumpFor (20);

        const auto started = std::chrono::steady_clock::now();
        // Destroying the manager blocks the message thread. A wait for the host to answer would
        // freeze the program on exit, hence the limit of one second.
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

    // 64 KiB, so that the write takes some time. The manager is destroyed right after the request,
    // without a turn of the message loop between them.
    const juce::String big = juce::String::repeatedString ("y", 64 * 1024);
    ws.invokePlugin ("TSL_Test", "echo", big, {});
    manager.reset();

    // The manager is gone by now, so the call can arrive only if its write was finished before the
    // session closed.
    ASSERT_TRUE (pumpUntil ([&] { return callCount() == 2; }));
    // The whole text has arrived: 65536 characters and the two quotes of the JSON string.
    EXPECT_EQ (server.getCalls()[1].argsJson.size(), (size_t) big.length() + 2);
}
