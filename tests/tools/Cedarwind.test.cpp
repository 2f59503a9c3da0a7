/*
 * Exercises the Cedarwind product from outside: its host messages, the requests it sends, its
 * diagram and panel, and the files it leaves. The fixture builds a product manager, a host link
 * and an application over a temporary folder tree, and an invoker on the link records requests in
 * calls. A test acts on the product or its panel, then compares calls, or answers an entry through
 * its reply and looks at what follows. One test swaps the recorder for a WebSocket client and a
 * local server, to compare the messages as received.
 */
#include "products/gadget/GadgetTestSupport.h"
#include "support/FakeApplication.h"

#include "comm/Comm.h"
#include "comm/MailboxFiles.h"
#include "comm/WebSocketManager.h"
#include "gui/FakeDesktopAccess.h"
#include "hostsim/SibeliusConnectServer.h"
#include "products/ProductMgr.h"
#include "support/Screenshots.h"
#include "support/SibeliusConnectFakes.h"
#include "support/TempProgramTree.h"
#include "tools/cedarwind/Cedarwind.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

using tsl::test::pumpUntil;

namespace
{
using tsl::test::RecordedCall;
using tsl::test::RecordingInvoker;

// The JSON text of a value in one form, so that texts written differently compare alike.
juce::String normalJson (const juce::String& text)
{
    // Parsing and writing again removes differences in spacing but keeps the order of the
    // properties, so a wrong order still shows.
    return juce::JSON::toString (juce::JSON::parse (text), true);
}

juce::String singleLine (const juce::ValueTree& tree)
{
    return tree.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// A press of the left button at the middle of the component, with Shift held or not.
void pressWith (juce::Component& component, bool shift)
{
    const auto at = component.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | (shift ? juce::ModifierKeys::shiftModifier : 0));
    // The event goes straight to the component's handlers and carries its own modifiers, so Shift
    // need not be down on a real keyboard.
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                                  juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                  juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                  juce::MouseInputSource::defaultTiltY, &component, &component, now, at, now, 1, false);
    component.mouseDown (event);
    component.mouseUp (event.withNewPosition (at));
}

// Goes through the parents in between: the diagram at (20, 5) in a container at (20, 126) comes
// out at (40, 131).
juce::Rectangle<int> inPanel (juce::Component& panel, juce::Component& widget)
{
    return panel.getLocalArea (&widget, widget.getLocalBounds());
}

struct NoProducts final : IProductMessageHandler
{
    void processHostMessageStr (const juce::String&, const juce::String&, const juce::String&) override { }
};

// Cedarwind with a running application whose host link records the requests.
class CedarwindTest : public tsl::test::GadgetTest
{
protected:
    // products already exists when this body runs, since its initializer stands with the member;
    // the link and then the application follow.
    CedarwindTest()
    {
        tsl::test::ignoreXErrors();
        comm::getMailboxFolder().createDirectory();
        link = std::make_unique<comm::Comm> (juce::ValueTree ("APP_STATE"), noProducts);
        link->setPluginInvoker (std::make_unique<RecordingInvoker> (calls));
        application = tsl::test::FakeApplication::create (link.get());
    }

    // The application was given a plain pointer to the link, so it goes before the link. The
    // products go before both, which the order of declaration alone would not do: it would destroy
    // them last of the three.
    ~CedarwindTest() override
    {
        products.reset();
        application.reset();
        link.reset();
    }

    // Looked up afresh at each call, so it follows products when a test replaces the manager. A
    // reference kept from before such a swap is dead.
    Cedarwind& cedarwind()
    {
        auto* product = dynamic_cast<Cedarwind*> (products->getProduct ("CDW"));
        EXPECT_NE (product, nullptr);
        return *product;
    }

    CdwGadget& trigger()
    {
        products->processHostMessageStr ("CDW", "USER_TRIGGER", "");
        auto* panel = cedarwind().getGadget();
        EXPECT_NE (panel, nullptr);
        return *panel;
    }

    juce::StringArray callNames() const
    {
        juce::StringArray names;
        for (const auto& call : calls)
            names.add (call.pluginName + "." + call.methodName);
        return names;
    }

    // An index past the end throws, which fails the test instead of reading beyond the vector. The
    // one-line form matches normalJson.
    juce::String argsOf (size_t index) const { return juce::JSON::toString (calls.at (index).args, true); }

