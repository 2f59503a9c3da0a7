/*
 * Drives the Splitwave product the way the host does, with a method name and a text payload, and
 * checks what comes out: the score state tree, the panel, the calls to plugins and the files in
 * the export folder. In most tests the calls are recorded instead of sent, and the test answers
 * one by hand through its reply; one test sends them to a server on the local machine. A trigger
 * has to come first where stems are needed, since it loads the score state that later status
 * messages change. File rewrites run in the background, so tests wait for the conversions before
 * they look at the folder.
 */
#include "support/FakeApplication.h"
#include "support/GuiTestSupport.h"
#include "products/gadget/GadgetTestSupport.h"
#include "tools/SplitwaveAudio.h"

#include "comm/Comm.h"
#include "comm/MailboxFiles.h"
#include "comm/WebSocketManager.h"
#include "hostsim/SibeliusConnectServer.h"
#include "platform/DesktopOpen.h"
#include "products/AppBridge.h"
#include "products/ProductMgr.h"
#include "support/TempProgramTree.h"
#include "tools/splitwave/Splitwave.h"

#include "support/SibeliusConnectFakes.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

using tsl::test::pumpUntil;
using Status = SpwScoreState::Stem::ExportStatus;

namespace
{
using tsl::test::findAlert;
using tsl::test::closeAlerts;
using tsl::test::RecordedCall;
using tsl::test::RecordingInvoker;

// Trees are compared as text, so attribute order counts too: properties appear in the order they
// were set, without an XML header.
juce::String singleLine (const juce::ValueTree& tree)
{
    return tree.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// Gives a JSON string with its quotes and escapes, so that a path can be pasted straight into a
// hand-written payload.
juce::String quoted (const juce::String& text)
{
    return juce::JSON::toString (text);
}

// The size goes in front of the hash, so two files of different length differ whatever their
// hashes are. A file that can't be loaded leaves the block empty and gives the same text as an
// empty file.
juce::String contentHash (const juce::File& file)
{
    juce::MemoryBlock content;
    file.loadFileAsData (content);
    return juce::String (content.getSize()) + "/" + juce::String::toHexString (content.toBase64Encoding().hashCode64());
}

// Every file below the folder with its content's hash: what a test compares to see that
// nothing was touched.
std::map<juce::String, juce::String> listFiles (const juce::File& folder)
{
    // Keyed by relative path in a sorted map, so two listings compare equal whatever order the
    // directory was read in.
    std::map<juce::String, juce::String> files;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, juce::File::FollowSymlinks::no))
    {
        const auto& file = entry.getFile();
        const auto name = file.getRelativePathFrom (folder);
        // The link test comes first because isDirectory follows links and would report a link to a
        // folder as a folder. Names with "Pipe" are never opened, as reading a pipe that has no
        // writer would block the test. Files of 10,000,000 bytes or more are listed but not
        // hashed.
        if (file.isSymbolicLink())
            files[name] = "link to " + file.getLinkedTarget().getFullPathName();
        else if (file.isDirectory())
            files[name] = "folder";
        else if (entry.getFileSize() < 10'000'000 && ! name.contains ("Pipe"))
            files[name] = contentHash (file);
        else
            files[name] = "special";
    }
    // Hidden files too: a temporary file left behind would show here.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, ".*", juce::File::findFiles))
        files[entry.getFile().getRelativePathFrom (folder)] = "hidden";
    return files;
}

// The order of the members matters, since they are destroyed from the last to the first: the
// recorded calls and the products have to outlive the link that is built on them. The products and
// the application share that one link.
class SplitwaveTest : public tsl::test::GadgetTest
{
protected:
    SplitwaveTest()
    {
        tsl::test::ignoreXErrors();
        comm::getMailboxFolder().createDirectory();
        link = std::make_unique<comm::Comm> (juce::ValueTree ("APP_STATE"), products);
        // Takes the place of a real connection: a call lands in the list and nothing answers it
        // until a test calls its reply, which lets a test look at the state between request and
        // answer.
        link->setPluginInvoker (std::make_unique<RecordingInvoker> (calls));
        application = tsl::test::FakeApplication::create (link.get());
        // Setting an opener hands back the one before it, kept here for the destructor. The lambda
        // captures this fixture, so it must not stay installed after the fixture is gone.
        previousOpener = platform::setDesktopOpener ([this] (const juce::File& opened)
                                                     {
                                                         openedInDesktop.add (opened.getFullPathName());
                                                         return true; });
        exportFolder = tree.getRoot().getChildFile ("Stems");
        exportFolder.createDirectory();
    }

    ~SplitwaveTest() override
    {
        closeAlerts();
        platform::setDesktopOpener (std::move (previousOpener));
        // The application was created with a pointer to the link, so it has to go before the link
        // does.
        application.reset();
        link.reset();
    }

    // The cast makes the test fail if something else is registered under the code.
    Splitwave& splitwave()
    {
        auto* product = dynamic_cast<Splitwave*> (products.getProduct ("SPW"));
        EXPECT_NE (product, nullptr);
        return *product;
    }

    // Goes through the product manager, so finding the product by its code is tested along with
    // the message itself.
    void trigger (const juce::String& payload) { products.processHostMessageStr ("SPW", "USER_TRIGGER", payload); }
    void sendStatus (const juce::String& payload) { products.processHostMessageStr ("SPW", "STEM_EXPORT_STATUS", payload); }

    // The export folder with the stems 1 "Fl" and 2 "Vln".
    void triggerWithTwoStems()
    {
        // A payload is the folder, a bar and the score state as XML. The counter stands at 2, the
        // highest id in use, so the next stem asked for gets id 3.
        trigger (exportFolder.getFullPathName() + "|" + R"(<SCORE_STATE><STEM_LIST stemIdAutoIncr="2"><STEM id="1" name="Fl"/><STEM id="2" name="Vln"/></STEM_LIST></SCORE_STATE>)");
    }

    Status statusOf (int stemId)
    {
        const auto stem = splitwave().getScoreState().findStem (stemId);
        EXPECT_TRUE (stem.has_value());
        // An unknown stem already fails the test above; Idle is returned so that the remaining
        // checks can still run.
        return stem.has_value() ? stem->getExportStatus() : Status::Idle;
    }

