/*
 * Tests a tool that is driven by host messages: USER_TRIGGER, sent through ProductMgr under the
 * code "STW", shows the panel, and the panel's two buttons call methods of the host plug-in. A
 * trigger on an open panel replaces it, so a pointer from getGadget() is good until the next
 * trigger or close, and tests that look past that point hold a SafePointer. The place of the panel
 * is kept in the product's state tree and so survives the panel itself. One test runs the whole
 * chain down to a simulated host server, while the closing tests use StwGadget without a product.
 */
#include "products/gadget/GadgetTestSupport.h"
#include "support/FakeApplication.h"

#include "comm/Comm.h"
#include "comm/WebSocketManager.h"
#include "hostsim/SibeliusConnectServer.h"
#include "model/utils/TextFiles.h"
#include "products/ProductMgr.h"
#include "support/PluginLint.h"
#include "support/TempProgramTree.h"
#include "tools/stickwise/StwProduct.h"

#include "support/SibeliusConnectFakes.h"

#include <gtest/gtest.h>

using tsl::test::CollectedAlerts;
using tsl::test::MemoryTokenStore;
using tsl::test::pumpUntil;
using tsl::test::WebSocketInvoker;

namespace
{

// The point needs only to lie inside the button, and 10, 10 does for a size of 120 x 60. Press and
// release share it, so this is a plain click without a drag.
void press (products::GadgetButton& button)
{
    const juce::Point<float> centre { 10.0f, 10.0f };
    button.mouseDown (tsl::test::mouseEventAt (button, centre, centre));
    button.mouseUp (tsl::test::mouseEventAt (button, centre, centre));
}

class StickwiseTool : public tsl::test::GadgetTest
{
protected:
    // Looks the product up on each call. The cast also fails the test when the code is registered
    // for a product of another type.
    StwProduct& stickwise()
    {
        auto* product = dynamic_cast<StwProduct*> (products.getProduct ("STW"));
        EXPECT_NE (product, nullptr);
        return *product;
    }

    // Declared before the manager so that the temporary program folder stands while the products
    // are built and, as members are destroyed in reverse, while they are torn down.
    tsl::test::TempProgramTree tree;
    products::ProductMgr products;
};
} // namespace

TEST_F (StickwiseTool, IsRegisteredUnderItsCodeWithAHiddenPanelOnItsStateTree)
{
    auto& product = stickwise();
    EXPECT_EQ (product.getCode(), "STW");
    EXPECT_EQ (product.getId(), "StickwiseTool");
    EXPECT_EQ (product.getName(), "Stickwise Tool");
    EXPECT_EQ (product.getState().getTree().getType().toString(), "STW_STATE");
    EXPECT_EQ (product.getState().getTree().getNumProperties(), 0);
    // The panel is made along with the product but stays hidden and off the desktop until a
    // trigger. Nothing has been placed yet, so the state tree has no properties.
    ASSERT_NE (product.getGadget(), nullptr);
    EXPECT_FALSE (product.getGadget()->isVisible());
    EXPECT_TRUE (desktop->added.empty());
}

TEST_F (StickwiseTool, UserTriggerShowsOnePanelWithTheButtonsInPlace)
{
    // Both rounds run in one fixture, so the second trigger finds the first panel open. The result
    // has to be the same, which shows that the payload plays no part.
    for (const auto* payload : { "", R"({"score":"x"})" })
    {
        SCOPED_TRACE (juce::String ("payload '") + payload + "'");
        products.processHostMessageStr ("STW", "USER_TRIGGER", payload);

        auto* panel = stickwise().getGadget();
        ASSERT_NE (panel, nullptr);
        EXPECT_TRUE (panel->isVisible());
        EXPECT_TRUE (panel->isAlwaysOnTop());
        EXPECT_FALSE (panel->isShowingHead());
        EXPECT_EQ (panel->getBounds().getCentre(), displays->userArea.getCentre()) << "a fresh run opens centred";
        EXPECT_EQ (panel->getWidth(), 310);
        EXPECT_EQ (panel->getHeight(), 330);
        EXPECT_EQ (panel->getContentArea(), juce::Rectangle<float> (10.0f, 36.0f, 280.0f, 274.0f));
        EXPECT_EQ (panel->getApplyStickingsButton().getText(), "Apply Stickings");
        // Both buttons are centred in the content area: 90 + 120 / 2 = 150 = 10 + 280 / 2. The
        // second starts 20 below the end of the first: 116 + 60 + 20 = 196.
        EXPECT_EQ (panel->getApplyStickingsButton().getBounds(), juce::Rectangle<int> (90, 116, 120, 60));
        EXPECT_EQ (panel->getApplyNoteheadsButton().getText(), "Apply Noteheads");
        EXPECT_EQ (panel->getApplyNoteheadsButton().getBounds(), juce::Rectangle<int> (90, 196, 120, 60));
        EXPECT_EQ (panel->getAccentColour(), juce::Colour (0xffb52315));
        EXPECT_EQ (panel->getShadeColour(), juce::Colour (0xff951e0d));
        EXPECT_EQ (panel->getLabelColour(), juce::Colour (0xfff3cfbe));
    }
}