    // Stands before products, so the temporary tree is there when the manager is built and
    // outlives it.
    tsl::test::TempProgramTree tree;
    std::unique_ptr<products::ProductMgr> products = std::make_unique<products::ProductMgr>();
    NoProducts noProducts;
    // Stands before link, whose invoker writes into it, and so outlives that invoker.
    std::vector<RecordedCall> calls;
    std::unique_ptr<comm::Comm> link;
    std::unique_ptr<tsl::test::FakeApplication> application;
};

// F#4 has a fingering in the built-in tables of both flutes and Bb4 has none, so one reply covers
// a note that gains a fingering and one that passes through.
const char* const twoNotes = R"([{"staff":1,"bar":1,"position":0,"nameOct":"F#4"},{"staff":1,"bar":1,"position":256,"nameOct":"Bb4"}])";
} // namespace

// Defaults such as SixHole are supplied on reading and not written into the tree, so a new product
// has two empty trees.
TEST_F (CedarwindTest, IsRegisteredUnderItsCodeWithEmptyTreesAndNoPanel)
{
    auto& product = cedarwind();
    EXPECT_EQ (product.getCode(), "CDW");
    EXPECT_EQ (product.getId(), "Cedarwind");
    EXPECT_EQ (product.getName(), "Cedarwind Tool");
    EXPECT_EQ (singleLine (product.getState().getTree()), "<CDW_STATE/>");
    EXPECT_EQ (singleLine (product.getPreferences().getTree()), "<PREFERENCES/>");
    EXPECT_EQ (product.getGadget(), nullptr);
    EXPECT_TRUE (product.getHostPluginSource().startsWith ("{\n"));

    // The method name is compared whole: another case, a trailing blank or an empty name opens
    // nothing.
    for (const auto* method : { "user_trigger", "Run", "USER_TRIGGER ", "" })
    {
        SCOPED_TRACE (method);
        products->processHostMessageStr ("CDW", method, "");
        EXPECT_EQ (product.getGadget(), nullptr);
    }
    EXPECT_TRUE (desktop->added.empty());
    EXPECT_TRUE (calls.empty());
}