    juce::StringArray callNames() const
    {
        juce::StringArray names;
        for (const auto& call : calls)
            names.add (call.pluginName + "." + call.methodName);
        return names;
    }

    // Compares addresses and does not look into the panel, so it still works for a panel that has
    // been closed.
    int placements (const juce::Component* panel) const
    {
        return static_cast<int> (std::count_if (desktop->added.begin(), desktop->added.end(), [panel] (const auto& added)
                                                { return added.first == panel; }));
    }

    // Declared first so that it is destroyed last: a Splitwave writes its options below the
    // program folder when it is destroyed.
    tsl::test::TempProgramTree tree;
    products::ProductMgr products;
    std::vector<RecordedCall> calls;
    std::unique_ptr<comm::Comm> link;
    std::unique_ptr<tsl::test::FakeApplication> application;
    platform::DesktopOpener previousOpener;
    juce::StringArray openedInDesktop;
    juce::File exportFolder;
};
} // namespace

TEST_F (SplitwaveTest, IsRegisteredUnderItsCodeWithEmptyTreesAndNoPanel)
{
    auto& product = splitwave();
    EXPECT_EQ (product.getCode(), "SPW");
    EXPECT_EQ (product.getId(), "Splitwave");
    EXPECT_EQ (product.getName(), "Splitwave");
    // Before the first trigger the trees are bare roots. Even the stem list is missing, which lets
    // a later test see that a message was not acted on.
    EXPECT_EQ (singleLine (product.getOptions().getTree()), "<SPW_STATE/>");
    EXPECT_EQ (singleLine (product.getScoreState().getTree()), "<SCORE_STATE/>");
    EXPECT_EQ (product.getGadget(), nullptr);
    EXPECT_TRUE (calls.empty());
}

TEST_F (SplitwaveTest, UserTriggerTakesTheScoreStateFromThePayload)
{
    // The text before the first bar is a default folder, used where the state has no exportFolder
    // of its own. In "/a|b|<SCORE_STATE/>" the folder is "/a", and what follows the first bar does
    // not alter it. Text that can't be parsed counts as an empty state, so the folder in front of
    // it still holds. A default is set after the state's own attributes, which is why a="1" comes
    // first in its case.
    const struct
    {
        const char* name;
        juce::String payload;
        juce::String expected;
    } cases[] {
        { "folder and an empty state", R"(C:\Scores\|)", R"(<SCORE_STATE exportFolder="C:\Scores\"><STEM_LIST/></SCORE_STATE>)" },
        { "a stored folder wins", R"(C:\Scores\|<SCORE_STATE exportFolder="D:\Out"/>)", R"(<SCORE_STATE exportFolder="D:\Out"><STEM_LIST/></SCORE_STATE>)" },
        { "no bar: the whole payload is the state", R"(<SCORE_STATE><STEM_LIST stemIdAutoIncr="4"><STEM id="4" name="Vc"/></STEM_LIST></SCORE_STATE>)",
          R"(<SCORE_STATE exportFolder=""><STEM_LIST stemIdAutoIncr="4"><STEM id="4" name="Vc"/></STEM_LIST></SCORE_STATE>)" },
        { "a leading bar: no default folder", R"(|<SCORE_STATE a="1"/>)", R"(<SCORE_STATE a="1" exportFolder=""><STEM_LIST/></SCORE_STATE>)" },
        { "not XML", R"(/data/Stems|exportFolder=/x; stems: Fl, Ob)", R"(<SCORE_STATE exportFolder="/data/Stems"><STEM_LIST/></SCORE_STATE>)" },
        { "half a document", R"(/data/Stems|<SCORE_STATE exportFolder="/x"><STEM_LIST>)", R"(<SCORE_STATE exportFolder="/data/Stems"><STEM_LIST/></SCORE_STATE>)" },
        { "another root keeps the type", R"(/a|<OTHER exportFolder="/b"><STEM_LIST/></OTHER>)", R"(<SCORE_STATE exportFolder="/b"><STEM_LIST/></SCORE_STATE>)" },
        { "the folder ends at the first bar", R"(/a|b|<SCORE_STATE/>)", R"(<SCORE_STATE exportFolder="/a"><STEM_LIST/></SCORE_STATE>)" },
        { "nothing", "", R"(<SCORE_STATE exportFolder=""><STEM_LIST/></SCORE_STATE>)" },
    };
    // The panel shown at once asks for the stem list, which adds an empty one.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // What the last run left: replaced as a whole.
        auto& state = splitwave().getScoreState();
        // If the trigger merged the payload into the old state, this property or stem 9 would show
        // up in the text compared below.
        state.getTree().setProperty ("stale", 1, nullptr);
        state.addStem (SpwScoreState::Stem (9, "Old"));

        trigger (c.payload);
        // The reference was taken before the trigger and still shows the new content: the state
        // object stays and its content is exchanged.
        EXPECT_EQ (singleLine (state.getTree()), c.expected);
        EXPECT_EQ (state.getTree().getType().toString(), "SCORE_STATE");
    }
}

