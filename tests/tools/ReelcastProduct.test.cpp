/*
 * Drives the product registered as "RCL" from the host's trigger to an open panel and on to its
 * saved state. One test runs the whole path over a local WebSocket server: the trigger sends a
 * plugin call, and the JSON reply to it opens the panel. The others that need a panel hand the
 * JSON straight to onInitReply and skip the network. The product, its playback follower and its
 * state outlive a single panel, while a new reply puts a new panel in place of the old one. The
 * panel's place is kept in that state and reaches an XML file when the panel closes or the
 * products are destroyed.
 */
#include "products/gadget/GadgetTestSupport.h"
#include "support/FakeApplication.h"
#include "tools/ReelcastTestSupport.h"

#include "comm/Comm.h"
#include "comm/WebSocketManager.h"
#include "hostsim/ReelcastHost.h"
#include "hostsim/SibeliusConnectServer.h"
#include "products/ProductMgr.h"
#include "support/SibeliusConnectFakes.h"
#include "support/TempProgramTree.h"
#include "tools/reelcast/RclProduct.h"

#include <gtest/gtest.h>

using tsl::test::CollectedAlerts;
using tsl::test::MemoryTokenStore;
using tsl::test::pixelText;
using tsl::test::pumpUntil;
using tsl::test::WebSocketInvoker;

namespace
{
namespace rclIds = rcl::ids;
namespace rc = tsl::test::reelcast;

class ReelcastTool : public tsl::test::GadgetTest
{
protected:
    // Looks the product up on each call, since tests replace or destroy the manager and a kept
    // reference would dangle. The check is an EXPECT because GoogleTest's ASSERT macros need a
    // function that returns void.
    RclProduct& reelcast()
    {
        auto* product = dynamic_cast<RclProduct*> (products->getProduct ("RCL"));
        EXPECT_NE (product, nullptr);
        return *product;
    }

    juce::File stateFile() const { return tree.getProgramFolder().getChildFile ("temp/Reelcast/Reelcast.xml"); }

    // Uses the same entry point as a real reply, with no trigger before it. The returned reference
    // holds only until the next reply or a close, as both destroy this panel.
    RclGadget& openPanel (const juce::var& reply = rc::score (rc::fourBars(), {}))
    {
        reelcast().onInitReply (reply);
        EXPECT_NE (reelcast().getGadget(), nullptr);
        return *reelcast().getGadget();
    }

    // Calls the button's handlers directly, whereas the tests that use clickAt aim at a point of
    // the panel. Down and up share one point, so there is no drag between them.
    static void press (products::GadgetButton& button)
    {
        const juce::Point<float> centre { 5.0f, 5.0f };
        button.mouseDown (tsl::test::mouseEventAt (button, centre, centre));
        button.mouseUp (tsl::test::mouseEventAt (button, centre, centre));
    }

    // Declared before products so that it is destroyed after them: the manager's destruction can
    // still write the state file into this folder.
    tsl::test::TempProgramTree tree;
    std::unique_ptr<products::ProductMgr> products = std::make_unique<products::ProductMgr>();
};

// Picks the plugin calls out of the frames the server has received and returns their arguments as
// one-line JSON. Other messages are skipped. The list is rebuilt from the frames on each call, so
// a pumped condition can poll it.
juce::StringArray invokesOf (hostsim::SibeliusConnectServer& server)
{
    juce::StringArray found;
    for (const auto& frame : server.getFrames())
    {
        const auto message = juce::JSON::parse (juce::String::fromUTF8 (frame.data(), static_cast<int> (frame.size())));
        if (message["message"].toString() == "invokePlugin")
            found.add (juce::JSON::toString (message["args"], true));
    }
    return found;
}
} // namespace

