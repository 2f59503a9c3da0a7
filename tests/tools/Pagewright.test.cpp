/*
 * Tests the Pagewright product, which asks the host for a score's pages, turns them into a layout
 * script the user can edit, and sends the parsed script or single page changes back. In most tests
 * a recording invoker stores the calls and the test plays the host by running a call's reply
 * handler, so an answer comes exactly when the test wants it. The trigger sends init, and the
 * panel opens when that call is answered. Widgets for single pages are tested alone with a sender
 * that writes down requests, and a last test repeats the main path through a simulated Sibelius
 * Connect server.
 */
#include "products/gadget/GadgetTestSupport.h"
#include "support/FakeApplication.h"

#include "comm/Comm.h"
#include "comm/JsonWriter.h"
#include "comm/MailboxFiles.h"
#include "comm/WebSocketManager.h"
#include "gui/Fonts.h"
#include "hostsim/SibeliusConnectServer.h"
#include "products/ProductMgr.h"
#include "support/TempProgramTree.h"
#include "tools/pagewright/Pagewright.h"
#include "tools/pagewright/PgwLayoutScript.h"

#include "support/SibeliusConnectFakes.h"

#include <gtest/gtest.h>

using tsl::test::pumpUntil;

namespace
{
using tsl::test::RecordedCall;
using tsl::test::RecordingInvoker;

// Uses the program's own JSON writer, so the texts compared are compact, with no spaces after
// commas and colons.
std::string wireText (const juce::var& value)
{
    std::string text;
    comm::appendJson (text, value);
    return text;
}

// Two pages of eight bars: bars 1 to 8 in two systems and bars 9 to 16 in three.
const char* const twoPagesReply = R"({"pageCount":2,"pageList":[{"index":0,"firstBar":1,"barCount":8,"systemCount":2},{"index":1,"firstBar":9,"barCount":8,"systemCount":3}]})";
// What the script "8a2 - 16a3" must parse to. Each page starts one bar after the previous page
// ends, and its bars are spread over its systems: bars 1 to 8 split into 4 and 4, bars 9 to 16
// into 3, 2 and 3.
const std::string twoPagesScript = R"({"pageList":[{"index":0,"firstBar":1,"lastBar":8,"systemCount":2,"systemList":[{"firstBar":1,"lastBar":4},{"firstBar":5,"lastBar":8}]},)"
                                   R"({"index":1,"firstBar":9,"lastBar":16,"systemCount":3,"systemList":[{"firstBar":9,"lastBar":11},{"firstBar":12,"lastBar":13},{"firstBar":14,"lastBar":16}]}]})";
// Pages are numbered from 1 in this message, though their index counts from 0.
const juce::String badPageError = "Could not recognize syntax of page 2: '12b3'. Remember to use [Last bar]a[SystemCount]";

juce::String singleLine (const juce::ValueTree& tree)
{
    return tree.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// Calls the key handler directly, so the editor needs no keyboard focus.
void pressReturn (PgwLayoutScriptEditor& editor, bool shift)
{
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, shift ? juce::ModifierKeys::shiftModifier : 0, 0));
}

class PagewrightTest : public tsl::test::GadgetTest
{
protected:
    // Builds from the inside out. The link needs the products, the recording invoker must be in
    // place before anything is sent, and the application comes last because it is given a pointer
    // to the link.
    PagewrightTest()
    {
        tsl::test::ignoreXErrors();
        comm::getMailboxFolder().createDirectory();
        link = std::make_unique<comm::Comm> (juce::ValueTree ("APP_STATE"), products);
        link->setPluginInvoker (std::make_unique<RecordingInvoker> (calls));
        application = tsl::test::FakeApplication::create (link.get());
    }

    // Takes the application down first because it was handed the raw link pointer. The link
    // follows while the products it refers to still exist.
    ~PagewrightTest() override
    {
        application.reset();
        link.reset();
    }

    Pagewright& pagewright()
    {
        auto* product = dynamic_cast<Pagewright*> (products.getProduct ("PGW"));
        EXPECT_NE (product, nullptr);
        return *product;
    }

    // The user starts the tool and the host answers init with the reply.
    PgwGadget* openWith (const char* reply)
    {
        const auto before = calls.size();
        products.processHostMessageStr ("PGW", "USER_TRIGGER", "");
        EXPECT_EQ (calls.size(), before + 1);
        // Without a new call, calls.back() would be missing or belong to an earlier request, and
        // the reply would reach the wrong handler.
        if (calls.size() != before + 1)
            return nullptr;
        // Running the handler is what opens the panel, so the gadget is read after it and not
        // before.
        calls.back().reply (juce::JSON::parse (reply));
        return pagewright().getGadget();
    }