TEST_F (SplitwaveTest, UserTriggerShowsThePanelAtOnceAndAgainWhenTheHostAnswers)
{
    trigger ("/data/Stems|");
    // Nobody has answered yet, so the panel checked below does not depend on the host.
    ASSERT_EQ (callNames(), juce::StringArray { "TSE.connectRequest" });
    EXPECT_TRUE (calls[0].args.isVoid()) << "goes out as null";

    auto* panel = splitwave().getGadget();
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->isVisible());
    EXPECT_TRUE (panel->isAlwaysOnTop());
    EXPECT_EQ (panel->getWidth(), 610);
    EXPECT_EQ (panel->getHeight(), 286);
    EXPECT_TRUE (panel->isShowingHead());
    EXPECT_EQ (panel->getAccentColour(), juce::Colour (0xfffde15a));
    EXPECT_EQ (panel->getShadeColour(), juce::Colour (0xfff69220));
    // Once for the trigger; the answer brings this to two below.
    EXPECT_EQ (placements (panel), 1);

    // The move must be remembered beyond this panel: the second placement and the panel of the
    // next trigger both have to come up at 70, 80.
    panel->setTopLeftPosition (70, 80);
    calls[0].reply (juce::var (true));
    EXPECT_EQ (placements (panel), 2);
    EXPECT_EQ (panel->getPosition(), juce::Point<int> (70, 80)) << "placed where the state says";

    // A second trigger replaces the panel; the first answer then places the new one.
    trigger ("/data/Stems|");
    // The second trigger sends a connect request of its own, so there are two replies to call, and
    // the second one belongs to the panel closed below.
    ASSERT_EQ (calls.size(), 2u);
    auto* second = splitwave().getGadget();
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getPosition(), juce::Point<int> (70, 80));

    // Closed before the answer: nothing is shown.
    second->onClose();
    EXPECT_EQ (splitwave().getGadget(), nullptr);
    calls[1].reply (juce::var (true));
    EXPECT_EQ (splitwave().getGadget(), nullptr);
    // Still the one placement from its trigger, so the late answer did not bring the closed panel
    // back. The pointer is compared, not followed.
    EXPECT_EQ (placements (second), 1);
    // Closing deletes the panel later, from the message loop; running the loop lets that happen
    // before the fixture is taken down.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

TEST_F (SplitwaveTest, OtherMethodsDoNothing)
{
    // Method names must match exactly: another case or a trailing space is enough to be ignored.
    // The state then lacks even its empty stem list, so the payload was not taken over.
    for (const auto* method : { "user_trigger", "USER_TRIGGER ", "STEM_EXPORT", "" })
    {
        SCOPED_TRACE (juce::String ("method '") + method + "'");
        products.processHostMessageStr ("SPW", method, "/data|");
        EXPECT_EQ (splitwave().getGadget(), nullptr);
        EXPECT_TRUE (calls.empty());
        EXPECT_EQ (singleLine (splitwave().getScoreState().getTree()), "<SCORE_STATE/>");
    }
}

TEST_F (SplitwaveTest, TheAddStemReplyAddsANamedStemOrAsksForASelection)
{
    trigger ("/data/Stems|");
    // Drops the connect request, so that calls[0] is the add request in each round below.
    calls.clear();

    const auto object = [] (const char* json)
    { return juce::JSON::parse (json); };
    // An object with no staves brings up the message, and a missing count is treated as 0. With
    // staves but id 0 or no id, nothing happens, and the same goes for replies that aren't
    // objects. Numbers may come as text. Names are cleaned for later use: "Vln. I|Vln. II" becomes
    // "Vln-I_Vln-II", with the dot and space as one dash and the bar as an underscore, and "Ob."
    // loses its dot at the end.
    const struct
    {
        const char* name;
        juce::var reply;
        juce::String stemsAfter;
        bool message;
    } cases[] {
        { "staves selected", object (R"({"stemId":3,"name":"Vln. I|Vln. II","staffCount":2})"), R"(<STEM id="3" name="Vln-I_Vln-II"/>)", false },
        { "no staff", object (R"({"stemId":4,"name":"Fl","staffCount":0})"), "", true },
        { "staff count absent", object (R"({"stemId":4,"name":"Fl"})"), "", true },
        { "id 0", object (R"({"stemId":0,"name":"Fl","staffCount":1})"), "", false },
        { "id absent", object (R"({"name":"Fl","staffCount":1})"), "", false },
        { "texts for numbers", object (R"({"stemId":"5","name":"Ob.","staffCount":"1"})"), R"(<STEM id="5" name="Ob"/>)", false },
        { "not an object", juce::var ("staffCount"), "", false },
        { "an array", object ("[1,2]"), "", false },
        { "nothing", juce::var(), "", false },
    };
    // A request uses up an id even when no stem comes of it, so the nine cases ask for 1 to 9. The
    // stem that is added takes the id in the reply: the first case asks for 1 and gets stem 3.
    auto expectedId = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Removes the stems but not the list's own attributes, so the id counter runs on from case
        // to case.
        splitwave().getScoreState().getStemList().removeAllChildren (nullptr);
        splitwave().addStemFromSelection();
        ASSERT_EQ (calls.size(), 1u);
        EXPECT_EQ (calls[0].pluginName, "TSL_Splitwave");
        EXPECT_EQ (calls[0].methodName, "addStemFromSelection");
        EXPECT_EQ (juce::JSON::toString (calls[0].args, true), "{\"newStemId\": " + juce::String (expectedId++) + "}");

        calls[0].reply (c.reply);
        calls.clear();

        juce::String stems;
        for (const auto& stem : splitwave().getScoreState().getStemList())
            stems << singleLine (stem);
        EXPECT_EQ (stems, c.stemsAfter);

        if (c.message)
        {
            // The message is shown from the message loop and not inside the reply, hence the wait.
            ASSERT_TRUE (pumpUntil ([]
                                    { return findAlert() != nullptr; }));
            EXPECT_TRUE (findAlert()->getDescription().endsWith (". Please select one or more staves from the score first."))
                << findAlert()->getDescription();
            // An alert left open would be found by the next case, which may expect none.
            closeAlerts();
        }
        else
        {
            // Gives a message that should not come a short time to appear; without this the check
            // below could pass too early.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            EXPECT_EQ (findAlert(), nullptr);
        }
    }
}