TEST_F (ReelcastTool, UserTriggerFetchesTheScoreAndOpensThePanelOnTheReply)
{
    // The server comes first because the manager needs its port, and the reply is set before
    // anything can ask for it.
    hostsim::SibeliusConnectServer server;
    server.setReply ("TSL_Reelcast", "init", { hostsim::getReelcastSampleScoreJson(), 150, false });
    MemoryTokenStore tokens;
    CollectedAlerts alerts;
    comm::WebSocketManager manager (tokens, alerts, "127.0.0.1", juce::String (server.getPort()));
    comm::Comm link (juce::ValueTree ("APP_STATE"), *products);
    link.setPluginInvoker (std::make_unique<WebSocketInvoker> (manager));
    auto application = tsl::test::FakeApplication::create (&link);

    products->processHostMessageStr ("RCL", "USER_TRIGGER", "x");
    // Waiting for the request alone leaves a moment in which the reply is still outstanding, so
    // the next check can show that the trigger itself opens nothing.
    ASSERT_TRUE (pumpUntil ([&]
                            { return invokesOf (server).size() == 1; }));
    EXPECT_EQ (reelcast().getGadget(), nullptr) << "no panel before the reply";
    ASSERT_TRUE (pumpUntil ([&]
                            { return reelcast().getGadget() != nullptr; }));
    // Another 50 ms of messages give a stray second request or panel time to appear before the
    // exact counts below.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_EQ (invokesOf (server), juce::StringArray { R"([1, "TSL_Reelcast", "init", null])" });
    EXPECT_EQ (desktop->added.size(), 1u);

    auto& panel = *reelcast().getGadget();
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getWidth(), 610);
    EXPECT_EQ (panel.getHeight(), 680);
    EXPECT_EQ (panel.getBounds().getCentre(), displays->userArea.getCentre()) << "no stored place: centred";

    // Bounds are in panel coordinates. The three transport buttons touch: 12 + 50 = 62 and 62 + 50
    // = 112.
    const struct
    {
        products::GadgetButton& button;
        const char* text;
        juce::Rectangle<int> bounds;
    } buttons[] = {
        { panel.getRewindButton(), "<<", { 12, 15, 50, 40 } },
        { panel.getPlayButton(), "Play", { 62, 15, 50, 40 } },
        { panel.getForwardButton(), ">>", { 112, 15, 50, 40 } },
        { panel.getExportButton(), "Export Video", { 408, 15, 80, 40 } },
        { panel.getMaximizeButton(), "M", { 528, 15, 20, 20 } },
    };
    for (const auto& b : buttons)
    {
        SCOPED_TRACE (b.text);
        EXPECT_EQ (b.button.getText(), b.text);
        EXPECT_EQ (b.button.getBounds(), b.bounds);
    }
    // In a panel of 610 by 680 this leaves 25 pixels at the right (610 - 15 - 570) and 25 at the
    // bottom (680 - 91 - 564).
    EXPECT_EQ (panel.getRollPort().getBounds(), juce::Rectangle<int> (15, 91, 570, 564));
    EXPECT_EQ (panel.getAccentColour(), juce::Colour (0xfff5d362));
    EXPECT_EQ (panel.getShadeColour(), juce::Colour (0xffff8d46));
    EXPECT_EQ (panel.getLabelColour(), juce::Colour (0xff111111));
    EXPECT_EQ (panel.getRollPort().getCanvas().getNoteRects().size(), 9u) << "the flute's notes";
    EXPECT_TRUE (alerts.shown.isEmpty());

    // The application was given the address of link, so it is released while link still exists.
    application.reset();
}

