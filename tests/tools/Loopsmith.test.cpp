/*
 * Tests the Loopsmith product from its registration to the calls its panel sends to the host. The
 * plain fixture builds a ProductMgr over a temporary program tree, opens the panel with a
 * USER_TRIGGER message, clicks at fixed points and reads the result back from the product's state
 * tree. The wire fixture adds a simulated Sibelius Connect server and compares the frames it
 * receives with exact texts. Managers built one after another in the same tree share the state
 * file, so a test that needs a fresh read destroys the manager before it builds the next.
 */
#include "products/gadget/GadgetTestSupport.h"
#include "support/FakeApplication.h"

#include "comm/Comm.h"
#include "comm/WebSocketManager.h"
#include "hostsim/SibeliusConnectServer.h"
#include "products/ProductMgr.h"
#include "support/PluginLint.h"
#include "support/Screenshots.h"
#include "support/TempProgramTree.h"
#include "tools/loopsmith/LsmProduct.h"

#include "support/SibeliusConnectFakes.h"

#include <gtest/gtest.h>

using tsl::test::CollectedAlerts;
using tsl::test::MemoryTokenStore;
using tsl::test::pumpUntil;
using tsl::test::WebSocketInvoker;

using tsl::test::clickAt;

namespace
{

// Points inside the panel's controls.
const juce::Point<int> addPoint { 110, 170 };
// The points follow from the bounds checked below. The generate button is 140 by 60 at (210, 140),
// so its middle is (280, 170). The plus button starts at 210 + 93 = 303 and is 47 wide, so x 326
// is its middle.
const juce::Point<int> generatePoint { 280, 170 };
const juce::Point<int> minusPoint { 230, 245 };
const juce::Point<int> plusPoint { 326, 245 };
const juce::Point<int> dashedLinesPoint { 280, 295 };

class Loopsmith : public tsl::test::GadgetTest
{
protected:
    // Looks the product up again on each call, because some tests replace the ProductMgr and a
    // reference kept from the old one would dangle.
    LsmProduct& loopsmith()
    {
        auto* product = dynamic_cast<LsmProduct*> (products->getProduct ("LSM"));
        EXPECT_NE (product, nullptr);
        return *product;
    }

    juce::File stateFile() const
    {
        return tree.getProgramFolder().getChildFile ("temp/Loopsmith/Loopsmith.xml");
    }

    // Returns void because the ASSERT macros leave the function with a plain return. A failure
    // here therefore ends this helper and marks the test as failed, but the calling test carries
    // on.
    void writeStateFile (const juce::String& text) const
    {
        ASSERT_TRUE (stateFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (stateFile().replaceWithText (text));
    }

    // Each call makes the product replace its panel, so a reference from an earlier call must not
    // be used afterwards.
    LsmGadget& showPanel()
    {
        products->processHostMessageStr ("LSM", "USER_TRIGGER", "");
        return *loopsmith().getGadget();
    }

    // The order matters: the temporary tree has to exist before the ProductMgr starts, and has to
    // outlive it because the manager writes state files while it is destroyed.
    tsl::test::TempProgramTree tree;
    std::unique_ptr<products::ProductMgr> products = std::make_unique<products::ProductMgr>();
};

// Sibelius Connect on a local simulator with a running application around the products.
class LoopsmithOnTheWire : public Loopsmith
{
protected:
    LoopsmithOnTheWire()
    {
        // The host plug-in's methods return nothing.
        for (const auto* method : { "addRepeatPoint", "generateRepeats" })
            server.setReply ("TSL_Loopsmith", method, { "null", 0, false });
        application = tsl::test::FakeApplication::create (&link);
    }
    // Drops the application while the link handed to it still exists. The products are in the base
    // class and so outlive both.
    ~LoopsmithOnTheWire() override { application.reset(); }