TEST_F (SplitwaveTest, AStemStaysUntilTheHostConfirmsItsRemoval)
{
    triggerWithTwoStems();
    calls.clear();

    splitwave().removeStem (2);
    ASSERT_EQ (callNames(), juce::StringArray { "TSL_Splitwave.removeStem" });
    EXPECT_EQ (juce::JSON::toString (calls[0].args, true), "{\"stemId\": 2}");
    EXPECT_TRUE (splitwave().getScoreState().findStem (2).has_value());

    // None of these names a stem in the list: null, a bare text, an array, an unknown id and an
    // object without an id. The request asked for stem 2, but that alone must not remove it, as
    // the id is taken from the reply.
    for (const auto* reply : { "null", "\"2\"", "[2]", R"({"stemId":7})", R"({})" })
    {
        SCOPED_TRACE (reply);
        calls[0].reply (juce::JSON::parse (reply));
        EXPECT_EQ (splitwave().getScoreState().getStemList().getNumChildren(), 2);
    }

    calls[0].reply (juce::JSON::parse (R"({"stemId":2})"));
    EXPECT_FALSE (splitwave().getScoreState().findStem (2).has_value());
    EXPECT_TRUE (splitwave().getScoreState().findStem (1).has_value());
    // Removing the highest stem does not lower the counter. The next one will be 3, so an id isn't
    // used twice within a score.
    EXPECT_EQ (static_cast<int> (splitwave().getScoreState().getStemList()["stemIdAutoIncr"]), 2);
}

TEST_F (SplitwaveTest, TheRequestsReachSibeliusConnectWithTheirExactTexts)
{
    // Uses a real socket in place of the recorder, to check the message text as the other side
    // receives it, including message ids, key order and the way numbers are written.
    hostsim::SibeliusConnectServer server;
    tsl::test::MemoryTokenStore tokens;
    tsl::test::CollectedAlerts alerts;
    comm::WebSocketManager manager (tokens, alerts, "127.0.0.1", juce::String (server.getPort()));
    // Replaces the recorder from the fixture, so the list of recorded calls stays empty in this
    // test and the server's own list is used instead.
    link->setPluginInvoker (std::make_unique<tsl::test::WebSocketInvoker> (manager));

    server.setReply ("TSE", "connectRequest", { "true" });
    // The answer depends on the id asked for: the first request, with id 1, is told that no staff
    // is selected, and the next one, with id 2, gets stem 3.
    server.setHandler ("TSL_Splitwave", "addStemFromSelection", [] (const hostsim::ReceivedCall& call)
                       {
                           if (call.argsJson == R"({"newStemId":1})")
                               return hostsim::ScriptedReply { R"({"stemId":1,"name":"","staffCount":0})" };
                           return hostsim::ScriptedReply { R"({"stemId":3,"name":"Vln. I|Vln. II","staffCount":2})" }; });
    server.setReply ("TSL_Splitwave", "removeStem", { R"({"stemId":3})", 300 });
    server.setReply ("TSL_Splitwave", "exportStems", { "true" });

    // Rebuilds each call as an array of message id, plugin, method and arguments. The id and the
    // arguments are used as the raw JSON that arrived, since parsing them first would hide
    // differences in form.
    const auto wireCalls = [&server]
    {
        juce::StringArray texts;
        for (const auto& call : server.getCalls())
            texts.add (juce::String ("[") + call.msgIdJson + "," + quoted (juce::String (call.pluginName)) + "," + quoted (juce::String (call.methodName)) + "," + call.argsJson + "]");
        return texts;
    };
    // Waits for at least this many calls, so an extra one doesn't turn into a timeout here; the
    // comparison of the whole list at the end catches it.
    const auto waitForCalls = [&] (int count)
    {
        return pumpUntil ([&]
                          { return wireCalls().size() >= count; });
    };

    trigger ("/data/Stems|");
    ASSERT_TRUE (waitForCalls (1));
    auto* panel = splitwave().getGadget();
    ASSERT_NE (panel, nullptr);
    // The trigger placed the panel once by itself, so the second placement shows that the server's
    // answer made its way back.
    ASSERT_TRUE (pumpUntil ([&]
                            { return placements (panel) == 2; }))
        << "the answer places the panel again";

    // No staff selected: a message, no stem, and the next request carries the next id.
    splitwave().addStemFromSelection();
    ASSERT_TRUE (pumpUntil ([]
                            { return findAlert() != nullptr; }));
    closeAlerts();
    EXPECT_EQ (splitwave().getScoreState().getStemList().getNumChildren(), 0);

    splitwave().addStemFromSelection();
    ASSERT_TRUE (pumpUntil ([&]
                            { return splitwave().getScoreState().findStem (3).has_value(); }));
    EXPECT_EQ (splitwave().getScoreState().findStem (3)->getName(), "Vln-I_Vln-II");

    splitwave().removeStem (3);
    ASSERT_TRUE (waitForCalls (4));
    EXPECT_TRUE (splitwave().getScoreState().findStem (3).has_value()) << "until the answer comes";
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! splitwave().getScoreState().findStem (3).has_value(); }));

    // Stems to export: ticked, explicitly unticked, and never ticked nor unticked.
    auto& state = splitwave().getScoreState();
    state.addStem (SpwScoreState::Stem (1, "Fl"));
    // findStem hands out a Stem that shares its tree with the list, so a change made through this
    // temporary reaches the list. Otherwise stem 2, unticked below, would turn up in the export.
    state.findStem (1)->setSelected (true);
    state.addStem (SpwScoreState::Stem (2, "Ob"));
    state.findStem (2)->setSelected (false);
    // Has no selected attribute at all, which counts as ticked: the first export lists stems 1 and
    // 3.
    state.addStem (SpwScoreState::Stem (3, "Vc"));
    splitwave().exportStems();
    // The first export must have built its arguments already. Emptying the list right after it
    // must not change that request, and the expected text of call 5 still has both stems.
    state.getStemList().removeAllChildren (nullptr);
    splitwave().getOptions().setAudioFormat ("Aiff");
    splitwave().getOptions().setSampleRate ("48khz");
    splitwave().exportStems();
    ASSERT_TRUE (waitForCalls (6));
    // Leaves time for a call too many to arrive before the lists are compared.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // Message ids count up by one across both plugins, a call without arguments sends null, and
    // options that were not set go out as "Default". An empty stem list is still sent, as an empty
    // array.
    const juce::StringArray expected {
        R"([1,"TSE","connectRequest",null])",
        R"([2,"TSL_Splitwave","addStemFromSelection",{"newStemId":1}])",
        R"([3,"TSL_Splitwave","addStemFromSelection",{"newStemId":2}])",
        R"([4,"TSL_Splitwave","removeStem",{"stemId":3}])",
        R"([5,"TSL_Splitwave","exportStems",{"exportFolder":"/data/Stems","stemList":[{"id":1,"name":"Fl"},{"id":3,"name":"Vc"}],"sampleRate":"Default","bitDepth":"Default","bitRate":"Default","audioFormat":"Default"}])",
        R"([6,"TSL_Splitwave","exportStems",{"exportFolder":"/data/Stems","stemList":[],"sampleRate":"48khz","bitDepth":"Default","bitRate":"Default","audioFormat":"Aiff"}])",
    };
    EXPECT_EQ (wireCalls(), expected);
    EXPECT_TRUE (alerts.shown.isEmpty());
    EXPECT_EQ (state.getStemList().getNumChildren(), 0) << "an export changes no stem";

    // The server and the manager are local to this test and are gone before the fixture's
    // destructor runs, so the application is taken down here while they still exist.
    application.reset();
}