    // "<method> <argument as sent>" for every call since the index, with "(reply)" when a
    // reply is awaited.
    juce::StringArray callsSince (size_t first) const
    {
        // Marking calls that carry a reply handler lets one text comparison check both the
        // arguments and whether an answer is awaited.
        juce::StringArray texts;
        for (auto i = first; i < calls.size(); ++i)
            texts.add (calls[i].pluginName + "." + calls[i].methodName + " " + wireText (calls[i].args)
                       + (calls[i].reply ? " (reply)" : ""));
        return texts;
    }

    tsl::test::TempProgramTree tree;
    products::ProductMgr products;
    std::vector<RecordedCall> calls;
    std::unique_ptr<comm::Comm> link;
    std::unique_ptr<tsl::test::FakeApplication> application;
};

// Takes the product's place behind a page widget and notes each request as plain text, so a widget
// can be tested without a host or a link.
struct SentCalls final : IPgwActionSender
{
    void applyLayoutScript (juce::String script) override { sent.add ("applyLayoutScript " + script); }
    void setPageFirstBar (int pageIndex, int newFirstBar) override
    {
        sent.add ("setPageFirstBar " + juce::String (pageIndex) + " " + juce::String (newFirstBar));
    }
    void setPageBarCount (int pageIndex, int newBarCount) override
    {
        sent.add ("setPageBarCount " + juce::String (pageIndex) + " " + juce::String (newBarCount));
    }
    juce::StringArray sent;
};

// count pages of 8 bars with 2 systems each.
juce::var pagesReply (int count)
{
    juce::Array<juce::var> pages;
    for (auto i = 0; i < count; ++i)
    {
        auto* page = new juce::DynamicObject();
        page->setProperty ("index", i);
        // Bars count from 1 and pages from 0, so the page with index 2 starts at 2 * 8 + 1 = 17.
        page->setProperty ("firstBar", i * 8 + 1);
        page->setProperty ("barCount", 8);
        page->setProperty ("systemCount", 2);
        pages.add (page);
    }
    auto* reply = new juce::DynamicObject();
    reply->setProperty ("pageCount", count);
    reply->setProperty ("pageList", pages);
    // The var made from this pointer takes a counted reference to the object, as it does for the
    // pages above, so nothing has to be deleted by hand.
    return reply;
}
} // namespace

TEST_F (PagewrightTest, IsRegisteredUnderItsCodeWithAnEmptyStateAndNoPanel)
{
    auto& product = pagewright();
    EXPECT_EQ (product.getCode(), "PGW");
    EXPECT_EQ (product.getId(), "Pagewright");
    EXPECT_EQ (product.getName(), "Pagewright");
    EXPECT_EQ (singleLine (product.getState().getTree()), "<STATE/>");
    EXPECT_EQ (product.getGadget(), nullptr);
    EXPECT_TRUE (calls.empty());
}

TEST_F (PagewrightTest, AHostTriggerSendsOneInitAndShowsNothingYet)
{
    // The part after the bar is a payload with a page count, yet no panel opens from it: the pages
    // are taken from the reply to init.
    ASSERT_TRUE (link->processHostLine (R"(H1:PGW.USER_TRIGGER|{"pageCount":2})"));
    EXPECT_EQ (callsSince (0), juce::StringArray { "TSL_Pagewright.init null (reply)" });
    // A void argument is written as null in the text form, so this check makes sure that it really
    // is void.
    EXPECT_TRUE (calls[0].args.isVoid());
    EXPECT_EQ (pagewright().getGadget(), nullptr);
    EXPECT_TRUE (desktop->added.empty());

    for (const auto* method : { "user_trigger", "USER_TRIGGER ", "INIT", "" })
    {
        // The count stays at 1 through all rounds: a name that is not exactly USER_TRIGGER sends
        // no further init.
        SCOPED_TRACE (juce::String ("method '") + method + "'");
        products.processHostMessageStr ("PGW", method, "{}");
        EXPECT_EQ (calls.size(), 1u);
    }
}