TEST_F (ReelcastTool, TheReplySetsZoomAndFollowerDelay)
{
    // The first two rows both work out at 256 pixels a second: 1024 ticks at 0.5 are 512 pixels in
    // 2 s, and at 0.25 they are 256 pixels in 1 s. Without a bar 2, a time difference or a length
    // for bar 1 there is no rate to compute, and the zoom is 1. The delay needs the exact name:
    // lower case or a trailing space gives 0.
    const struct
    {
        const char* name;
        juce::Array<juce::var> bars;
        const char* soundSet;
        double zoom;
        int delayMs;
    } cases[] = {
        { "120 a minute", { rc::bar (1, 1024, 0), rc::bar (2, 1024, 2000) }, "NotePerformer", 0.5, 1000 },
        { "240 a minute", { rc::bar (1, 1024, 0), rc::bar (2, 1024, 1000) }, "noteperformer", 0.25, 0 },
        { "no bar 2", { rc::bar (1, 1024, 0) }, "NotePerformer ", 1.0, 0 },
        { "equal times", { rc::bar (1, 1024, 500), rc::bar (2, 1024, 500) }, "", 1.0, 0 },
        { "bar 1 of length 0", { rc::bar (1, 0, 0), rc::bar (2, 1024, 2000) }, "Sibelius Player", 1.0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto json = rc::score (c.bars, {});
        json.getDynamicObject()->setProperty ("soundSet", c.soundSet);
        // One product takes the cases in turn, so the later rows also show that values from an
        // earlier reply do not linger.
        reelcast().onInitReply (json);
        EXPECT_NEAR (reelcast().getScoreView().getHorizontalZoom(), c.zoom, 1.0e-6);
        EXPECT_EQ (reelcast().getPlaybackMgr().getDelayMs(), c.delayMs);
    }
}

TEST_F (ReelcastTool, ABadReplyStillOpensThePanelWithAnEmptyRoll)
{
    for (const auto& reply : { juce::var(), juce::var ("text"), juce::var (juce::Array<juce::var> { 1, 2 }), juce::var (3) })
    {
        SCOPED_TRACE (juce::JSON::toString (reply, true));
        // A valid reply with one note goes first, so an empty roll afterwards proves that the bad
        // reply cleared the old score.
        reelcast().onInitReply (rc::score (rc::fourBars(), { rc::staff (1, { rc::staffBar (1, { rc::note ("C4") }) }) }));
        auto& panel = openPanel (reply);
        EXPECT_TRUE (panel.isVisible());
        EXPECT_TRUE (panel.getRollPort().getCanvas().getNoteRects().empty());
        EXPECT_DOUBLE_EQ (reelcast().getScoreView().getHorizontalZoom(), 1.0);

        auto image = tsl::test::makeCanvas (610, 680);
        juce::Graphics g (image);
        panel.paintEntireComponent (g, true);
    }
}

TEST_F (ReelcastTool, PlayIsLitExactlyWhilePlaybackRuns)
{
    auto& panel = openPanel();
    auto& play = panel.getPlayButton();
    // The follower stays valid across replies, whereas the play button dies with its panel and has
    // to be fetched again after the next onInitReply.
    auto& follower = reelcast().getPlaybackMgr();
    EXPECT_FALSE (play.isOn());

    const auto state = [] (bool playing)
    { return rc::object ({ { "playing", playing }, { "currentPlaybackPosBar", 1 }, { "currentPlaybackPosSr", 0 } }); };

    follower.onTransportReply (state (true));
    EXPECT_TRUE (play.isOn()) << "transport";
    follower.onPlaybackState (state (false));
    EXPECT_FALSE (play.isOn()) << "updatePlaybackState";

    auto sample = juce::JSON::parse (juce::String (hostsim::getReelcastSampleScoreJson()));
    sample.getDynamicObject()->setProperty ("playbackState", state (true));
    reelcast().onInitReply (sample);
    EXPECT_TRUE (reelcast().getGadget()->getPlayButton().isOn()) << "init";
    follower.onTransportReply (state (false));
    EXPECT_FALSE (reelcast().getGadget()->getPlayButton().isOn());

    // A press lights the button before any reply, and it stays lit until "playing" changes.
    auto& again = reelcast().getGadget()->getPlayButton();
    press (again);
    EXPECT_TRUE (again.isOn());
    // The last reported state was already false, so this report changes nothing and the light
    // stays on. It takes true and then false to put it out.
    follower.onPlaybackState (state (false));
    EXPECT_TRUE (again.isOn()) << "no change of \"playing\"";
    follower.onPlaybackState (state (true));
    follower.onPlaybackState (state (false));
    EXPECT_FALSE (again.isOn());
    follower.stopPolling();

    auto image = tsl::test::makeCanvas (610, 680);
    {
        follower.onPlaybackState (state (true));
        juce::Graphics g (image);
        reelcast().getGadget()->paintEntireComponent (g, true);
    }
    // The point is 8 right and 7 down from the button's corner at (62, 15). The Graphics object
    // has gone out of scope by now, so the drawing is complete.
    EXPECT_EQ (pixelText (image, 70, 22), "ff8cc63f") << "the lit fill";
    follower.onPlaybackState (state (false));
    follower.stopPolling();
}

TEST_F (ReelcastTool, ButtonsCallTheirCallbacks)
{
    auto& panel = openPanel();
    std::vector<rcl::TransportAction> actions;
    auto exports = 0;
    panel.onTransport = [&actions] (rcl::TransportAction action)
    { actions.push_back (action); };
    panel.onExportVideo = [&exports]
    { ++exports; };

    // The points fall in the rewind, play, forward and export buttons in turn; 440, for instance,
    // lies between 408 and 488.
    for (const auto where : { juce::Point<int> (30, 30), juce::Point<int> (80, 30), juce::Point<int> (130, 30), juce::Point<int> (440, 30) })
        tsl::test::clickAt (panel, where);

    EXPECT_EQ (actions, (std::vector<rcl::TransportAction> { rcl::Rewind, rcl::PlayStop, rcl::FastForward }));
    EXPECT_EQ (exports, 1);
}

TEST_F (ReelcastTool, TheRollInThePanelShowsThePlayLine)
{
    auto& panel = openPanel (juce::JSON::parse (juce::String (hostsim::getReelcastSampleScoreJson())));
    auto image = tsl::test::makeCanvas (610, 680);
    {
        juce::Graphics g (image);
        panel.paintEntireComponent (g, true);
    }
    // The roll starts at x = 15 and its keyboard takes 86 of the 570 pixels, so the canvas starts
    // at 101. The line begins 300 pixels into the canvas and is three wide, hence 401 to 403.
    for (auto y = 91; y < 91 + 564; y += 7)
        for (auto x = 401; x <= 403; ++x)
            ASSERT_EQ (pixelText (image, x, y), "ff21ed15") << x << "," << y;
    EXPECT_NE (pixelText (image, 400, 300), "ff21ed15");
    EXPECT_NE (pixelText (image, 404, 300), "ff21ed15");
}

TEST_F (ReelcastTool, MaximizeFillsTheDisplayAndAgainRestoresTheStoredPlace)
{
    auto& panel = openPanel();
    // A place away from the centre, so that restoring it cannot be mistaken for centring the panel
    // again.
    panel.setTopLeftPosition (120, 80);
    tsl::test::clickAt (panel, { 535, 22 });
    EXPECT_EQ (panel.getBounds(), displays->userArea);
    EXPECT_TRUE (static_cast<bool> (reelcast().getState()["maximized"]));
    EXPECT_GT (panel.getRollPort().getWidth(), 1000) << "the roll grows with the panel";

    // The layout has changed with the size, so the button's position is read again instead of
    // reusing (535, 22).
    const auto maximizeButton = panel.getMaximizeButton().getBounds().getCentre();
    tsl::test::clickAt (panel, maximizeButton);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (120, 80, 610, 680));
    EXPECT_FALSE (static_cast<bool> (reelcast().getState()["maximized"]));
}