TEST_F (SplitwaveTest, StatusMessagesMoveTheStemsStatus)
{
    triggerWithTwoStems();
    // An id may be a number or a text that starts with one: 1.0 is stem 1, and " +2x" is read as 2
    // with the rest dropped. A status must match to the letter, so "exported" and "Processing "
    // have no effect. Each case starts at Idle, so for "Failed" and "Cued" the table shows where
    // the stem ends up, not whether the message was ignored.
    const struct
    {
        const char* payload;
        Status stem1, stem2;
    } cases[] {
        { R"({"stemId":"2","status":"Processing","file":""})", Status::Idle, Status::Processing },
        { R"({"stemId":2,"status":"Exported","file":""})", Status::Idle, Status::Exported },
        { R"({"stemId":1.0,"status":"Processing"})", Status::Processing, Status::Idle },
        { R"({"stemId":" +2x","status":"Processing"})", Status::Idle, Status::Processing },
        { R"({"stemId":"2","status":"Failed","file":""})", Status::Idle, Status::Idle },
        { R"({"stemId":"2","status":"Cued","file":""})", Status::Idle, Status::Idle },
        { R"({"stemId":"2","status":"exported","file":""})", Status::Idle, Status::Idle },
        { R"({"stemId":"2","status":"Processing ","file":""})", Status::Idle, Status::Idle },
        { R"({"stemId":"abc","status":"Processing"})", Status::Idle, Status::Idle },
        { R"({"stemId":9,"status":"Exported"})", Status::Idle, Status::Idle },
        { R"({"status":"Exported"})", Status::Idle, Status::Idle },
        { R"({"stemId":2,"status":"Exported")", Status::Idle, Status::Idle },
        { R"(["2","Exported"])", Status::Idle, Status::Idle },
        { "", Status::Idle, Status::Idle },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.payload);
        // A stem without this attribute reads as Idle, so removing it undoes the case before.
        for (const auto id : { 1, 2 })
            splitwave().getScoreState().findStem (id)->getTree().removeProperty ("exportStatus", nullptr);
        openedInDesktop.clear();

        sendStatus (c.payload);
        EXPECT_EQ (statusOf (1), c.stem1);
        EXPECT_EQ (statusOf (2), c.stem2);
        EXPECT_EQ (splitwave().getScoreState().getStemList().getNumChildren(), 2);
        // Opening the folder is tied to a known stem becoming Exported; a status message for the
        // unknown stem 9 opens nothing.
        const auto exported = c.stem1 == Status::Exported || c.stem2 == Status::Exported;
        EXPECT_EQ (openedInDesktop, exported ? juce::StringArray { exportFolder.getFullPathName() } : juce::StringArray {});
    }

    // No folder to show: the status moves all the same.
    splitwave().getScoreState().setExportFolder (exportFolder.getChildFile ("missing").getFullPathName());
    openedInDesktop.clear();
    sendStatus (R"({"stemId":1,"status":"Exported","file":""})");
    EXPECT_EQ (statusOf (1), Status::Exported);
    EXPECT_TRUE (openedInDesktop.isEmpty());
}

TEST_F (SplitwaveTest, AnExportedWavIsRewrittenAsAiffOffTheMessageThread)
{
    triggerWithTwoStems();
    splitwave().getOptions().setAudioFormat ("Aiff");
    const auto wav = exportFolder.getChildFile ("Vln.wav");
    const auto aiff = exportFolder.getChildFile ("Vln.aiff");
    // One second of stereo: 44100 frames at 44100 Hz with 16 bits. The same four figures are
    // expected of the AIFF file below.
    ASSERT_TRUE (tsl::test::writeToneFile (wav, 44100.0, 2, 16, 44100));
    // The target name is already taken, so the rewrite has to replace a file and not just create
    // one.
    ASSERT_TRUE (aiff.replaceWithText ("an older file of that name"));
    juce::AudioBuffer<float> before;
    // Read now, because the source is deleted once the rewrite has succeeded.
    tsl::test::readAudioFile (wav, &before);

    sendStatus (R"({"stemId":2,"status":"Exported","file":)" + quoted (wav.getFullPathName()) + "}");
    // This and the next check come before the wait on purpose: the status and the opened folder
    // must not be held up by the conversion.
    EXPECT_EQ (statusOf (2), Status::Exported) << "at once";
    EXPECT_EQ (openedInDesktop, juce::StringArray { exportFolder.getFullPathName() });

    ASSERT_TRUE (splitwave().waitForFileConversions (10000));
    juce::AudioBuffer<float> after;
    const auto shape = tsl::test::readAudioFile (aiff, &after);
    EXPECT_EQ (shape.formatName, "AIFF file");
    EXPECT_EQ (shape.sampleRate, 44100.0);
    EXPECT_EQ (shape.channels, 2u);
    EXPECT_EQ (shape.bits, 16u);
    EXPECT_EQ (shape.frames, 44100);
    // Has to stop the test on failure, since the loop below uses the first buffer's length to
    // index the second.
    ASSERT_EQ (after.getNumSamples(), before.getNumSamples());
    // Both files hold 16-bit samples, so the values must be equal and not merely close. Every 97th
    // frame is compared, 455 in each channel, which keeps the loop short.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < before.getNumSamples(); i += 97)
            ASSERT_EQ (after.getSample (channel, i), before.getSample (channel, i)) << channel << ", " << i;
    EXPECT_FALSE (wav.exists());
    // The listing includes hidden files, so one entry means that the target is there and that
    // neither the source nor a temporary file is.
    EXPECT_EQ (listFiles (exportFolder).size(), 1u) << "no temporary file left";
    EXPECT_EQ (openedInDesktop.size(), 1);
}