TEST_F (CedarwindTest, TheFourRequestsReachSibeliusConnectWithTheirExactTexts)
{
    hostsim::SibeliusConnectServer server;
    tsl::test::MemoryTokenStore tokens;
    tsl::test::CollectedAlerts alerts;
    comm::WebSocketManager manager (tokens, alerts, "127.0.0.1", juce::String (server.getPort()));
    // Takes the place of the recorder, so the server's list of calls is what counts here.
    link->setPluginInvoker (std::make_unique<tsl::test::WebSocketInvoker> (manager));

    // The answers of "autoInsert", one after the other.
    const std::vector<std::string> replies { twoNotes, twoNotes, "[]", "null" };
    std::atomic<size_t> answered { 0 };
    // The index stops at the last reply, so a fifth request would get "null" again and not read
    // past the list.
    server.setHandler ("TSL_Cedarwind", "autoInsert", [&] (const hostsim::ReceivedCall&)
                       { return hostsim::ScriptedReply { replies.at (std::min (answered++, replies.size() - 1)) }; });
    for (const auto* method : { "insertDiagram", "autoInsertApply", "selectDiagrams" })
        server.setReply ("TSL_Cedarwind", method, { "null" });

    // Puts each message back together. The id and the arguments go in as the raw text received, so
    // the order of the properties is compared too.
    const auto wireCalls = [&server]
    {
        juce::StringArray texts;
        for (const auto& call : server.getCalls())
            texts.add (juce::String ("[") + call.msgIdJson + "," + juce::JSON::toString (juce::String (call.pluginName)) + ","
                       + juce::JSON::toString (juce::String (call.methodName)) + "," + call.argsJson + "]");
        return texts;
    };
    // More calls than count also end the wait; a surplus is caught by the comparison at the end.
    const auto waitForCalls = [&] (int count)
    {
        return pumpUntil ([&]
                          { return wireCalls().size() >= count; });
    };

    auto& product = cedarwind();
    auto& state = product.getState();
    product.insertDiagram();
    ASSERT_TRUE (waitForCalls (1));
    state.setFluteType ("FiveHole");
    // Five symbols are stored but six go out: 11111 is sent as 111110.
    state.setFingering ("11111");
    product.insertDiagram();
    ASSERT_TRUE (waitForCalls (2));

    state.getTree().removeProperty (cdw::ids::fluteType, nullptr);
    product.autoInsert();
    // Each autoInsert makes two messages, the question and the autoInsertApply that follows its
    // answer, so the total rises by two.
    ASSERT_TRUE (waitForCalls (4));
    state.setFluteType ("FiveHole");
    product.autoInsert();
    ASSERT_TRUE (waitForCalls (6));
    state.setFluteType ("SixHole");
    // The empty list, and null in the next round, still lead to an autoInsertApply, with [] and
    // null as its fingerings.
    product.autoInsert();
    ASSERT_TRUE (waitForCalls (8));
    product.autoInsert();
    ASSERT_TRUE (waitForCalls (10));
    product.selectDiagrams();
    ASSERT_TRUE (waitForCalls (11));
    // Leaves 50 ms for a message too many to arrive before the lists are compared.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // The ids count up from 1 over all methods. A fingering that was found becomes the last
    // property of its note.
    const juce::StringArray expected {
        R"([1,"TSL_Cedarwind","insertDiagram",{"fingering":"000000","fluteType":"SixHole"}])",
        R"([2,"TSL_Cedarwind","insertDiagram",{"fingering":"111110","fluteType":"FiveHole"}])",
        R"([3,"TSL_Cedarwind","autoInsert",null])",
        R"([4,"TSL_Cedarwind","autoInsertApply",{"fluteType":"SixHole","fingerings":[{"staff":1,"bar":1,"position":0,"nameOct":"F#4","fingering":"111111"},{"staff":1,"bar":1,"position":256,"nameOct":"Bb4"}]}])",
        R"([5,"TSL_Cedarwind","autoInsert",null])",
        R"([6,"TSL_Cedarwind","autoInsertApply",{"fluteType":"FiveHole","fingerings":[{"staff":1,"bar":1,"position":0,"nameOct":"F#4","fingering":"111110"},{"staff":1,"bar":1,"position":256,"nameOct":"Bb4"}]}])",
        R"([7,"TSL_Cedarwind","autoInsert",null])",
        R"([8,"TSL_Cedarwind","autoInsertApply",{"fluteType":"SixHole","fingerings":[]}])",
        R"([9,"TSL_Cedarwind","autoInsert",null])",
        R"([10,"TSL_Cedarwind","autoInsertApply",{"fluteType":"SixHole","fingerings":null}])",
        R"([11,"TSL_Cedarwind","selectDiagrams",null])",
    };
    EXPECT_EQ (wireCalls(), expected);
    EXPECT_TRUE (alerts.shown.isEmpty());
    EXPECT_FALSE (state.getTree().hasProperty (cdw::ids::fingering) && state.getFingering() != "11111") << "sending changes no state";

    // manager and server are locals and end before the fixture's destructor runs, so the
    // application is taken down while they still exist. The destructor's own reset then finds a
    // null pointer and does nothing.
    application.reset();
}

