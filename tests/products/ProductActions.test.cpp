/*
 * Follows an action from a product through the host link to an invoker, and its reply back to the
 * caller. Most tests use an invoker that records calls, so the test itself can answer them; one
 * uses a WebSocket manager connected to a simulated host and reads the frames on the wire. The
 * fixture starts no application by itself: startApplication() has to run before an action can be
 * sent.
 */
#include "support/FakeApplication.h"

#include "comm/Comm.h"
#include "comm/WebSocketAction.h"
#include "comm/WebSocketManager.h"
#include "hostsim/SibeliusConnectServer.h"
#include "products/ProductMgr.h"
#include "support/TempProgramTree.h"

#include "support/SibeliusConnectFakes.h"

#include <gtest/gtest.h>

using tsl::test::CollectedAlerts;
using tsl::test::MemoryTokenStore;
using tsl::test::pumpUntil;
using tsl::test::WebSocketInvoker;

namespace
{
using tsl::test::RecordedCall;
using tsl::test::RecordingInvoker;

// An action with nothing but a method name; arguments and reply are set through the base class
// when a test needs them.
class NamedAction final : public WebSocketAction
{
public:
    explicit NamedAction (juce::String method) : methodName (std::move (method)) {}
    juce::String getMethodName() const override { return methodName; }

private:
    juce::String methodName;
};

juce::var makeObject (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    // The returned var takes shared ownership of the object, so nothing has to delete it.
    // Properties keep their order of insertion, which lets the tests compare JSON as text.
    auto* object = new juce::DynamicObject();
    for (const auto& [name, value] : properties)
        object->setProperty (name, value);
    return object;
}


// A running application whose host link hands Sibelius Connect requests to the invoker.
class ProductActionsTest : public ::testing::Test
{
protected:
    void startApplication (std::unique_ptr<comm::IPluginInvoker> invoker)
    {
        // The link gets its invoker before the application is created, so it is ready once
        // products::getComm() can find it.
        link = std::make_unique<comm::Comm> (juce::ValueTree ("APP_STATE"), products);
        link->setPluginInvoker (std::move (invoker));
        application = tsl::test::FakeApplication::create (link.get());
    }

    void TearDown() override
    {
        // The application was given a bare pointer to the link, so it has to go first.
        application.reset();
        link.reset();
    }

    // Declared first and so destroyed last: JUCE's message manager is there for the whole life of
    // the other members.
    juce::ScopedJuceInitialiser_GUI juceGui;
    tsl::test::TempProgramTree tree;
    products::ProductMgr products;
    std::unique_ptr<comm::Comm> link;
    std::unique_ptr<tsl::test::FakeApplication> application;
};
} // namespace

TEST_F (ProductActionsTest, WithoutAnApplicationNothingIsSent)
{
    ASSERT_EQ (products::getComm(), nullptr);
    auto* pedalmap = products.getProduct ("PDM");
    ASSERT_NE (pedalmap, nullptr);

    auto replies = 0;
    NamedAction action ("apply");
    action.setReply ([&replies] (const juce::var&) { ++replies; });

    pedalmap->sendAction (action);
    pedalmap->sendTaggedAction (action);
    pedalmap->sendConnectRequest ([&replies] (const juce::var&) { ++replies; });
    // Gives a reply posted to the message loop the chance to arrive, so that the zero below also
    // covers late ones.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_EQ (replies, 0);
}

TEST_F (ProductActionsTest, ActionsAddressThePluginOfTheProductWithCopiesOfArgumentsAndReply)
{
    std::vector<RecordedCall> calls;
    startApplication (std::make_unique<RecordingInvoker> (calls));
    ASSERT_EQ (products::getComm(), link.get());

    juce::var replied;
    NamedAction action ("insertDiagram");
    action.setArgs (makeObject ({ { "fingering", "x1" }, { "fluteType", 6 } }));
    action.setReply ([&replied] (const juce::var& result) { replied = result; });

    struct Case
    {
        const char* code;
        const char* pluginName;
        bool tagged;
    };
    // The plug-in name is "TSL_" plus the product's identifier, not its code: "CDW" becomes
    // "TSL_Cedarwind". Tagged and plain sending must give the same address.
    const Case cases[] = {
        { "TSL", "TSL_Tessarel", false },
        { "TSL", "TSL_Tessarel", true },
        { "CDW", "TSL_Cedarwind", false },
        { "VNT", "TSL_VennickTool", true },
    };

    // One action object serves all the rows, so sending must leave its arguments and reply in
    // place for the next round.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.code) + (c.tagged ? " tagged" : ""));
        calls.clear();
        replied = juce::var();
        auto* product = products.getProduct (c.code);
        ASSERT_NE (product, nullptr);

        if (c.tagged)
            product->sendTaggedAction (action);
        else
            product->sendAction (action);

        ASSERT_EQ (calls.size(), 1u);
        EXPECT_EQ (calls[0].pluginName, c.pluginName);
        EXPECT_EQ (calls[0].methodName, "insertDiagram");
        EXPECT_EQ (juce::JSON::toString (calls[0].args, true), R"({"fingering": "x1", "fluteType": 6})");
        ASSERT_TRUE (calls[0].reply);
        // Answers in the host's stead; the recorded reply must lead to the callback set on the
        // action above.
        calls[0].reply ("done");
        EXPECT_EQ (replied.toString(), "done");
    }

    // The editor's plug-in file has a name of its own; its actions still go to "TSL_Tessarel".
    EXPECT_EQ (products.getProduct ("TSL")->getHostPluginFile().getFileName(), "TSL.plg");
}