TEST_F (SplitwaveTest, OnlyTheChosenFormatsRewriteAndOnlyIntoAnotherExtension)
{
    triggerWithTwoStems();
    // "Wav" and "Aiff", spelled exactly so, cause a rewrite; "Mp3", "Default", "aiff" and a
    // missing option leave the file alone. The extension is compared without regard to case, so
    // Vln.AIFF counts as AIFF already, while .aif is a different extension and becomes .aiff. A
    // file in a subfolder is rewritten next to its source.
    const struct
    {
        const char* audioFormat;
        const char* source;
        const char* expectedFile;
    } cases[] {
        { "Wav", "Vln.wav", "Vln.wav" },
        { "Mp3", "Vln.wav", "Vln.wav" },
        { "Default", "Vln.wav", "Vln.wav" },
        { nullptr, "Vln.wav", "Vln.wav" },
        { "aiff", "Vln.wav", "Vln.wav" },
        { "Aiff", "Vln.AIFF", "Vln.AIFF" },
        { "Wav", "Vln.aiff", "Vln.wav" },
        { "Aiff", "Vln.aif", "Vln.aiff" },
        { "Aiff", "Sub/Vln.wav", "Sub/Vln.aiff" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.audioFormat == nullptr ? "absent" : c.audioFormat) + " " + c.source);
        // The file of the last case would otherwise be counted below. Creating the parent
        // directory then brings back the export folder, along with Sub where the case needs it.
        exportFolder.deleteRecursively();
        const auto source = exportFolder.getChildFile (c.source);
        ASSERT_TRUE (source.getParentDirectory().createDirectory());
        ASSERT_TRUE (tsl::test::writeToneFile (source, 48000.0, 1, 24, 4800));
        if (c.audioFormat == nullptr)
            splitwave().getOptions().getTree().removeProperty ("audioFormat", nullptr);
        else
            splitwave().getOptions().setAudioFormat (c.audioFormat);

        sendStatus (R"({"stemId":2,"status":"Exported","file":)" + quoted (source.getFullPathName()) + "}");
        // Also succeeds when there was nothing to convert, so the cases without a rewrite need no
        // path of their own.
        ASSERT_TRUE (splitwave().waitForFileConversions (10000));

        const auto files = listFiles (exportFolder);
        ASSERT_EQ (files.count (c.expectedFile), 1u);
        // The listing has an entry for folders as well: Sub and Sub/Vln.aiff make two.
        EXPECT_EQ (files.size(), juce::String (c.source).contains ("/") ? 2u : 1u);
        const auto shape = tsl::test::readAudioFile (exportFolder.getChildFile (c.expectedFile));
        EXPECT_EQ (shape.frames, 4800);
        EXPECT_EQ (shape.bits, 24u);
        EXPECT_EQ (shape.sampleRate, 48000.0);
    }
}

