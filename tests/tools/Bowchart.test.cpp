// Bowchart's product: the host message that opens its panel, its two files and the
// "insertDiagram" request.

#include "products/gadget/GadgetTestSupport.h"
#include "support/FakeApplication.h"

#include "comm/Comm.h"
#include "comm/JsonWriter.h"
#include "comm/WebSocketManager.h"
#include "hostsim/SibeliusConnectServer.h"
#include "products/ProductMgr.h"
#include "support/SibeliusConnectFakes.h"
#include "support/TempProgramTree.h"
#include "tools/bowchart/BwcProduct.h"
#include "tools/bowchart/SvgBuilder.h"

#include <gtest/gtest.h>

#include <memory>

using tsl::test::CollectedAlerts;
using tsl::test::MemoryTokenStore;
using tsl::test::pumpUntil;
using tsl::test::WebSocketInvoker;

namespace
{
// Calls the component's mouse handlers directly, so no real pointer or hit test takes part.
void press (juce::Component& component, juce::Point<float> at = { 10.0f, 10.0f })
{
    component.mouseDown (tsl::test::mouseEventAt (component, at, at));
    component.mouseUp (tsl::test::mouseEventAt (component, at, at));
}

class BowchartTool : public tsl::test::GadgetTest
{
protected:
    // Looked up again at each call, because tests replace the product manager to act out a restart
    // and a kept reference would dangle.
    BwcProduct& bowchart()
    {
        auto* product = dynamic_cast<BwcProduct*> (products->getProduct ("BWC"));
        EXPECT_NE (product, nullptr);
        return *product;
    }

    // Sends the message as the host would and returns the panel now open. The next trigger
    // replaces that panel, so a reference from an earlier call must not be used after it.
    BwcGadget& trigger (const juce::String& payload = {})
    {
        products->processHostMessageStr ("BWC", "USER_TRIGGER", payload);
        auto* panel = bowchart().getGadget();
        EXPECT_NE (panel, nullptr);
        return *panel;
    }

    // A close hides the panel during the call but deletes it later, from the message loop. The
    // SafePointer turns null at that moment; the caller's reference is dead afterwards.
    void closeAndWait (BwcGadget& panel)
    {
        juce::Component::SafePointer<BwcGadget> closing (&panel);
        panel.onClose();
        EXPECT_FALSE (panel.isVisible()) << "hidden at once";
        ASSERT_TRUE (pumpUntil ([&]
                                { return closing == nullptr; }));
    }

    juce::File stateFile() const { return tree.getRoot().getChildFile ("bin/temp/Bowchart/state.xml"); }
    juce::File libraryFile() const { return tree.getRoot().getChildFile ("Preferences/Bowchart/library.xml"); }

    // Must stay declared before products: the temporary paths have to be set before the manager is
    // built, and must still hold when its destruction saves the files.
    tsl::test::TempProgramTree tree;
    std::unique_ptr<products::ProductMgr> products = std::make_unique<products::ProductMgr>();
};

// The panel with a host link to a Sibelius Connect simulator on which the tool's host
// plug-in answers "insertDiagram" with null.
class BowchartRequests : public BowchartTool
{
protected:
    BowchartRequests()
    {
        server.setReply ("TSL_Bowchart", "insertDiagram", { "null", 0, false });
        link.setPluginInvoker (std::make_unique<WebSocketInvoker> (manager));
        // Created after the invoker is set, so the link is complete when the application receives
        // it.
        application = tsl::test::FakeApplication::create (&link);
    }

    // The application was given the address of link, so it has to go before link does.
    ~BowchartRequests() override { application.reset(); }

    // Leaves out calls to other plug-ins, so that they cannot upset the counts the tests wait for.
    std::vector<hostsim::ReceivedCall> insertCalls() const
    {
        std::vector<hostsim::ReceivedCall> found;
        for (const auto& call : server.getCalls())
            if (call.pluginName == "TSL_Bowchart")
                found.push_back (call);
        return found;
    }

    // The order of these members matters: the manager is built from the token store, the alerts
    // and the server's port, and the application from the link. Destruction runs the other way
    // round.
    hostsim::SibeliusConnectServer server;
    MemoryTokenStore tokens;
    CollectedAlerts alerts;
    comm::WebSocketManager manager { tokens, alerts, "127.0.0.1", juce::String (server.getPort()) };
    comm::Comm link { juce::ValueTree ("APP_STATE"), *products };
    std::unique_ptr<tsl::test::FakeApplication> application;
};
} // namespace