    // Picks the invokePlugin messages out of the received frames and gives the arguments of each
    // as one line of JSON. Other kinds of frame are left out, so the size of the list is the
    // number of plug-in calls.
    juce::StringArray invokes() const
    {
        juce::StringArray found;
        for (const auto& frame : server.getFrames())
        {
            // The length is passed along with the bytes, so the frame does not have to end in a
            // zero byte.
            const auto message = juce::JSON::parse (juce::String::fromUTF8 (frame.data(), static_cast<int> (frame.size())));
            if (message["message"].toString() == "invokePlugin")
                found.add (juce::JSON::toString (message["args"], true));
        }
        return found;
    }

    // Members are built from top to bottom: manager asks server for its port and takes tokens and
    // alerts, so all three must stand above it.
    hostsim::SibeliusConnectServer server;
    MemoryTokenStore tokens;
    CollectedAlerts alerts;
    comm::WebSocketManager manager { tokens, alerts, "127.0.0.1", juce::String (server.getPort()) };
    comm::Comm link { juce::ValueTree ("APP_STATE"), *products };
    std::unique_ptr<tsl::test::FakeApplication> application;
};
} // namespace

TEST_F (Loopsmith, IsRegisteredWithDefaultsAndAHiddenPanel)
{
    auto& product = loopsmith();
    EXPECT_EQ (product.getCode(), "LSM");
    EXPECT_EQ (product.getId(), "Loopsmith");
    EXPECT_EQ (product.getName(), "Loopsmith Tool");
    EXPECT_EQ (product.getState().getTree().getType().toString(), "LSM_STATE");
    EXPECT_EQ (product.getState().getNumRepeats(), 1);
    // The switch test below finds no dashedLines property in a fresh tree, so this true is the
    // default for a missing value and not something stored.
    EXPECT_TRUE (product.getState().getDashedLines());
    ASSERT_NE (product.getGadget(), nullptr);
    EXPECT_FALSE (product.getGadget()->isVisible());
    EXPECT_TRUE (desktop->added.empty());
}

TEST_F (Loopsmith, UserTriggerShowsAFreshPanelWithItsControlsInPlace)
{
    // An empty payload, a JSON object and broken JSON all open the same panel: the trigger does
    // not depend on what it carries.
    for (const auto* payload : { "", R"({"score":"x"})", "not json {" })
    {
        SCOPED_TRACE (juce::String ("payload '") + payload + "'");
        // A SafePointer turns null when its component is deleted, which makes the replacement
        // visible without touching a dead object.
        juce::Component::SafePointer<LsmGadget> before (loopsmith().getGadget());
        auto& panel = showPanel();
        EXPECT_EQ (before, nullptr) << "the previous panel is replaced";
        EXPECT_TRUE (panel.isVisible());
        EXPECT_FALSE (panel.isShowingHead());
        EXPECT_EQ (panel.getWidth(), 410);
        EXPECT_EQ (panel.getHeight(), 370);
        EXPECT_EQ (panel.getAddButton().getText(), "Add");
        EXPECT_EQ (panel.getAddButton().getBounds(), juce::Rectangle<int> (50, 140, 120, 60));
        EXPECT_EQ (panel.getGenerateButton().getText(), "Generate");
        EXPECT_EQ (panel.getGenerateButton().getBounds(), juce::Rectangle<int> (210, 140, 140, 60));
        auto& count = panel.getNumRepeatsWidget();
        EXPECT_EQ (count.getBounds(), juce::Rectangle<int> (210, 230, 140, 30));
        EXPECT_EQ (count.getMinusButton().getText(), "-");
        // The two buttons are placed in the count widget's own coordinates. Minus covers x 0 to 46
        // and plus 93 to 139, which leaves 46 pixels between them for the number.
        EXPECT_EQ (count.getMinusButton().getBounds(), juce::Rectangle<int> (0, 0, 47, 30));
        EXPECT_EQ (count.getPlusButton().getText(), "+");
        EXPECT_EQ (count.getPlusButton().getBounds(), juce::Rectangle<int> (93, 0, 47, 30));
        EXPECT_EQ (panel.getDashedLinesButton().getText(), "Add Dashed Lines");
        EXPECT_EQ (panel.getDashedLinesButton().getBounds(), juce::Rectangle<int> (210, 280, 140, 30));
        EXPECT_EQ (panel.getDashedLinesButton().getOnColour(), juce::Colour (0xff50b72e));
        EXPECT_TRUE (panel.getDashedLinesButton().isOn());
        EXPECT_EQ (panel.getAccentColour(), juce::Colour (0xff3a3933));
        EXPECT_EQ (panel.getShadeColour(), juce::Colour (0xff0a0a09));
        EXPECT_EQ (panel.getLabelColour(), juce::Colour (0xfffff3c2));
    }
    // The method name is matched exactly: another case, a trailing space or an empty name leaves
    // the current panel in place.
    for (const auto* method : { "user_trigger", "USER_TRIGGER ", "" })
    {
        SCOPED_TRACE (juce::String ("method '") + method + "'");
        juce::Component::SafePointer<LsmGadget> before (loopsmith().getGadget());
        products->processHostMessageStr ("LSM", method, "");
        EXPECT_EQ (before.getComponent(), loopsmith().getGadget()) << "other methods are ignored";
    }
}

TEST_F (Loopsmith, CountStaysWithinOneToFifty)
{
    struct Case
    {
        int start;
        juce::Point<int> button;
        int expected;
    };
    // Both ends are tried from on the limit and from one step inside it: 49 goes up to 50, and 50
    // stays at 50.
    const Case cases[] = {
        { 1, minusPoint, 1 },
        { 2, minusPoint, 1 },
        { 1, plusPoint, 2 },
        { 49, plusPoint, 50 },
        { 50, plusPoint, 50 },
        { 50, minusPoint, 49 },
    };
    auto& panel = showPanel();
    // A ValueTree is a handle to shared data, so the LsmState made over this copy in the loop
    // writes to the product's own state, and the open panel works from the new start value.
    auto state = loopsmith().getState().getTree();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + (c.button == plusPoint ? " +" : " -"));
        LsmState (state).setNumRepeats (c.start);
        clickAt (panel, c.button);
        EXPECT_EQ (static_cast<int> (state["numRepeats"]), c.expected);
        EXPECT_FALSE (panel.getNumRepeatsWidget().getPlusButton().isOn()) << "push buttons are lit only while held";
    }
}