TEST_F (SplitwaveTest, FilesOutsideTheRulesAreNeverTouched)
{
    triggerWithTwoStems();
    splitwave().getOptions().setAudioFormat ("Aiff");
    const auto outside = tree.getRoot().getChildFile ("Outside.wav");
    ASSERT_TRUE (tsl::test::writeToneFile (outside, 44100.0, 2, 16, 1000));
    ASSERT_TRUE (tsl::test::writeToneFile (exportFolder.getChildFile ("Vln.wav"), 44100.0, 2, 16, 1000));
    ASSERT_TRUE (tsl::test::writeToneFile (exportFolder.getChildFile ("Cut.wav"), 44100.0, 2, 16, 44100));
    {
        juce::MemoryBlock whole;
        exportFolder.getChildFile ("Cut.wav").loadFileAsData (whole);
        // Half of the bytes are gone while the header still announces all 44100 frames, so the
        // file opens as audio but can't be read to its end.
        exportFolder.getChildFile ("Cut.wav").replaceWithData (whole.getData(), whole.getSize() / 2);
    }
    ASSERT_TRUE (exportFolder.getChildFile ("Notes.wav").replaceWithText ("RIFF, but not audio"));
    ASSERT_TRUE (exportFolder.getChildFile ("Folder.wav").createDirectory());
    ASSERT_TRUE (outside.createSymbolicLink (exportFolder.getChildFile ("Link.wav"), true));
    // A pipe that nobody writes to blocks whoever opens it for reading, so a rewrite that tried
    // would still be busy when the wait below runs out.
    ASSERT_EQ (::mkfifo (exportFolder.getChildFile ("Pipe.wav").getFullPathName().toRawUTF8(), 0600), 0);
    // Taken once before the loop, so whatever one case changes also fails the cases after it.
    const auto folderBefore = listFiles (exportFolder);
    const auto outsideBefore = contentHash (outside);

    // Joins the path as plain text, because getChildFile would resolve "../Outside.wav" before the
    // product gets to see it.
    const auto path = [this] (const char* name)
    { return quoted (exportFolder.getFullPathName() + "/" + name); };
    // Status and file are judged separately: a file that is refused still leaves stem 2 Exported.
    // The cases from the unknown stem on name Vln.wav, a good file inside the folder, so there it
    // is the id, the status or the broken JSON that prevents the rewrite.
    const struct
    {
        const char* name;
        juce::String payload;
        Status stem2;
    } cases[] {
        { "a truncated WAV", R"({"stemId":2,"status":"Exported","file":)" + path ("Cut.wav") + "}", Status::Exported },
        { "not audio", R"({"stemId":2,"status":"Exported","file":)" + path ("Notes.wav") + "}", Status::Exported },
        { "a folder", R"({"stemId":2,"status":"Exported","file":)" + path ("Folder.wav") + "}", Status::Exported },
        { "missing", R"({"stemId":2,"status":"Exported","file":)" + path ("Gone.wav") + "}", Status::Exported },
        { "a pipe", R"({"stemId":2,"status":"Exported","file":)" + path ("Pipe.wav") + "}", Status::Exported },
        { "outside the folder", R"({"stemId":2,"status":"Exported","file":)" + quoted (outside.getFullPathName()) + "}", Status::Exported },
        { "out through ..", R"({"stemId":2,"status":"Exported","file":)" + path ("../Outside.wav") + "}", Status::Exported },
        { "out through a link", R"({"stemId":2,"status":"Exported","file":)" + path ("Link.wav") + "}", Status::Exported },
        { "a relative path", R"({"stemId":2,"status":"Exported","file":"Stems/Vln.wav"})", Status::Exported },
        { "a Windows path", R"({"stemId":2,"status":"Exported","file":"D:\\Out\\Vln.wav"})", Status::Exported },
        { "an unknown stem", R"({"stemId":9,"status":"Exported","file":)" + path ("Vln.wav") + "}", Status::Idle },
        { "an id that is not a number", R"({"stemId":"abc","status":"Exported","file":)" + path ("Vln.wav") + "}", Status::Idle },
        { "still processing", R"({"stemId":2,"status":"Processing","file":)" + path ("Vln.wav") + "}", Status::Processing },
        { "failed", R"({"stemId":2,"status":"Failed","file":)" + path ("Vln.wav") + "}", Status::Idle },
        { "cued", R"({"stemId":2,"status":"Cued","file":)" + path ("Vln.wav") + "}", Status::Idle },
        { "lower case", R"({"stemId":2,"status":"exported","file":)" + path ("Vln.wav") + "}", Status::Idle },
        { "not JSON", "{\"stemId\":2,\"status\":\"Exported\",\"file\":" + path ("Vln.wav"), Status::Idle },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        splitwave().getScoreState().findStem (2)->getTree().removeProperty ("exportStatus", nullptr);

        sendStatus (c.payload);
        ASSERT_TRUE (splitwave().waitForFileConversions (10000));
        EXPECT_EQ (statusOf (2), c.stem2);
        EXPECT_EQ (statusOf (1), Status::Idle);
        EXPECT_EQ (listFiles (exportFolder), folderBefore);
        EXPECT_EQ (contentHash (outside), outsideBefore);
        // A rewrite writes next to its source, so this is where one that got out of the export
        // folder would leave its result.
        EXPECT_FALSE (tree.getRoot().getChildFile ("Outside.aiff").exists());
    }

    // The export folder moved elsewhere: the old one is outside now.
    splitwave().getScoreState().setExportFolder (tree.getRoot().getChildFile ("Elsewhere").getFullPathName());
    // Vln.wav is a file that could be rewritten and the status is valid, which leaves the changed
    // export folder as the reason to refuse it.
    sendStatus (R"({"stemId":2,"status":"Exported","file":)" + path ("Vln.wav") + "}");
    ASSERT_TRUE (splitwave().waitForFileConversions (10000));
    EXPECT_EQ (listFiles (exportFolder), folderBefore);
}

TEST_F (SplitwaveTest, ClosingSavesTheOptionsAndStoresTheScoreStateInTheScore)
{
    trigger (R"(/data/Stems|<SCORE_STATE><STEM_LIST stemIdAutoIncr="2"/></SCORE_STATE>)");
    splitwave().getOptions().setAudioFormat ("Aiff");
    splitwave().addStemFromSelection();
    // The trigger's connect request is calls[0] and the add request is calls[1].
    ASSERT_EQ (calls.size(), 2u);
    calls[1].reply (juce::JSON::parse (R"({"stemId":3,"name":"Vln. I|Vln. II","staffCount":2})"));

    // Becomes null when the panel is deleted, so the test can follow the panel after the product
    // has let go of it.
    juce::Component::SafePointer<SpwGadget> panel (splitwave().getGadget());
    ASSERT_NE (panel, nullptr);
    const auto stateFile = tree.getProgramFolder().getChildFile ("temp/Splitwave/Splitwave.xml");
    // Setting an option does not write the file; closing the panel does.
    EXPECT_FALSE (stateFile.exists());

    panel->onClose();
    EXPECT_FALSE (panel->isVisible()) << "hidden at once";
    EXPECT_EQ (splitwave().getGadget(), nullptr);

    const auto saved = juce::parseXML (stateFile);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getTagName(), "SPW_STATE");
    EXPECT_EQ (saved->getStringAttribute ("audioFormat"), "Aiff");

    juce::StringArray outbox;
    outbox.addLines (comm::getGuestOutboxFile().loadFileAsString());
    outbox.removeEmptyStrings();
    // The outbox holds one message per line, so the XML inside the message must not contain a line
    // break.
    ASSERT_EQ (outbox.size(), 1);
    const auto line = outbox[0];
    const auto text = line.fromFirstOccurrenceOf (":", false, false);
    EXPECT_TRUE (line.startsWith ("G"));
    EXPECT_TRUE (line.substring (1).upToFirstOccurrenceOf (":", false, false).containsOnly ("0123456789"));
    // The XML header is followed by a space where a line break would normally be. The stem and the
    // counter, now 3, come from the reply handled above.
    EXPECT_EQ (text, R"(TSE.StoreScoreState|Splitwave|<?xml version="1.0" encoding="UTF-8"?> <SCORE_STATE exportFolder="/data/Stems"><STEM_LIST stemIdAutoIncr="3"><STEM id="3" name="Vln-I_Vln-II"/></STEM_LIST></SCORE_STATE>)");

    // What the score stores must parse back into the same tree, as it is the payload of a later
    // run.
    const auto stored = juce::parseXML (text.fromFirstOccurrenceOf ("Splitwave|", false, false));
    ASSERT_NE (stored, nullptr);
    EXPECT_TRUE (juce::ValueTree::fromXml (*stored).isEquivalentTo (splitwave().getScoreState().getTree()));

    // onClose belongs to the panel, so the panel can't be deleted while that call is still
    // running; deletion is left to the message loop, which has to be pumped for it.
    ASSERT_TRUE (pumpUntil ([&]
                            { return panel == nullptr; }))
        << "deleted after the click";

    // The next run reads the options back.
    products.processHostMessageStr ("SPW", "USER_TRIGGER", text.fromFirstOccurrenceOf ("Splitwave|", false, false));
    // The stored text went back without a folder and a bar in front, so it is read as the state as
    // a whole. This works because the cleaned name has no bar: with "Vln. I|Vln. II" the text
    // would have been split inside the name.
    EXPECT_EQ (splitwave().getScoreState().findStem (3)->getName(), "Vln-I_Vln-II");
}