TEST_F (BowchartTool, IsRegisteredUnderItsCodeWithEmptyTreesAndNoPanel)
{
    auto& product = bowchart();
    EXPECT_EQ (product.getCode(), "BWC");
    EXPECT_EQ (product.getId(), "Bowchart");
    EXPECT_EQ (product.getName(), "Bowchart Tool");
    EXPECT_EQ (product.getState().getTree().getType().toString(), "BWC_STATE");
    // Defaults are not stored in the tree; they come from the methods that read it.
    EXPECT_EQ (product.getState().getTree().getNumProperties(), 0);
    EXPECT_EQ (product.getLibrary().getTree().getType().toString(), "STATE");
    EXPECT_EQ (product.getGadget(), nullptr);
    EXPECT_TRUE (desktop->added.empty());
}

TEST_F (BowchartTool, UserTriggerOpensThePanelWithInsertDiagramInPlace)
{
    // The payload must make no difference, be it JSON, empty or malformed. From the second one on,
    // the panel replaces the one before and takes over its place, which is still the centre.
    for (const auto* payload : { R"({"a":1})", "", "not json" })
    {
        SCOPED_TRACE (payload);
        auto& panel = trigger (payload);
        EXPECT_TRUE (panel.isVisible());
        EXPECT_TRUE (panel.isAlwaysOnTop());
        EXPECT_FALSE (panel.isShowingHead());
        EXPECT_EQ (panel.getBounds().getCentre(), displays->userArea.getCentre()) << "a fresh run opens centred";
        EXPECT_EQ (panel.getWidth(), 420);
        EXPECT_EQ (panel.getHeight(), 630);
        EXPECT_EQ (panel.getInsertDiagramButton().getText(), "Insert Diagram");
        EXPECT_EQ (panel.getInsertDiagramButton().getBounds(), juce::Rectangle<int> (260, 116, 140, 80));
        EXPECT_EQ (panel.getAccentColour(), juce::Colour (0xffa04f18));
        EXPECT_EQ (panel.getShadeColour(), juce::Colour (0xff723b16));
        EXPECT_EQ (panel.getLabelColour(), juce::Colour (0xfff7bd77));
    }
    EXPECT_FALSE (bowchart().getState().getTree().hasProperty ("fingering")) << "opening writes no fingering";
}

TEST_F (BowchartTool, OtherMethodsDoNothing)
{
    // Method names match exactly: other case or a trailing space is enough to miss.
    // "insertDiagram" is a call the tool sends, not one it takes.
    for (const auto* method : { "user_trigger", "USER_TRIGGER ", "insertDiagram", "" })
    {
        SCOPED_TRACE (method);
        products->processHostMessageStr ("BWC", method, R"({"a":1})");
        EXPECT_EQ (bowchart().getGadget(), nullptr);
    }
    EXPECT_TRUE (desktop->added.empty());
}

TEST_F (BowchartTool, ASecondTriggerReplacesThePanelAtTheSamePlace)
{
    juce::Component::SafePointer<BwcGadget> first (&trigger());
    first->setTopLeftPosition (123, 77);
    auto& second = trigger();
    // Replacing deletes the old panel within the trigger call, whereas a close needs the message
    // loop to run.
    EXPECT_EQ (first, nullptr);
    EXPECT_EQ (second.getPosition(), juce::Point<int> (123, 77));
    EXPECT_FALSE (stateFile().exists()) << "replacing saves nothing";
}

TEST_F (BowchartTool, CloseWritesBothFilesEvenUnchangedAndARestartReadsThem)
{
    auto& panel = trigger();
    closeAndWait (panel);
    EXPECT_EQ (bowchart().getGadget(), nullptr);
    ASSERT_TRUE (stateFile().existsAsFile());
    ASSERT_TRUE (libraryFile().existsAsFile());
    EXPECT_EQ (juce::parseXML (libraryFile())->getTagName(), "STATE");

    BwcFingering fingering;
    fingering.setSpot (2, 2, 1);
    // ValueTree handles share their data, so a BwcState made over the product's tree edits the
    // product's own state.
    BwcState (bowchart().getState().getTree()).setFingering (fingering);
    BwcState (bowchart().getState().getTree()).setDiagramSize (2);
    BwcLibraryState library (bowchart().getLibrary().getTree());
    library.getItemList().appendChild (BwcLibraryState::makeItem (fingering), nullptr);
    closeAndWait (trigger());

    // The new manager is built before the assignment destroys the old one, so the files it can
    // find were written by the close and not by a save on destruction.
    products = std::make_unique<products::ProductMgr>();
    EXPECT_EQ (bowchart().getState().getFingering(), fingering);
    EXPECT_EQ (bowchart().getState().getDiagramSize(), 2);
    EXPECT_EQ (BwcLibraryState (bowchart().getLibrary().getTree()).getItemList().getNumChildren(), 1);
}