TEST_F (PagewrightTest, TheInitReplyLoadsThePagesWritesTheScriptAndOpensThePanel)
{
    auto* panel = openWith (twoPagesReply);
    ASSERT_NE (panel, nullptr);
    auto& state = pagewright().getState();
    EXPECT_EQ (state.getPageCount(), 2);
    EXPECT_EQ (state.getPageList().getTree().getNumChildren(), 2);
    // Each page gives its last bar, the letter a and its number of systems: 1 + 8 - 1 = 8 with 2,
    // then 9 + 8 - 1 = 16 with 3. A dash between spaces joins the pages.
    EXPECT_EQ (state.getLayoutScript(), "8a2 - 16a3");

    EXPECT_TRUE (panel->isVisible());
    EXPECT_TRUE (panel->isAlwaysOnTop());
    EXPECT_FALSE (panel->isShowingHead());
    EXPECT_FALSE (panel->getHead().isVisible());
    EXPECT_EQ (panel->getWidth(), 450);
    EXPECT_EQ (panel->getHeight(), 230);
    EXPECT_EQ (panel->getBodyBounds(), juce::Rectangle<int> (0, 20, 440, 200));
    // The editor ends at 86 + 84 = 170, exactly where the Apply button begins.
    EXPECT_EQ (panel->getEditor().getBounds(), juce::Rectangle<int> (10, 86, 420, 84));
    EXPECT_EQ (panel->getApplyButton().getBounds(), juce::Rectangle<int> (10, 170, 420, 40));
    EXPECT_EQ (panel->getApplyButton().getText(), "Apply");
    EXPECT_EQ (panel->getEditor().getText(), "8a2 - 16a3");
    EXPECT_EQ (panel->getEditor().getFont().getTypefaceName(), "Liberation Mono");
    EXPECT_EQ (panel->getEditor().getFont().getHeight(), 14.0f);
    EXPECT_TRUE (panel->getEditor().isMultiLine());
    EXPECT_TRUE (panel->getEditor().getReturnKeyStartsNewLine());
    EXPECT_EQ (panel->getAccentColour(), juce::Colour (0xfff5d362));
    EXPECT_EQ (panel->getShadeColour(), juce::Colour (0xffff8d46));
    EXPECT_EQ (panel->getBounds().getCentre(), displays->userArea.getCentre()) << "a fresh run opens centred";
}

TEST_F (PagewrightTest, RepliesThatAreNotPagesLeaveThePagesAndStillOpenThePanel)
{
    // All of these are valid JSON but not usable as pages. A count of 0 rules the reply out even
    // with a page in its list, and so does a list without a count.
    const struct
    {
        const char* name;
        const char* reply;
    } cases[] {
        { "null", "null" },
        { "a number", "2" },
        { "a text", R"("pages")" },
        { "an array", R"([{"pageCount":1}])" },
        { "a page count of 0", R"({"pageCount":0,"pageList":[{"index":0,"firstBar":1,"barCount":3,"systemCount":1}]})" },
        { "no page count", R"({"pageList":[{"index":0,"firstBar":1,"barCount":3,"systemCount":1}]})" },
    };

    // A first run: nothing held, an empty script.
    auto* first = openWith ("null");
    ASSERT_NE (first, nullptr);
    EXPECT_TRUE (first->isVisible());
    EXPECT_EQ (first->getEditor().getText(), "");
    EXPECT_EQ (pagewright().getState().getLayoutScript(), "");

    ASSERT_NE (openWith (twoPagesReply), nullptr);
    // Keeps the loaded pages as text, so that each later reply can be shown to have left all their
    // properties alone.
    const auto held = singleLine (pagewright().getState().getPageList().getTree());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Puts other text in the script first; finding "8a2 - 16a3" afterwards then proves that it
        // was written anew and not just left over.
        pagewright().getState().setLayoutScript ("typed");
        auto* panel = openWith (c.reply);
        ASSERT_NE (panel, nullptr);
        EXPECT_TRUE (panel->isVisible());
        EXPECT_EQ (singleLine (pagewright().getState().getPageList().getTree()), held);
        EXPECT_EQ (pagewright().getState().getPageCount(), 2);
        EXPECT_EQ (panel->getEditor().getText(), "8a2 - 16a3") << "the script is written again from the pages held";
    }
}