TEST_F (SplitwaveTest, TheOptionsAreSavedWhenTheProductGoesAndReadWhenItComes)
{
    const auto stateFile = tree.getProgramFolder().getChildFile ("temp/Splitwave/Splitwave.xml");
    {
        // Created directly and not through the product manager, so that the end of the scope
        // decides when it is destroyed and its options are saved. The panel is still open at that
        // point, so the file does not come from closing it.
        Splitwave product;
        EXPECT_EQ (product.getOptions().getAudioFormat(), "Default");
        product.processHostMessageStr ("USER_TRIGGER", "/data|");
        product.getOptions().setBitDepth ("24bit");
        product.getOptions().setAudioFormat ("Wav");
    }
    const auto saved = juce::parseXML (stateFile);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("bitDepth"), "24bit");

    Splitwave again;
    EXPECT_EQ (again.getOptions().getBitDepth(), "24bit");
    EXPECT_EQ (again.getOptions().getAudioFormat(), "Wav");
    // Was not set before saving, so it reads as the default next to the two values that were
    // restored.
    EXPECT_EQ (again.getOptions().getSampleRate(), "Default");

    // A file cut off in the middle of an attribute must not stop the product from starting; it
    // falls back to the defaults.
    ASSERT_TRUE (stateFile.replaceWithText ("<SPW_STATE audioFormat="));
    Splitwave damaged;
    EXPECT_EQ (damaged.getOptions().getAudioFormat(), "Default");
}

// Where the rewrite is when the product goes depends on the machine, so the test does not ask how
// far it got: either file may be left, but it has to be the only one and has to be complete.
TEST_F (SplitwaveTest, QuittingDuringARewriteLeavesEitherTheSourceOrTheWholeTarget)
{
    const auto wav = exportFolder.getChildFile ("Long.wav");
    const auto aiff = exportFolder.getChildFile ("Long.aiff");
    // Two minutes of stereo in 24 bits are 5,760,000 frames of 6 bytes, about 34.5 MB, to make it
    // likely that the rewrite is still running when the product is destroyed.
    ASSERT_TRUE (tsl::test::writeToneFile (wav, 48000.0, 2, 24, 48000 * 120));
    {
        Splitwave product;
        product.processHostMessageStr ("USER_TRIGGER", exportFolder.getFullPathName() + R"(|<SCORE_STATE><STEM_LIST><STEM id="1" name="Long"/></STEM_LIST></SCORE_STATE>)");
        product.getOptions().setAudioFormat ("Aiff");
        product.processHostMessageStr ("STEM_EXPORT_STATUS", R"({"stemId":1,"status":"Exported","file":)" + quoted (wav.getFullPathName()) + "}");
        // Gives the rewrite a moment to start, so that it is interrupted in the middle and not
        // before it has begun.
        juce::Thread::sleep (30);
    }
    // Looked at after the scope has ended: by then the destructor must have finished or abandoned
    // the rewrite and removed its temporary file. Audio this large is listed without a hash, and
    // its length is checked below.
    const auto files = listFiles (exportFolder);
    ASSERT_EQ (files.size(), 1u) << "no temporary file left";
    if (wav.exists())
        EXPECT_EQ (tsl::test::readAudioFile (wav).frames, 48000 * 120);
    else
        EXPECT_EQ (tsl::test::readAudioFile (aiff).frames, 48000 * 120);
}

TEST (SplitwaveRewrite, ReportsWhatItDid)
{
    // createTempFile gives an unused path and creates nothing there, so the name can serve for a
    // folder.
    const auto folder = juce::File::createTempFile ("spw-rewrite");
    ASSERT_TRUE (folder.createDirectory());
    const auto wav = folder.getChildFile ("a.wav");
    ASSERT_TRUE (tsl::test::writeToneFile (wav, 22050.0, 3, 8, 0));

    // The same extension, or an empty one, means there is nothing to do, and the source stays in
    // place for the calls below.
    EXPECT_EQ (spw::rewriteAudioFile (wav, ".wav"), spw::RewriteResult::notNeeded);
    EXPECT_EQ (spw::rewriteAudioFile (wav, ""), spw::RewriteResult::notNeeded);
    EXPECT_EQ (spw::rewriteAudioFile (wav, ".aiff"), spw::RewriteResult::rewritten) << "an empty file is still audio";
    EXPECT_EQ (tsl::test::readAudioFile (folder.getChildFile ("a.aiff")).channels, 3u);
    // The successful rewrite above removed a.wav, so the same call now has no source to read.
    EXPECT_EQ (spw::rewriteAudioFile (wav, ".aiff"), spw::RewriteResult::failed) << "gone";

    // Set before the call, so the rewrite finds itself cancelled from the start. The earlier calls
    // leave this argument out and can't be cancelled.
    const std::atomic<bool> cancelled { true };
    ASSERT_TRUE (tsl::test::writeToneFile (wav, 44100.0, 1, 16, 100));
    EXPECT_EQ (spw::rewriteAudioFile (wav, ".aiff", &cancelled), spw::RewriteResult::cancelled);
    EXPECT_EQ (tsl::test::readAudioFile (wav).frames, 100);
    // The target of the first rewrite had no frames and the new source has 100, so a length of 0
    // shows that the cancelled run did not replace it.
    EXPECT_EQ (tsl::test::readAudioFile (folder.getChildFile ("a.aiff")).frames, 0) << "the older target stays";
    folder.deleteRecursively();
}