TEST_F (StickwiseTool, OtherMethodsDoNothing)
{
    // The method name has to match exactly, so another letter case or a trailing blank is enough
    // to be ignored.
    for (const auto* method : { "user_trigger", "User_Trigger", "USER_TRIGGER ", "UPDATE", "" })
    {
        SCOPED_TRACE (juce::String ("method '") + method + "'");
        products.processHostMessageStr ("STW", method, "");
        EXPECT_FALSE (stickwise().getGadget()->isVisible());
    }
    // Checked after the loop to catch a panel that was put on the desktop in some round and hidden
    // again.
    EXPECT_TRUE (desktop->added.empty());
}

TEST_F (StickwiseTool, ASecondTriggerReplacesThePanelAtTheSamePlace)
{
    products.processHostMessageStr ("STW", "USER_TRIGGER", "");
    // Turns null when the panel is deleted. A plain pointer could not be tested after the second
    // trigger.
    juce::Component::SafePointer<StwGadget> first (stickwise().getGadget());
    ASSERT_NE (first, nullptr);
    // Moves the panel off the centre. The move is stored in the state tree, from which the
    // replacement takes its place.
    first->setTopLeftPosition (123, 77);

    products.processHostMessageStr ("STW", "USER_TRIGGER", "");
    auto* second = stickwise().getGadget();

    EXPECT_EQ (first, nullptr) << "the old panel is gone";
    ASSERT_NE (second, nullptr);
    EXPECT_TRUE (second->isVisible());
    EXPECT_EQ (second->getPosition(), juce::Point<int> (123, 77));
    EXPECT_EQ (static_cast<int> (stickwise().getState().getTree()["x"]), 123);
}

TEST_F (StickwiseTool, ClosingReleasesThePanelAndTheNextTriggerReopensItWhereItWas)
{
    products.processHostMessageStr ("STW", "USER_TRIGGER", "");
    juce::Component::SafePointer<StwGadget> panel (stickwise().getGadget());
    panel->setTopLeftPosition (40, 60);

    // The close is asked for through a member of the panel itself, so deleting the panel inside
    // this call would pull it away under its caller. It is hidden now and deleted from the message
    // loop.
    panel->onClose();
    EXPECT_FALSE (panel->isVisible()) << "hidden at once";
    ASSERT_TRUE (pumpUntil ([&]
                            { return panel == nullptr; }));
    EXPECT_EQ (stickwise().getGadget(), nullptr);

    products.processHostMessageStr ("STW", "USER_TRIGGER", "");
    ASSERT_NE (stickwise().getGadget(), nullptr);
    EXPECT_EQ (stickwise().getGadget()->getPosition(), juce::Point<int> (40, 60));
}

TEST_F (StickwiseTool, ACloseOverTakenByANewPanelLeavesTheNewPanel)
{
    products.processHostMessageStr ("STW", "USER_TRIGGER", "");
    stickwise().getGadget()->onClose();
    // Arrives before the message loop has run, while the old panel's deletion is still pending.
    products.processHostMessageStr ("STW", "USER_TRIGGER", "");
    // Runs that pending deletion. It must concern the old panel and leave alone the one that has
    // taken its place in the product.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    ASSERT_NE (stickwise().getGadget(), nullptr);
    EXPECT_TRUE (stickwise().getGadget()->isVisible());
}