// A fingering is added to an object directly in the list whose nameOct is in the table; the rest
// goes back as it came.
TEST_F (CedarwindTest, RepliesThatAreNotNoteObjectsPassUnchanged)
{
    struct Case
    {
        const char* name;
        const char* reply;
        const char* fingerings;
    };
    // Gb4 is left alone though it sounds the same as F#4: the table is searched by spelling, and
    // case counts. The F#4 inside a nested list is not reached either.
    const Case cases[] = {
        { "elements that are not objects", R"([1,"F#4",null,[{"nameOct":"F#4"}],true])", R"([1,"F#4",null,[{"nameOct":"F#4"}],true])" },
        { "no name, unknown names, names of another case", R"([{"staff":2},{"nameOct":"Gb4"},{"nameOct":"f#4"},{"nameOct":7}])",
          R"([{"staff":2},{"nameOct":"Gb4"},{"nameOct":"f#4"},{"nameOct":7}])" },
        { "other properties are kept in their order", R"([{"nameOct":"A5","x":[1,2],"staff":3}])",
          R"([{"nameOct":"A5","x":[1,2],"staff":3,"fingering":"0011H0"}])" },
        { "an object instead of a list", R"({"nameOct":"F#4"})", R"({"nameOct":"F#4"})" },
        { "a text", R"("F#4")", R"("F#4")" },
    };
    auto& product = cedarwind();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        calls.clear();
        product.autoInsert();
        ASSERT_EQ (callNames(), juce::StringArray { "TSL_Cedarwind.autoInsert" });
        EXPECT_TRUE (calls[0].args.isVoid()) << "goes out as null";
        // fromString also takes a bare text such as "F#4", which JSON::parse refuses because it
        // accepts only an object or a list at the top. The reply runs at once, so the second call
        // is recorded by the next line.
        calls[0].reply (juce::JSON::fromString (c.reply));
        ASSERT_EQ (callNames(), (juce::StringArray { "TSL_Cedarwind.autoInsert", "TSL_Cedarwind.autoInsertApply" }));
        EXPECT_EQ (argsOf (1), normalJson (juce::String (R"({"fluteType":"SixHole","fingerings":)") + c.fingerings + "}"));
    }
}

TEST_F (CedarwindTest, AutoReadsTheUserPresetFileAtEveryAnswer)
{
    auto& product = cedarwind();
    const auto file = tree.getRoot().getChildFile ("mine.cdw-preset.txt");
    // The blank within a fingering is dropped: 111 11H is read as 11111H.
    ASSERT_TRUE (file.replaceWithText ("[SixHole]\nF#4 = 111 11H\n"));
    product.getPreferences().setUserPresetFile (file.getFullPathName());
    // The file is used by its path alone: the mode is factory here, and its fingerings still
    // count.
    product.getPreferences().setPresetMode (false);

    const auto fingeringOfF = [&]
    {
        calls.clear();
        product.autoInsert();
        calls.at (0).reply (juce::JSON::parse (R"([{"nameOct":"F#4"}])"));
        return calls.at (1).args["fingerings"][0]["fingering"].toString();
    };
    EXPECT_EQ (fingeringOfF(), "11111H");
    // With no section heading the line still counts for the six-hole flute in use here.
    ASSERT_TRUE (file.replaceWithText ("F#4 = 0H0 000\n"));
    EXPECT_EQ (fingeringOfF(), "0H0000");
    ASSERT_TRUE (file.deleteFile());
    EXPECT_EQ (fingeringOfF(), "111111") << "the built-in table once the file is gone";
}

// Works on a bare state and container, without product or panel: a click writes the state's text,
// and the holes are then drawn from that text.
TEST_F (CedarwindTest, TheDiagramShowsTheFingeringAndClicksWriteIt)
{
    CdwState state;
    CdwDiagBuilderContainer container (state);
    container.setBounds (0, 0, 180, 215);
    auto& diagram = container.getDiagram();
    EXPECT_EQ (diagram.getBounds(), juce::Rectangle<int> (20, 5, 50, 205));
    EXPECT_EQ (container.getInsertButton().getBounds(), juce::Rectangle<int> (85, 20, 75, 175));
    EXPECT_EQ (container.getInsertButton().getText(), "Insert");

    const auto holeTops = [&]
    {
        juce::Array<int> tops;
        for (int i = 0; i < diagram.getNumHoles(); ++i)
        {
            EXPECT_EQ (diagram.getHole (i).getX(), 15);
            EXPECT_EQ (diagram.getHole (i).getWidth(), 20);
            tops.add (diagram.getHole (i).getY());
        }
        return tops;
    };
    // Two groups of three: the step is 23 within a group and 33 from the third hole to the fourth
    // (76 to 109).
    EXPECT_EQ (holeTops(), juce::Array<int> ({ 30, 53, 76, 109, 132, 155 }));

    auto writes = 0;
    // Counts the notifications of the state's tree. A ValueTree sends none when a property is set
    // to the value it already has, so a count that stands still means the text did not change.
    struct Counter final : juce::ValueTree::Listener
    {
        explicit Counter (int& n)
            : count (n)
        {
        }
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++count; }
        int& count;
    } counter (writes);
    state.getTree().addListener (&counter);

    // fingering and writes hold the state after the step; writes is the running total.
    struct Step
    {
        const char* name;
        int hole;
        bool shift;
        const char* fingering;
        int writes;
    };
    // A plain click covers an open hole and opens a covered or half-covered one; Shift makes a
    // hole half covered from any position. Each step starts from the text before it, so the order
    // of the rows matters: Shift on hole 0 turns 10H000 into H0H000.
    const Step steps[] = {
        { "first click on hole 0", 0, false, "100000", 1 },
        { "Shift on an open hole", 2, true, "10H000", 2 },
        { "Shift on a half hole writes nothing", 2, true, "10H000", 2 },
        { "Shift on a covered hole", 0, true, "H0H000", 3 },
        { "a plain click opens a half hole", 2, false, "H00000", 4 },
        { "a plain click covers an open hole", 5, false, "H00001", 5 },
        { "... and opens a covered one", 5, false, "H00000", 6 },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        pressWith (diagram.getHole (step.hole), step.shift);
        EXPECT_EQ (state.getFingering(), step.fingering);
        EXPECT_EQ (writes, step.writes);
        const auto shown = CdwFingering::fromPattern (step.fingering);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (diagram.getHole (i).getPosition(), shown.getHole (i)) << "hole " << i;
    }

    // Five holes keep the text; a click keeps the sixth symbol.
    state.setFingering ("10000H");
    // Five holes stand in groups of two and three, with a step of 36 from 63 to 99. The sixth
    // symbol is hidden but stays in the text.
    state.setFluteType ("FiveHole");
    EXPECT_EQ (holeTops(), juce::Array<int> ({ 40, 63, 99, 122, 145 }));
    EXPECT_EQ (state.getFingering(), "10000H");
    EXPECT_EQ (diagram.getHole (0).getPosition(), CdwHolePosition::Covered);
    pressWith (diagram.getHole (1), false);
    EXPECT_EQ (state.getFingering(), "11000H");

    // A hundred symbols: the first five show; the next click writes six.
    state.setFingering ("0H1" + juce::String::repeatedString ("1", 97));
    EXPECT_EQ (diagram.getHole (1).getPosition(), CdwHolePosition::HalfCovered);
    EXPECT_EQ (diagram.getHole (4).getPosition(), CdwHolePosition::Covered);
    // The text begins with 0H1111; hole 0 turns to 1 and the symbols after the sixth are dropped.
    pressWith (diagram.getHole (0), false);
    EXPECT_EQ (state.getFingering(), "1H1111");

    state.setFluteType ("SixHole");
    EXPECT_EQ (diagram.getNumHoles(), 6);
    // counter is destroyed before state, so it has to leave the listener list first.
    state.getTree().removeListener (&counter);
}

TEST_F (CedarwindTest, TheHintStandsUnderTheDiagramInDarkenedBark)
{
    CdwState state;
    CdwDiagBuilderContainer container (state);
    container.setBounds (0, 0, 180, 215);
    const auto image = container.createComponentSnapshot (container.getLocalBounds(), true, 1.0f);

    auto hintPixels = 0;
    auto elsewhere = 0;
    // Exact matches count and the blended edges of the letters do not, so the test asks for a
    // minimum number of pixels, which leaves room for different fonts.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) == juce::Colour (0xff29170c))
                ++(y >= 195 ? hintPixels : elsewhere);
    EXPECT_GT (hintPixels, 20);
    EXPECT_EQ (elsewhere, 0);
}

TEST_F (CedarwindTest, ThePanelHoldsItsWidgetsInPlace)
{
    auto& panel = trigger();
    EXPECT_EQ (panel.getWidth(), 350);
    EXPECT_EQ (panel.getHeight(), 360);
    EXPECT_TRUE (panel.isShowingHead());
    EXPECT_EQ (panel.getAccentColour(), juce::Colour (0xffd85521));
    EXPECT_EQ (panel.getShadeColour(), juce::Colour (0xffbc4211));
    EXPECT_EQ (panel.getLabelColour(), juce::Colour (0xffefd09a));

    auto& container = panel.getDiagramContainer();
    struct Case
    {
        const char* name;
        juce::Component& widget;
        juce::Rectangle<int> bounds;
    };
    // The bounds are sums along the parents: Insert is at (85, 20) in a container at (20, 126), so
    // (105, 146) here.
    const Case cases[] = {
        { "flute-type switch", panel.getFluteTypeWidget(), { 112, 13, 100, 30 } },
        { "5-hole", panel.getFluteTypeWidget().getFiveHoleButton(), { 112, 13, 50, 30 } },
        { "6-hole", panel.getFluteTypeWidget().getSixHoleButton(), { 162, 13, 50, 30 } },
        { "container", container, { 20, 126, 180, 215 } },
        { "diagram", container.getDiagram(), { 40, 131, 50, 205 } },
        { "Insert", container.getInsertButton(), { 105, 146, 75, 175 } },
        { "Auto", panel.getAutoButton(), { 230, 206, 80, 95 } },
        { "Presets", panel.getPresetsButton(), { 230, 311, 80, 20 } },
        { "+", panel.getExtrasButton(), { 308, 93, 15, 15 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (inPanel (panel, c.widget), c.bounds);
        EXPECT_TRUE (c.widget.isVisible());
    }
    EXPECT_EQ (panel.getAutoButton().getText(), "Auto");
    EXPECT_EQ (panel.getPresetsButton().getText(), "Presets");
    EXPECT_EQ (panel.getExtrasButton().getText(), "+");
    // Half of the 15 by 15 button, which makes it a circle.
    EXPECT_EQ (panel.getExtrasButton().getCornerSize(), 7.5f);
    EXPECT_EQ (panel.getExtrasButton().getFillColour(), juce::Colour (0xffd85521));
    EXPECT_EQ (panel.getPresetManager().getParentComponent(), nullptr) << "only inside the drawer";
    EXPECT_EQ (panel.getExtrasWidget().getParentComponent(), nullptr);

    EXPECT_EQ (CdwGadget::getHeadStripImage().getBounds(), juce::Rectangle<int> (0, 0, 221, 15));
    EXPECT_EQ (CdwGadget::getBodyImage().getBounds(), juce::Rectangle<int> (0, 0, 340, 280));

    // A new state: six open holes and "6-hole" selected.
    auto& fiveHole = panel.getFluteTypeWidget().getFiveHoleButton();
    auto& sixHole = panel.getFluteTypeWidget().getSixHoleButton();
    EXPECT_EQ (container.getDiagram().getNumHoles(), 6);
    EXPECT_FALSE (fiveHole.isOn());
    EXPECT_TRUE (sixHole.isOn());
    EXPECT_EQ (fiveHole.getOnColour(), juce::Colour (0xffe2852c));

    // The second press in a row on 5-hole must leave it on: the buttons choose one of two and do
    // not toggle.
    for (auto* button : { &fiveHole, &fiveHole, &sixHole, &fiveHole })
    {
        tsl::test::clickAt (panel, inPanel (panel, *button).getCentre());
        const auto five = button == &fiveHole;
        EXPECT_EQ (cedarwind().getState().getFluteType(), five ? "FiveHole" : "SixHole");
        EXPECT_EQ (fiveHole.isOn(), five);
        EXPECT_EQ (sixHole.isOn(), ! five);
        EXPECT_EQ (container.getDiagram().getNumHoles(), five ? 5 : 6);
    }

    tsl::test::saveScreenshotPng (panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f), "CedarwindPanel.png");
}

TEST_F (CedarwindTest, ThePanelsButtonsSendTheRequests)
{
    auto& panel = trigger();
    // Hole 0: the diagram starts at (40, 131) and the hole 15 further right and 30 further down,
    // 20 wide, so this point lies in it.
    tsl::test::clickAt (panel, { 65, 171 });
    tsl::test::clickAt (panel, { 142, 233 });
    tsl::test::clickAt (panel, { 270, 253 });
    // The click on the hole changed only the state, and autoInsert has no reply yet, so no
    // autoInsertApply follows.
    ASSERT_EQ (callNames(), (juce::StringArray { "TSL_Cedarwind.insertDiagram", "TSL_Cedarwind.autoInsert" }));
    EXPECT_EQ (argsOf (0), normalJson (R"({"fingering":"100000","fluteType":"SixHole"})"));

    // The widget has no parent while its drawer is shut, so it is given a size and shown before it
    // can be pressed. 140 is its width in the drawer.
    panel.getExtrasWidget().setBounds (0, 0, 140, 300);
    panel.getExtrasWidget().setVisible (true);
    tsl::test::clickAt (panel.getExtrasWidget(), { 70, 80 });
    ASSERT_EQ (callNames().size(), 3);
    EXPECT_EQ (callNames()[2], "TSL_Cedarwind.selectDiagrams");
    EXPECT_TRUE (calls[2].args.isVoid());
}

TEST_F (CedarwindTest, OneDrawerOpensOnTheRightAtATime)
{
    tsl::test::ScopedFakeDesktopAccess fakeDesktop;
    auto& panel = trigger();
    const auto press = [&] (products::GadgetButton& button)
    { tsl::test::clickAt (panel, inPanel (panel, button).getCentre()); };
    const auto drawerShows = [&] (juce::Component& content, int width)
    {
        return pumpUntil ([&]
                          { return panel.isDrawerShown() && panel.getDrawerContent() == &content
                                   && panel.getDrawer()->getDrawerWidth() == width && panel.getDrawer()->getSide() == 1; },
                          3000);
    };

    press (panel.getPresetsButton());
    ASSERT_TRUE (drawerShows (panel.getPresetManager(), 240));
    press (panel.getPresetsButton());
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! panel.isDrawerShown(); },
                            3000));

    press (panel.getPresetsButton());
    ASSERT_TRUE (drawerShows (panel.getPresetManager(), 240));
    // A SafePointer turns null when its component is deleted, which tells a new window from the
    // old one with other content.
    juce::Component::SafePointer<products::GadgetDrawerViewPort> presetsWindow (panel.getDrawer());
    press (panel.getExtrasButton());
    // The change runs in two steps: right after the press the old content is still there, and the
    // extras come once it is gone.
    EXPECT_EQ (panel.getDrawerContent(), &panel.getPresetManager()) << "the presets drawer shuts first";
    ASSERT_TRUE (drawerShows (panel.getExtrasWidget(), 140));
    EXPECT_EQ (presetsWindow, nullptr);

    // Closing the panel with a drawer open takes the drawer with it.
    juce::Component::SafePointer<products::GadgetDrawerViewPort> window (panel.getDrawer());
    // The drawer must be gone when onClose returns, while the panel may need the message loop to
    // run. The reference panel is not to be used from here on.
    panel.onClose();
    EXPECT_EQ (window, nullptr);
    EXPECT_TRUE (pumpUntil ([&]
                            { return cedarwind().getGadget() == nullptr; },
                            3000));
}

// The state goes under the program folder's temp and the preferences under the root of the tree,
// so each file is looked for in its own place.
TEST_F (CedarwindTest, ClosingThePanelWritesBothFiles)
{
    auto& panel = trigger();
    cedarwind().getState().setFingering ("1H0000");
    cedarwind().getPreferences().setPresetMode (true);
    // Both files must be there when onClose returns, as the message loop does not run before the
    // checks.
    panel.onClose();

    const auto stateFile = tree.getProgramFolder().getChildFile ("temp/Cedarwind/Cedarwind.xml");
    const auto preferencesFile = tree.getRoot().getChildFile ("Preferences/Cedarwind/preferences.xml");
    ASSERT_TRUE (stateFile.existsAsFile());
    ASSERT_TRUE (preferencesFile.existsAsFile());
    EXPECT_EQ (juce::parseXML (stateFile)->getStringAttribute ("fingering"), "1H0000");
    EXPECT_EQ (juce::parseXML (preferencesFile)->getStringAttribute ("presetMode"), "User");

    // A new product reads them back.
    products = std::make_unique<products::ProductMgr>();
    // cedarwind() now finds the product of the new manager; panel belonged to the old one.
    EXPECT_EQ (cedarwind().getState().getFingering(), "1H0000");
    EXPECT_TRUE (cedarwind().getPreferences().isUserMode());
}

// The panel is not closed first: destroying the products has to save by itself.
TEST_F (CedarwindTest, QuittingWithThePanelOpenWritesBothFiles)
{
    trigger();
    cedarwind().getState().setFluteType ("FiveHole");
    cedarwind().getPreferences().setUserPresetFile ("/somewhere/mine.cdw-preset.txt");
    products.reset();

    const auto state = juce::parseXML (tree.getProgramFolder().getChildFile ("temp/Cedarwind/Cedarwind.xml"));
    const auto preferences = juce::parseXML (tree.getRoot().getChildFile ("Preferences/Cedarwind/preferences.xml"));
    ASSERT_NE (state, nullptr);
    ASSERT_NE (preferences, nullptr);
    EXPECT_EQ (state->getStringAttribute ("fluteType"), "FiveHole");
    EXPECT_EQ (preferences->getStringAttribute ("userPresetFile"), "/somewhere/mine.cdw-preset.txt");
}