TEST_F (BowchartTool, QuittingWithThePanelOpenSavesBothTrees)
{
    trigger();
    BwcFingering fingering;
    fingering.setChordName ("G");
    BwcState (bowchart().getState().getTree()).setFingering (fingering);
    // Destroyed in a step of its own, so that its saving is finished before the next manager is
    // built.
    products.reset();
    EXPECT_TRUE (libraryFile().existsAsFile());

    products = std::make_unique<products::ProductMgr>();
    EXPECT_EQ (bowchart().getState().getFingering().getChordName(), "G");
}

TEST_F (BowchartTool, DamagedFilesGiveTheDefaults)
{
    ASSERT_TRUE (stateFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (libraryFile().getParentDirectory().createDirectory());
    // A tag broken off, no XML, an empty file, and sound XML with unusable values: a fingering
    // that is a JSON array and a size that is none of the known words.
    for (const auto* text : { "<BWC_STATE fingering=\"{", "not xml at all", "", "<BWC_STATE fingering=\"[1,2]\" diagramSize=\"3\"/>" })
    {
        SCOPED_TRACE (text);
        // A manager destroyed with its panel open saves its trees, so it must go before the
        // damaged text is written or it would overwrite it.
        products.reset();
        ASSERT_TRUE (stateFile().replaceWithText (text));
        ASSERT_TRUE (libraryFile().replaceWithText (text));
        products = std::make_unique<products::ProductMgr>();
        trigger();
        EXPECT_EQ (bowchart().getState().getFingering(), BwcFingering());
        EXPECT_EQ (bowchart().getState().getDiagramSize(), 1);
    }
}

TEST_F (BowchartRequests, InsertOnAnEmptyStateSendsTheFingeringTheSizeAndTheDocument)
{
    auto& panel = trigger();
    // A plain ValueTree copy would share the data and change along with it; createCopy gives an
    // independent tree to compare with.
    const auto before = bowchart().getState().getTree().createCopy();
    press (panel.getInsertDiagramButton());
    ASSERT_TRUE (pumpUntil ([&]
                            { return insertCalls().size() == 1; }));

    const auto call = insertCalls().front();
    EXPECT_EQ (call.methodName, "insertDiagram");
    const auto svg = bwc::SvgBuilder().buildDiagram (BwcFingering());
    ASSERT_EQ (svg.getNumBytesAsUTF8(), 1725u);
    std::string svgJson;
    comm::appendJsonString (svgJson, svg);
    // The frame is compared as text, so the order of members counts too. The message id differs
    // from call to call and is taken from the received one. The size goes out as "Default"
    // although the state holds none.
    const auto expected = R"({"message":"invokePlugin","name":"TSE","method":"callMethod","args":[)" + call.msgIdJson
                          + R"(,"TSL_Bowchart","insertDiagram",{"fingering":{"chordName":"","stringModes":[],"spots":[]},"diagramSize":"Default","svgContent":)"
                          + svgJson + "}]}";
    // Searched for among all frames, so other frames may come before or after it.
    const auto frames = server.getFrames();
    EXPECT_NE (std::find (frames.begin(), frames.end(), expected), frames.end()) << expected;
    EXPECT_EQ (juce::JSON::parse (juce::String (call.argsJson))["svgContent"].toString(), svg);
    EXPECT_TRUE (bowchart().getState().getTree().isEquivalentTo (before)) << "sending changes no state";

    // The same panel is pressed again: the size is read from the state at the press, not when the
    // panel opened.
    BwcState (bowchart().getState().getTree()).setDiagramSize (0);
    press (panel.getInsertDiagramButton());
    ASSERT_TRUE (pumpUntil ([&]
                            { return insertCalls().size() == 2; }));
    EXPECT_EQ (juce::JSON::parse (juce::String (insertCalls().back().argsJson))["diagramSize"].toString(), "Small");
    EXPECT_TRUE (alerts.shown.isEmpty());
}