TEST_F (StickwiseTool, EachButtonSendsOneCallWithANullArgumentToTheHostSimulator)
{
    hostsim::SibeliusConnectServer server;
    // The tool's host plug-in is loaded in Sibelius: its methods return null.
    server.setReply ("TSL_StickwiseTool", "applyStickings", { "null", 0, false });
    server.setReply ("TSL_StickwiseTool", "applyNoteheads", { "null", 0, false });
    MemoryTokenStore tokens;
    CollectedAlerts alerts;
    // Connects to the port the simulator has opened, so the server must be created first.
    comm::WebSocketManager manager (tokens, alerts, "127.0.0.1", juce::String (server.getPort()));
    comm::Comm link (juce::ValueTree ("APP_STATE"), products);
    link.setPluginInvoker (std::make_unique<WebSocketInvoker> (manager));
    auto application = tsl::test::FakeApplication::create (&link);

    products.processHostMessageStr ("STW", "USER_TRIGGER", "");
    auto* panel = stickwise().getGadget();
    ASSERT_NE (panel, nullptr);
    // Copied after the trigger, because placing the panel has already written to the tree. The
    // later comparison then sees nothing but what the presses change. createCopy is needed since a
    // plain ValueTree copy would share the same data.
    const auto placement = stickwise().getState().getTree().createCopy();

    // Picks the invokePlugin messages out of the frames the server has received, as other traffic
    // would upset the count. Each is written out again as one-line JSON, so that it can be
    // compared as text.
    const auto invokes = [&server]
    {
        juce::StringArray found;
        for (const auto& frame : server.getFrames())
        {
            const auto message = juce::JSON::parse (juce::String::fromUTF8 (frame.data(), static_cast<int> (frame.size())));
            if (message["message"].toString() == "invokePlugin")
                found.add (juce::JSON::toString (message, true));
        }
        return found;
    };

    press (panel->getApplyStickingsButton());
    // Waits for the first call before pressing again, so the order of the two messages is certain.
    ASSERT_TRUE (pumpUntil ([&]
                            { return invokes().size() == 1; }));
    press (panel->getApplyNoteheadsButton());
    ASSERT_TRUE (pumpUntil ([&]
                            { return invokes().size() == 2; }));
    // Gives a surplus call time to arrive before the exact comparison.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // The first argument is a running call number, 1 and then 2. The trailing null is the argument
    // passed to the plug-in method.
    const juce::StringArray expected {
        R"({"message": "invokePlugin", "name": "TSE", "method": "callMethod", "args": [1, "TSL_StickwiseTool", "applyStickings", null]})",
        R"({"message": "invokePlugin", "name": "TSE", "method": "callMethod", "args": [2, "TSL_StickwiseTool", "applyNoteheads", null]})",
    };
    EXPECT_EQ (invokes(), expected);
    EXPECT_TRUE (alerts.shown.isEmpty());
    EXPECT_TRUE (stickwise().getState().getTree().isEquivalentTo (placement)) << "a press changes no state";

    application.reset();
}

TEST_F (StickwiseTool, ButtonsWithoutCallbacksDoNothing)
{
    StwState state;
    StwGadget panel (state);
    // No callback is set yet, so the panel has to check for one before it calls.
    press (panel.getApplyStickingsButton());
    press (panel.getApplyNoteheadsButton());

    auto presses = 0;
    panel.onApplyNoteheads = [&presses]
    { ++presses; };
    press (panel.getApplyNoteheadsButton());
    // The stickings button still has no callback and must not reach the other one's, so the count
    // stays at 1.
    press (panel.getApplyStickingsButton());
    EXPECT_EQ (presses, 1);
}

TEST_F (StickwiseTool, TheEmblemIsDrawnOnceAndSharedThroughTheImageCache)
{
    const auto emblem = StwGadget::getEmblem();
    EXPECT_EQ (emblem.getWidth(), 86);
    EXPECT_EQ (emblem.getHeight(), 56);
    EXPECT_TRUE (emblem.hasAlphaChannel());
    EXPECT_EQ (emblem.getPixelAt (0, 0).getAlpha(), 0) << "transparent ground";
    // Equal pointers prove that both calls hand out one shared image and not two equal drawings.
    // The first image is still held, so its memory cannot have been reused.
    EXPECT_EQ (StwGadget::getEmblem().getPixelData(), emblem.getPixelData());
}

TEST_F (StickwiseTool, PaintsEmblemAndGroupFrameInTheFrameColour)
{
    StwState state;
    StwGadget panel (state);
    auto canvas = tsl::test::makeCanvas (310, 330);
    {
        juce::Graphics g (canvas);
        panel.paintEntireComponent (g, true);
    }
    // Frame: left edge at x 10..11 from y 46, bottom edge, and the top edge with its opening.
    EXPECT_EQ (tsl::test::pixelText (canvas, 10, 150), "fff3cfbe");
    // The content area ends at x 10 + 280 = 290 and y 36 + 274 = 310, so 288 and 308 lie on the
    // right and bottom edges of a frame 2 pixels thick.
    EXPECT_EQ (tsl::test::pixelText (canvas, 288, 150), "fff3cfbe");
    EXPECT_EQ (tsl::test::pixelText (canvas, 150, 308), "fff3cfbe");
    EXPECT_EQ (tsl::test::pixelText (canvas, 50, 46), "fff3cfbe");
    // x 150 is the middle of the frame, where the top edge is interrupted; x 50 above lies on its
    // left piece.
    EXPECT_NE (tsl::test::pixelText (canvas, 150, 46), "fff3cfbe") << "the opening under the emblem";
}