TEST_F (PagewrightTest, ApplyAndReturnSendTheWholeTextParsedWithoutAwaitingAReply)
{
    auto* panel = openWith (twoPagesReply);
    ASSERT_NE (panel, nullptr);
    auto sent = calls.size();

    // The middle of the Apply button, which spans x 10 to 430 and y 170 to 210.
    tsl::test::clickAt (*panel, { 220, 190 });
    // The expected text lacks "(reply)", so the script goes out without a reply handler, unlike
    // init and the page operations.
    EXPECT_EQ (callsSince (sent), juce::StringArray { "TSL_Pagewright.applyLayoutScript " + twoPagesScript });
    sent = calls.size();

    auto& editor = panel->getEditor();
    // The false stops the editor from announcing the change, so the script is taken from its text
    // when Return is pressed.
    editor.setText ("8a2", false);
    editor.moveCaretToEnd();
    pressReturn (editor, true);
    EXPECT_EQ (editor.getText(), "8a2\n");
    EXPECT_EQ (calls.size(), sent) << "Shift+Return sends nothing";

    editor.insertTextAtCaret ("16a3");
    pressReturn (editor, false);
    EXPECT_EQ (editor.getText(), "8a2\n16a3") << "Return adds no line break";
    // A line break separates pages as well as a dash does: both spellings give the same parsed
    // script.
    EXPECT_EQ (callsSince (sent), juce::StringArray { "TSL_Pagewright.applyLayoutScript " + twoPagesScript });
    EXPECT_EQ (pagewright().getState().getLayoutScript(), "8a2 - 16a3") << "the typed text is not written back";

    // A new script from the host replaces what was typed.
    pagewright().getState().setLayoutScript ("4a1 - 8a1");
    EXPECT_EQ (editor.getText(), "4a1 - 8a1");
}

TEST_F (PagewrightTest, AScriptThatDoesNotParseSendsNothingAndShowsItsErrorUntilAScriptIsSent)
{
    auto* panel = openWith (twoPagesReply);
    ASSERT_NE (panel, nullptr);
    const auto sent = calls.size();
    // Paints the panel into an image and counts strongly red pixels with little green in the error
    // area. The accent colour has a green value of 211, so it does not count.
    const auto errorPixels = [panel]
    {
        auto canvas = tsl::test::makeCanvas (panel->getWidth(), panel->getHeight());
        {
            juce::Graphics g (canvas);
            panel->paintEntireComponent (g, true);
        }
        auto count = 0;
        const auto area = panel->getErrorArea();
        for (auto y = area.getY(); y < area.getBottom(); ++y)
            for (auto x = area.getX(); x < area.getRight(); ++x)
                if (const auto pixel = canvas.getPixelAt (x, y); pixel.getRed() > 100 && pixel.getGreen() < 60)
                    ++count;
        return count;
    };
    EXPECT_EQ (errorPixels(), 0);

    // Besides wrong letters and missing numbers, a page that ends before it starts is refused:
    // after "5a2" the second page begins at bar 6 and cannot end at bar 3. It gets the same syntax
    // message.
    const struct
    {
        const char* script;
        juce::String error;
    } cases[] {
        { "8a2 - 12b3", badPageError },
        { "5a2 - 3a1", "Could not recognize syntax of page 2: '3a1'. Remember to use [Last bar]a[SystemCount]" },
        { "8a", "Could not recognize syntax of page 1: '8a'. Remember to use [Last bar]a[SystemCount]" },
        { "8aa2", "Could not recognize syntax of page 1: '8aa2'. Remember to use [Last bar]a[SystemCount]" },
        { "8A2", "Could not recognize syntax of page 1: '8A2'. Remember to use [Last bar]a[SystemCount]" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.script);
        panel->getEditor().setText (c.script, false);
        pressReturn (panel->getEditor(), false);
        // Compares with the count taken before the loop, so a call sent by an earlier case would
        // show up too.
        EXPECT_EQ (calls.size(), sent);
        EXPECT_EQ (pagewright().getState().getScriptError(), c.error);
        EXPECT_GT (errorPixels(), 50) << "the error shows above the editor";
    }

    tsl::test::clickAt (*panel, { 220, 190 });
    // Pressing Apply on text that has already failed must not let it through.
    EXPECT_EQ (calls.size(), sent) << "the same text again";

    panel->getEditor().setText ("16a3", false);
    tsl::test::clickAt (*panel, { 220, 190 });
    ASSERT_EQ (calls.size(), sent + 1);
    // One page holding bars 1 to 16 in three systems parses, and sending it clears the message
    // that the failed attempts had left.
    EXPECT_EQ (pagewright().getState().getScriptError(), "");
    EXPECT_EQ (errorPixels(), 0);
}