TEST_F (ReelcastTool, ClosingSavesThePlaceAndTheNextTriggerOpensThere)
{
    auto& panel = openPanel();
    panel.setTopLeftPosition (140, 90);
    EXPECT_FALSE (stateFile().exists());

    // A second panel replaces the first without writing the file.
    juce::Component::SafePointer<RclGadget> first (&panel);
    // Opening again destroys the first panel, hence the SafePointer taken beforehand. The place is
    // carried over in memory, as no file exists yet.
    auto& second = openPanel();
    EXPECT_EQ (first, nullptr);
    EXPECT_FALSE (stateFile().exists());
    EXPECT_EQ (second.getPosition(), juce::Point<int> (140, 90));
    second.setTopLeftPosition (150, 100);

    juce::Component::SafePointer<RclGadget> closing (&second);
    // Closing hides the panel at once but deletes it later from the message loop, so the test
    // pumps until the SafePointer turns null.
    second.onClose();
    EXPECT_FALSE (closing->isVisible());
    ASSERT_TRUE (pumpUntil ([&]
                            { return closing == nullptr; }));
    EXPECT_EQ (reelcast().getGadget(), nullptr);

    const auto saved = juce::parseXML (stateFile());
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getTagName(), "RCL_STATE");
    EXPECT_EQ (saved->getIntAttribute ("x"), 150);
    EXPECT_EQ (saved->getIntAttribute ("y"), 100);

    // A new run reads the file.
    products = std::make_unique<products::ProductMgr>();
    EXPECT_EQ (openPanel().getPosition(), juce::Point<int> (150, 100));
}

TEST_F (ReelcastTool, QuittingWithThePanelOpenSavesItsPlace)
{
    // Nothing closes the panel here: destroying the manager alone has to write the file.
    openPanel().setTopLeftPosition (60, 70);
    products.reset();

    const auto saved = juce::parseXML (stateFile());
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getIntAttribute ("x"), 60);
    EXPECT_EQ (saved->getIntAttribute ("y"), 70);
}

TEST_F (ReelcastTool, OtherMethodsDoNothing)
{
    // The method name must match exactly: another case, a trailing space or an empty name opens no
    // panel.
    for (const auto* method : { "user_trigger", "USER_TRIGGER ", "INIT", "" })
    {
        SCOPED_TRACE (method);
        products->processHostMessageStr ("RCL", method, "");
        EXPECT_EQ (reelcast().getGadget(), nullptr);
    }
}