TEST_F (Loopsmith, DashedLinesSwitchFlipsTheStoredFlag)
{
    auto& panel = showPanel();
    auto state = loopsmith().getState().getTree();
    // The switch starts out on by default with nothing stored. The first click therefore has to
    // write false, not merely toggle a value that is already in the tree.
    ASSERT_FALSE (state.hasProperty ("dashedLines"));

    clickAt (panel, dashedLinesPoint);
    EXPECT_TRUE (state.hasProperty ("dashedLines"));
    EXPECT_FALSE (static_cast<bool> (state["dashedLines"]));
    EXPECT_FALSE (panel.getDashedLinesButton().isOn());

    clickAt (panel, dashedLinesPoint);
    EXPECT_TRUE (static_cast<bool> (state["dashedLines"]));
    EXPECT_TRUE (panel.getDashedLinesButton().isOn());

    // Changes the state behind the panel's back, to show that the switch is updated by the state
    // and not just by its own clicks.
    LsmState (state).setDashedLines (false);
    EXPECT_FALSE (panel.getDashedLinesButton().isOn()) << "the switch follows the state";
}

TEST_F (Loopsmith, StoredStateIsReadAndTheCountClamped)
{
    struct Case
    {
        const char* what;
        juce::String file;
        int count;
        bool dashed;
        // Shows that a click counts from the clamped value: a stored 80 reads as 50, so minus
        // gives 49 and not 79.
        int afterMinus;
    };
    // Text that is no complete XML, and a tree with another root tag, fall back to the defaults 1
    // and true as a whole. The VNT_STATE case would otherwise yield 7 and false.
    const Case cases[] = {
        { "in range", R"(<LSM_STATE numRepeats="7" dashedLines="0"/>)", 7, false, 6 },
        { "too many", R"(<LSM_STATE numRepeats="80"/>)", 50, true, 49 },
        { "zero", R"(<LSM_STATE numRepeats="0"/>)", 1, true, 1 },
        { "negative", R"(<LSM_STATE numRepeats="-3"/>)", 1, true, 1 },
        { "not a number", R"(<LSM_STATE numRepeats="abc"/>)", 1, true, 1 },
        { "damaged", R"(<LSM_STATE numRepeats="7)", 1, true, 1 },
        { "not XML", "numRepeats=7", 1, true, 1 },
        { "empty", "", 1, true, 1 },
        { "another kind of tree", R"(<VNT_STATE numRepeats="7" dashedLines="0"/>)", 1, true, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The old manager has to go before the file is written, because its destructor saves the
        // state of the previous case and would overwrite the text prepared here.
        products = nullptr;
        writeStateFile (c.file);
        products = std::make_unique<products::ProductMgr>();

        const auto& state = loopsmith().getState();
        EXPECT_EQ (state.getNumRepeats(), c.count);
        EXPECT_EQ (state.getDashedLines(), c.dashed);
        auto& panel = showPanel();
        EXPECT_EQ (panel.getDashedLinesButton().isOn(), c.dashed);
        clickAt (panel, minusPoint);
        EXPECT_EQ (state.getNumRepeats(), c.afterMinus);
    }
}

TEST_F (Loopsmith, CloseAndQuitWriteTheStateFile)
{
    auto& panel = showPanel();
    clickAt (panel, plusPoint);
    clickAt (panel, dashedLinesPoint);
    panel.setTopLeftPosition (30, 40);

    // Clicks and moves change just the state in memory; the file first appears when the panel is
    // closed.
    ASSERT_FALSE (stateFile().exists());
    panel.onClose();
    ASSERT_TRUE (stateFile().existsAsFile());
    const auto closed = juce::parseXML (stateFile());
    ASSERT_NE (closed, nullptr);
    EXPECT_EQ (closed->getTagName(), "LSM_STATE");
    EXPECT_EQ (closed->getIntAttribute ("numRepeats"), 2);
    // The default of -1 tells a missing attribute from a stored 0.
    EXPECT_EQ (closed->getIntAttribute ("dashedLines", -1), 0);
    EXPECT_EQ (closed->getIntAttribute ("x"), 30);

    // Quitting with a panel open keeps what it showed.
    clickAt (showPanel(), plusPoint);
    // Destroying the manager is what quitting amounts to here. The count has gone from 1 to 2 in
    // the first panel and to 3 in the second, so it also shows that reopening kept the earlier
    // value.
    products = nullptr;
    const auto quit = juce::parseXML (stateFile());
    ASSERT_NE (quit, nullptr);
    EXPECT_EQ (quit->getIntAttribute ("numRepeats"), 3);

    products = std::make_unique<products::ProductMgr>();
    EXPECT_EQ (loopsmith().getState().getNumRepeats(), 3);
    EXPECT_FALSE (loopsmith().getState().getDashedLines());
}

TEST_F (Loopsmith, ButtonsWithoutCallbacksDoNothing)
{
    // This panel stands alone, without a product to connect its callbacks, so the first two clicks
    // meet empty ones.
    LsmState state;
    LsmGadget panel (state);
    panel.setVisible (true);
    clickAt (panel, addPoint);
    clickAt (panel, generatePoint);

    auto generates = 0;
    panel.onGenerate = [&generates]
    { ++generates; };
    clickAt (panel, generatePoint);
    clickAt (panel, addPoint);
    // One and not two: the generate click made before the callback was set is not delivered later,
    // and the add button does not reach this callback.
    EXPECT_EQ (generates, 1);
}

TEST_F (Loopsmith, PaintsBoxesTitlesAndHintOverTheBackground)
{
    const auto background = LsmGadget::getBackground();
    EXPECT_EQ (background.getWidth(), 401);
    EXPECT_EQ (background.getHeight(), 333);

    LsmState state;
    LsmNumRepeatsWidget* widget = nullptr;
    LsmGadget panel (state);
    widget = &panel.getNumRepeatsWidget();
    LsmState (state.getTree()).setNumRepeats (12);
    auto canvas = tsl::test::makeCanvas (410, 370);
    {
        // The inner block destroys the Graphics object before the image is saved and its pixels
        // are read.
        juce::Graphics g (canvas);
        panel.paintEntireComponent (g, true);
    }
    EXPECT_TRUE (tsl::test::saveScreenshotPng (canvas, "LoopsmithPanel.png"));
    ASSERT_NE (widget, nullptr);

    // The left box is filled in the frame colour, with the hint in black inside it.
    EXPECT_EQ (tsl::test::pixelText (canvas, 45, 250), "fffff3c2");
    // The right box's outline, away from its controls.
    EXPECT_EQ (tsl::test::pixelText (canvas, 200, 200), "fffff3c2");
    EXPECT_EQ (tsl::test::pixelText (canvas, 359, 200), "fffff3c2");
    // Counts dark pixels in a 140 by 40 area of the left box. The low threshold of 50 proves that
    // text is there without tying the test to exact glyph shapes.
    auto hintPixels = 0;
    for (int y = 210; y < 250; ++y)
        for (int x = 40; x < 180; ++x)
            hintPixels += canvas.getPixelAt (x, y).getBrightness() < 0.3f ? 1 : 0;
    EXPECT_GT (hintPixels, 50) << "the two-line hint";
}

TEST_F (LoopsmithOnTheWire, ButtonsSendTheirCallsWithExactArguments)
{
    link.setPluginInvoker (std::make_unique<WebSocketInvoker> (manager));
    auto& panel = showPanel();

    clickAt (panel, generatePoint);
    // The same click twice must give two calls; equal requests are not merged.
    clickAt (panel, generatePoint);
    clickAt (panel, addPoint);
    clickAt (panel, plusPoint);
    clickAt (panel, plusPoint);
    clickAt (panel, dashedLinesPoint);
    clickAt (panel, generatePoint);
    // Writes a count beyond the range straight into the tree, past the buttons. The call must
    // still carry the clamped 50.
    LsmState (loopsmith().getState().getTree()).setNumRepeats (80);
    clickAt (panel, generatePoint);

    // The first element is the message number, which rises by one per call. The fourth call has 3
    // because two plus clicks took the count up from 1.
    const juce::StringArray expected {
        R"([1, "TSL_Loopsmith", "generateRepeats", {"numRepeats": 1, "dashedLines": true}])",
        R"([2, "TSL_Loopsmith", "generateRepeats", {"numRepeats": 1, "dashedLines": true}])",
        R"([3, "TSL_Loopsmith", "addRepeatPoint", {}])",
        R"([4, "TSL_Loopsmith", "generateRepeats", {"numRepeats": 3, "dashedLines": false}])",
        R"([5, "TSL_Loopsmith", "generateRepeats", {"numRepeats": 50, "dashedLines": false}])",
    };
    // Waiting for at least the expected number lets a surplus call end the wait too, and the
    // comparison below then reports it.
    ASSERT_TRUE (pumpUntil ([&]
                            { return invokes().size() >= expected.size(); }));
    // Gives an unexpected extra call 50 more milliseconds to arrive before the lists are compared.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (invokes(), expected);
    EXPECT_TRUE (alerts.shown.isEmpty());

    // The product keeps its last generate action, whose arguments must match those of the fifth
    // call on the wire.
    ASSERT_NE (loopsmith().getLastGenerateRepeats(), nullptr);
    EXPECT_EQ (juce::JSON::toString (loopsmith().getLastGenerateRepeats()->getArgs(), true),
               R"({"numRepeats": 50, "dashedLines": false})");
}