TEST_F (PagewrightTest, PageOperationsSendTheirArgumentsOrNothing)
{
    ASSERT_NE (openWith (twoPagesReply), nullptr);
    auto& product = pagewright();

    // The cases run in order on one product and build on each other: the page count goes 2, 3, 2,
    // 1 and then stays. An empty expected text means that nothing may be sent.
    const struct
    {
        const char* name;
        std::function<void()> operation;
        // The bars come from the pages held. Moving the second page's start to 10 names its last
        // bar, 9 + 8 - 1 = 16. The largest bar count gives 1 + 2147483647 - 1, which fits an int
        // only when the 1 is subtracted before the first bar is added.
        juce::String expected;
    } cases[] {
        { "move the second page's first bar", [&]
          { product.setPageFirstBar (1, 10); },
          R"(TSL_Pagewright.setPageFirstBar {"aux":{"newFirstBar":10,"previousPageFirstBar":1,"pageLastBar":16}} (reply))" },
        { "the first page's first bar", [&]
          { product.setPageFirstBar (0, 2); },
          "" },
        { "a page that is not listed", [&]
          { product.setPageFirstBar (2, 20); },
          "" },
        { "the first page's bar count", [&]
          { product.setPageBarCount (0, 7); },
          R"(TSL_Pagewright.setPageBarCount {"pageFirstBar":1,"pageLastBar":7,"nextPageLastBar":16} (reply))" },
        { "the last page's bar count", [&]
          { product.setPageBarCount (1, 4); },
          "" },
        { "no bars", [&]
          { product.setPageBarCount (0, 0); },
          "" },
        { "fewer than no bars", [&]
          { product.setPageBarCount (0, -3); },
          "" },
        { "the largest bar count", [&]
          { product.setPageBarCount (0, 2147483647); },
          R"(TSL_Pagewright.setPageBarCount {"pageFirstBar":1,"pageLastBar":2147483647,"nextPageLastBar":16} (reply))" },
        { "one page more", [&]
          { product.increasePageCount(); },
          R"(TSL_Pagewright.setPageCount {"pageCount":3} (reply))" },
        { "one page less", [&]
          { product.decreasePageCount(); },
          R"(TSL_Pagewright.setPageCount {"pageCount":2} (reply))" },
        { "down to one", [&]
          { product.decreasePageCount(); },
          R"(TSL_Pagewright.setPageCount {"pageCount":1} (reply))" },
        { "not below one", [&]
          { product.decreasePageCount(); },
          "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Taken anew for each case, so just the calls of this operation are compared.
        const auto sent = calls.size();
        c.operation();
        EXPECT_EQ (callsSince (sent).joinIntoString ("\n"), c.expected);
    }
    EXPECT_EQ (product.getState().getPageCount(), 1) << "the count is set before it is sent";
    EXPECT_EQ (product.getState().getPageList().getTree().getNumChildren(), 2) << "pages change only with a reply";

    // The reply of a page operation reloads the pages; one that is not pages changes nothing.
    const auto before = singleLine (product.getState().getPageList().getTree());
    // The refused last case sent nothing, so the newest call is still the one that set the count
    // to 1. Its handler is run twice, first with an unusable reply and then with a good one.
    calls.back().reply (juce::JSON::parse (R"({"pageCount":0})"));
    EXPECT_EQ (singleLine (product.getState().getPageList().getTree()), before);
    calls.back().reply (juce::JSON::parse (R"({"pageCount":1,"pageList":[{"index":0,"firstBar":1,"barCount":16,"systemCount":4}]})"));
    EXPECT_EQ (product.getState().getPageList().getTree().getNumChildren(), 1);
    EXPECT_EQ (product.getState().getLayoutScript(), "8a2 - 16a3") << "only init writes the script";
}

TEST_F (PagewrightTest, APanelReplacedOrClosedIsGoneAndALateReplyIsHarmless)
{
    auto* first = openWith (twoPagesReply);
    ASSERT_NE (first, nullptr);
    // Moves the panel away from the centre, so that the second one can be seen to open where the
    // first was left and not centred again.
    first->setTopLeftPosition (120, 70);
    juce::Component::SafePointer<PgwGadget> firstPanel (first);

    auto* second = openWith ("null");
    EXPECT_EQ (firstPanel, nullptr);
    ASSERT_NE (second, nullptr);
    // This opening was answered with null, so the position carries over even when the reply brings
    // no pages.
    EXPECT_EQ (second->getPosition(), juce::Point<int> (120, 70));

    juce::Component::SafePointer<PgwGadget> secondPanel (second);
    second->onClose();
    // The product lets go of the panel at once, while the component itself is deleted later by the
    // message loop, hence the wait below.
    EXPECT_EQ (pagewright().getGadget(), nullptr);
    ASSERT_TRUE (pumpUntil ([&]
                            { return secondPanel == nullptr; }));

    // A page operation answered after its panel closed only reloads the pages.
    pagewright().setPageBarCount (0, 6);
    ASSERT_FALSE (calls.empty());
    calls.back().reply (pagesReply (3));
    EXPECT_EQ (pagewright().getState().getPageList().getTree().getNumChildren(), 3);
    // The late reply must not bring the panel back: opening belongs to the init reply alone.
    EXPECT_EQ (pagewright().getGadget(), nullptr);
}

TEST_F (PagewrightTest, TheHiddenPartsFollowTheStateButAreNotInThePanel)
{
    auto* panel = openWith (twoPagesReply);
    ASSERT_NE (panel, nullptr);

    for (auto* part : std::initializer_list<juce::Component*> { &panel->getPageList(), &panel->getPageCountDisplay(),
                                                                &panel->getFirstPageCountButton(), &panel->getSecondPageCountButton() })
    {
        // These parts are built and laid out by the panel but have no parent, so they are neither
        // painted with it nor reached by its clicks.
        EXPECT_EQ (part->getParentComponent(), nullptr);
        EXPECT_EQ (panel->getIndexOfChildComponent (part), -1);
    }
    EXPECT_EQ (panel->getPageCountDisplay().getBounds(), juce::Rectangle<int> (30, 86, 60, 60));
    EXPECT_EQ (panel->getFirstPageCountButton().getBounds(), juce::Rectangle<int> (110, 86, 60, 25));
    EXPECT_EQ (panel->getSecondPageCountButton().getBounds(), juce::Rectangle<int> (110, 121, 60, 25));
    EXPECT_EQ (panel->getPageList().getBounds(), juce::Rectangle<int> (190, 86, 240, 124));
    EXPECT_EQ (panel->getPageList().getRows().size(), 2u);

    // The increase and decrease callbacks reach the product; no button of the panel calls them.
    const auto sent = calls.size();
    // Calls the callbacks directly. Each changes the stored count before sending it, so the two
    // calls carry 3 and then 2 without any reply in between.
    panel->onIncreasePageCount();
    panel->onDecreasePageCount();
    EXPECT_EQ (callsSince (sent), (juce::StringArray { R"(TSL_Pagewright.setPageCount {"pageCount":3} (reply))",
                                                       R"(TSL_Pagewright.setPageCount {"pageCount":2} (reply))" }));

    calls.back().reply (pagesReply (5));
    EXPECT_EQ (panel->getPageList().getRows().size(), 5u) << "the rows follow the pages";
}

TEST_F (PagewrightTest, APageRowShowsItsPageAndItsButtonsAskForTheChange)
{
    SentCalls sender;
    juce::ValueTree page ("PAGE");
    // The index counts from 0 while the row shows the page number from 1, so index 2 appears as "P
    // 3" below.
    page.setProperty ("index", 2, nullptr).setProperty ("firstBar", 17, nullptr).setProperty ("barCount", 8, nullptr).setProperty ("systemCount", 2, nullptr);
    PgwPageWidget row (sender, page);
    row.setSize (220, 40);
    row.setVisible (true);

    // Each button asks for the current value plus or minus one: 17 becomes 18 or 16 as the first
    // bar, and 8 becomes 9 or 7 as the bar count. The row just sends the request and leaves the
    // page as it is, so all four start from the same values.
    const struct
    {
        products::GadgetButton& button;
        const char* text;
        juce::Rectangle<int> bounds;
        const char* sends;
    } buttons[] {
        { row.getFirstBarUpButton(), "+", { 75, 5, 30, 15 }, "setPageFirstBar 2 18" },
        { row.getFirstBarDownButton(), "-", { 75, 20, 30, 15 }, "setPageFirstBar 2 16" },
        { row.getBarCountUpButton(), "+", { 155, 5, 30, 15 }, "setPageBarCount 2 9" },
        { row.getBarCountDownButton(), "-", { 155, 20, 30, 15 }, "setPageBarCount 2 7" },
    };
    for (const auto& b : buttons)
    {
        SCOPED_TRACE (b.sends);
        EXPECT_EQ (b.button.getText(), b.text);
        EXPECT_EQ (b.button.getBounds(), b.bounds);
        // Emptied before each click, so that the comparison also catches a button that sends more
        // than one request.
        sender.sent.clear();
        tsl::test::clickAt (row, b.bounds.getCentre());
        EXPECT_EQ (sender.sent.joinIntoString ("\n"), b.sends);
    }

    // A click reads the page as it is then.
    page.setProperty ("firstBar", 30, nullptr);
    sender.sent.clear();
    // The point lies in the button that raises the first bar, which must now give 30 + 1 = 31 and
    // not a value remembered from when the row was built.
    tsl::test::clickAt (row, { 90, 12 });
    EXPECT_EQ (sender.sent.joinIntoString ("\n"), "setPageFirstBar 2 31");

    // The texts: the row painted, compared with each text drawn alone on the row's colour.
    page.setProperty ("firstBar", 17, nullptr);
    auto canvas = tsl::test::makeCanvas (220, 40);
    {
        juce::Graphics g (canvas);
        row.paintEntireComponent (g, true);
    }
    const struct
    {
        const char* text;
        int style;
        juce::Colour colour;
        // Each area stops short of the next button: 48 + 26 = 74 lies before the one at 75, and
        // 128 + 26 = 154 before the one at 155. The comparison therefore sees text and background
        // but no button.
        juce::Rectangle<int> area;
    } texts[] {
        { "P 3", 3, juce::Colour (0xff666666), { 8, 8, 36, 24 } },
        { "17", 0, juce::Colour (0xff111111), { 48, 8, 26, 24 } },
        { "8", 0, juce::Colour (0xff111111), { 128, 8, 26, 24 } },
    };
    for (const auto& t : texts)
    {
        SCOPED_TRACE (t.text);
        auto expected = tsl::test::makeCanvas (220, 40);
        {
            juce::Graphics g (expected);
            g.fillAll (juce::Colour (0xfff5d362));
            g.setFont (gui::getFont (t.style));
            g.setColour (t.colour);
            // The text gets a box 54 pixels wide from the same left edge, so its position matches
            // although a narrower area is compared.
            g.drawText (t.text, juce::Rectangle<int> (t.area.getX(), 8, 54, 24), juce::Justification::centredLeft, true);
        }
        // Equal pixels alone would also be found if both images were blank there, so inked checks
        // that something other than the background was drawn.
        auto same = true, inked = false;
        for (auto y = t.area.getY(); y < t.area.getBottom(); ++y)
            for (auto x = t.area.getX(); x < t.area.getRight(); ++x)
            {
                same = same && canvas.getPixelAt (x, y) == expected.getPixelAt (x, y);
                inked = inked || canvas.getPixelAt (x, y) != juce::Colour (0xfff5d362);
            }
        EXPECT_TRUE (same);
        EXPECT_TRUE (inked);
    }
    EXPECT_EQ (tsl::test::pixelText (canvas, 0, 20), "ff111111") << "the outline";
    EXPECT_EQ (tsl::test::pixelText (canvas, 215, 35), "fff5d362");
}

TEST_F (PagewrightTest, AReloadKeepsTheScrollPositionOfThePageList)
{
    PgwState state;
    state.loadFromReply (pagesReply (10));
    SentCalls sender;
    PgwPageListWidget list (state.getPageList(), sender);
    list.setSize (240, 124);

    auto& scroll = list.getScrollModel();
    // Ten rows of 40 pixels make 400, of which 124 are in view. The scroll bar takes 20 of the 240
    // pixels across and leaves 220 for the rows.
    EXPECT_EQ (scroll.getContentLength(), 400.0f);
    EXPECT_EQ (scroll.getViewLength(), 124.0f);
    EXPECT_EQ (list.getScrollBar().getBounds(), juce::Rectangle<int> (220, 0, 20, 124));
    EXPECT_EQ (list.getRows()[1]->getBounds(), juce::Rectangle<int> (0, 40, 220, 40));

    list.getScrollBar().onScroll (100.0f);
    EXPECT_EQ (scroll.getPosition(), 100.0f);
    // Rows move up by the scroll position: the second one goes from 40 to 40 - 100 = -60.
    EXPECT_EQ (list.getRows()[1]->getBounds(), juce::Rectangle<int> (0, -60, 220, 40));

    // The reloads follow one another on the same list, each starting from the position the last
    // one left. Four pages are 160 pixels high, so the furthest position is 160 - 124 = 36, and
    // with no pages it is 0.
    const struct
    {
        const char* name;
        int pages;
        float position;
    } reloads[] {
        { "the same pages", 10, 100.0f },
        { "more pages", 12, 100.0f },
        { "fewer pages: clamped", 4, 36.0f },
        { "no pages", 0, 0.0f },
    };
    for (const auto& r : reloads)
    {
        SCOPED_TRACE (r.name);
        state.loadFromReply (pagesReply (r.pages));
        // Stops the test when the number of rows is wrong, since the third row is read below.
        ASSERT_EQ (list.getRows().size(), static_cast<size_t> (r.pages));
        EXPECT_EQ (scroll.getPosition(), r.position);
        // The scroll bar keeps a position of its own, which must follow when the model is clamped.
        EXPECT_EQ (list.getScrollBar().position, r.position);
        // The empty reload has no third row to look at. With four pages that row sits at 80 - 36 =
        // 44.
        if (r.pages > 2)
        {
            EXPECT_EQ (list.getRows()[2]->getBounds(), juce::Rectangle<int> (0, 80 - static_cast<int> (r.position), 220, 40));
        }
    }

    list.getScrollBar().onScroll (5000.0f);
    EXPECT_EQ (scroll.getPosition(), 0.0f) << "nothing to scroll";
}

TEST_F (PagewrightTest, TheRequestsReachSibeliusConnectWithTheirExactTexts)
{
    hostsim::SibeliusConnectServer server;
    tsl::test::MemoryTokenStore tokens;
    tsl::test::CollectedAlerts alerts;
    comm::WebSocketManager manager (tokens, alerts, "127.0.0.1", juce::String (server.getPort()));
    // Replaces the recording invoker, so from here on requests travel to the simulated server and
    // replies come back through the message loop.
    link->setPluginInvoker (std::make_unique<tsl::test::WebSocketInvoker> (manager));
    // The replies are set before the trigger, so that the server can answer the first request at
    // once.
    server.setReply ("TSL_Pagewright", "init", { twoPagesReply });
    server.setReply ("TSL_Pagewright", "applyLayoutScript", { "null" });
    // The answer to shortening the first page to 7 bars: the second page now starts at bar 8 and
    // has 9 bars, so it still ends at 16.
    server.setReply ("TSL_Pagewright", "setPageBarCount", { R"({"pageCount":2,"pageList":[{"index":0,"firstBar":1,"barCount":7,"systemCount":2},{"index":1,"firstBar":8,"barCount":9,"systemCount":3}]})" });

    // Puts each call together again as one array text. The message number and the arguments are
    // inserted as the JSON the server holds, so their exact spelling is compared, while the two
    // names are quoted here.
    const auto wireCalls = [&server]
    {
        juce::StringArray texts;
        for (const auto& call : server.getCalls())
            texts.add ("[" + juce::String (call.msgIdJson) + "," + juce::JSON::toString (juce::String (call.pluginName)) + ","
                       + juce::JSON::toString (juce::String (call.methodName)) + "," + juce::String (call.argsJson) + "]");
        return texts;
    };

    ASSERT_TRUE (link->processHostLine (R"(H1:PGW.USER_TRIGGER|{"pageCount":2})"));
    // The panel appears once the init reply has come back, so it cannot be read straight after the
    // trigger.
    ASSERT_TRUE (pumpUntil ([&]
                            { return pagewright().getGadget() != nullptr; }));
    auto* panel = pagewright().getGadget();
    EXPECT_EQ (panel->getEditor().getText(), "8a2 - 16a3");

    tsl::test::clickAt (*panel, { 220, 190 });
    ASSERT_TRUE (pumpUntil ([&]
                            { return wireCalls().size() == 2; }));

    // This script does not parse and so uses up no message number: the bar count request that
    // follows must be number 3.
    panel->getEditor().setText ("8a2 - 12b3", false);
    pressReturn (panel->getEditor(), false);
    pagewright().setPageBarCount (0, 7);
    ASSERT_TRUE (pumpUntil ([&]
                            { return wireCalls().size() == 3; }));
    // The server has the request before its reply is handled here, so the reloaded pages need a
    // wait of their own.
    ASSERT_TRUE (pumpUntil ([&]
                            {
                                // The lookup may find no page, so its result is tested before it
                                // is used.
                                const auto second = pagewright().getState().getPageList().findPage (1);
                                return second.has_value() && second->getFirstBar() == 8; }))
        << "the reply reloads the pages";

    EXPECT_EQ (wireCalls(), (juce::StringArray { R"([1,"TSL_Pagewright","init",null])",
                                                 R"([2,"TSL_Pagewright","applyLayoutScript",)" + twoPagesScript + "]",
                                                 R"([3,"TSL_Pagewright","setPageBarCount",{"pageFirstBar":1,"pageLastBar":7,"nextPageLastBar":16}])" }));
    // The message is still there after the page operation and its reload, as only a script that is
    // sent clears it.
    EXPECT_EQ (pagewright().getState().getScriptError(), badPageError);
    EXPECT_TRUE (alerts.shown.isEmpty());
}