TEST_F (ProductActionsTest, AnActionWithoutReplyOrArgumentsIsStillSent)
{
    std::vector<RecordedCall> calls;
    startApplication (std::make_unique<RecordingInvoker> (calls));

    // The action is a temporary that is gone after this statement, so the recorded call must not
    // depend on it.
    products.getProduct ("STW")->sendAction (NamedAction ("applyStickings"));

    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0].pluginName, "TSL_StickwiseTool");
    EXPECT_TRUE (calls[0].args.isVoid());
    EXPECT_FALSE (calls[0].reply);
}

// The request goes to "TSE" whichever product asks, here "RCL", and not to the product's own
// plug-in.
TEST_F (ProductActionsTest, ConnectRequestAsksTheHostPluginTse)
{
    std::vector<RecordedCall> calls;
    startApplication (std::make_unique<RecordingInvoker> (calls));

    auto replies = 0;
    products.getProduct ("RCL")->sendConnectRequest ([&replies] (const juce::var&) { ++replies; });

    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0].pluginName, "TSE");
    EXPECT_EQ (calls[0].methodName, "connectRequest");
    EXPECT_TRUE (calls[0].args.isVoid());
    calls[0].reply (true);
    EXPECT_EQ (replies, 1);
}

TEST_F (ProductActionsTest, AnActionReachesTheHostSimulatorAndItsReplyComesBack)
{
    // Declared before the manager, so the server is still there when the manager is destroyed.
    hostsim::SibeliusConnectServer server;
    server.setReply ("TSL_Loopsmith", "generateRepeats", { R"({"inserted":4})", 0, false });
    server.setReply ("TSL_Tessarel", "init", { "true", 0, false });

    MemoryTokenStore tokens;
    CollectedAlerts alerts;
    comm::WebSocketManager manager (tokens, alerts, "127.0.0.1", juce::String (server.getPort()));
    startApplication (std::make_unique<WebSocketInvoker> (manager));

    std::vector<juce::var> replies;
    NamedAction repeats ("generateRepeats");
    repeats.setArgs (makeObject ({ { "numRepeats", 3 }, { "dashedLines", true } }));
    repeats.setReply ([&replies] (const juce::var& result) { replies.push_back (result); });
    NamedAction init ("init");
    init.setReply ([&replies] (const juce::var& result) { replies.push_back (result); });

    products.getProduct ("LSM")->sendAction (repeats);
    products.getProduct ("TSL")->sendTaggedAction (init);
    // Both requests are sent before the loop runs, and the replies come in while it is pumped. The
    // checks below rely on their arriving in the order of sending.
    ASSERT_TRUE (pumpUntil ([&] { return replies.size() == 2; }));

    EXPECT_EQ (juce::JSON::toString (replies[0], true), R"({"inserted": 4})");
    EXPECT_TRUE (static_cast<bool> (replies[1]));
    EXPECT_TRUE (alerts.shown.isEmpty());

    // On the wire: {"message":"invokePlugin","name":"TSE","method":"callMethod",
    // "args":[id, "TSL_<identifier>", method, arguments]}.
    juce::Array<juce::var> invokes;
    // The server's frames can include others besides plug-in calls, so the calls are picked out by
    // their message type.
    for (const auto& frame : server.getFrames())
    {
        const auto message = juce::JSON::parse (juce::String::fromUTF8 (frame.data(), static_cast<int> (frame.size())));
        if (message["message"].toString() == "invokePlugin")
            invokes.add (message);
    }

    ASSERT_EQ (invokes.size(), 2);
    // The first argument counts the calls from 1. An action without arguments still sends the
    // fourth place, as null, so the array keeps its length.
    const char* expectedArgs[] = {
        R"([1, "TSL_Loopsmith", "generateRepeats", {"numRepeats": 3, "dashedLines": true}])",
        R"([2, "TSL_Tessarel", "init", null])",
    };
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (invokes[i]["name"].toString(), "TSE");
        EXPECT_EQ (invokes[i]["method"].toString(), "callMethod");
        EXPECT_EQ (juce::JSON::toString (invokes[i]["args"], true), expectedArgs[i]);
    }
}

TEST (WebSocketAction, ArgumentsFromAnObjectKeepTheValuesOfTheMomentOfTheCall)
{
    NamedAction action ("apply");
    EXPECT_TRUE (action.getArgs().isVoid());
    EXPECT_FALSE (action.getReply());

    // The object lives on the stack, so the action cannot share ownership of it and must copy the
    // properties. Changes made after the call therefore do not show: "mode" stays "pedals" and
    // "extra" is absent.
    juce::DynamicObject object;
    object.setProperty ("mode", "pedals");
    object.setProperty ("count", 2);
    action.setArgsFromObject (object);
    object.setProperty ("mode", "text");
    object.setProperty ("extra", true);

    EXPECT_EQ (juce::JSON::toString (action.getArgs(), true), R"({"mode": "pedals", "count": 2})");

    action.setArgs ("plain");
    EXPECT_EQ (action.getArgs().toString(), "plain");
}
