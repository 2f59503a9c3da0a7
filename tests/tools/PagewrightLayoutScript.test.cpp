/*
 * Checks the text form of a page layout, such as "8a2 - 16a3", in both directions: parsing it into
 * the argument of an apply request and writing it back from stored pages. The tables compare
 * parsed results as JSON text, so property order counts as well as values. The division of bars
 * among systems, which fills a page's system list, is also tested alone. The state tests load
 * replies into a PgwState and look at the resulting tree, the script made from it and the order of
 * change events.
 */
#include "comm/JsonWriter.h"
#include "tools/pagewright/PgwLayoutScript.h"
#include "tools/pagewright/PgwState.h"

#include <gtest/gtest.h>

namespace
{
std::string wireText (const juce::var& value)
{
    std::string text;
    comm::appendJson (text, value);
    return text;
}

std::string systemsText (int firstBar, int lastBar, int systemCount)
{
    // Flattens the list into one string, so a failure shows the whole division. The blank after
    // the last item belongs to the expected strings.
    std::string text;
    for (const auto& system : pgw::divideIntoSystems (firstBar, lastBar, systemCount))
        text += "{" + std::to_string (static_cast<int> (system["firstBar"])) + "," + std::to_string (static_cast<int> (system["lastBar"])) + "} ";
    return text;
}

// On the second page 8 bars in 3 systems make 2.67 bars each, so the ends fall at 10.67, 13.33 and
// 16 and round to 11, 13 and 16.
const std::string twoPages = R"({"pageList":[{"index":0,"firstBar":1,"lastBar":8,"systemCount":2,"systemList":[{"firstBar":1,"lastBar":4},{"firstBar":5,"lastBar":8}]},)"
                             R"({"index":1,"firstBar":9,"lastBar":16,"systemCount":3,"systemList":[{"firstBar":9,"lastBar":11},{"firstBar":12,"lastBar":13},{"firstBar":14,"lastBar":16}]}]})";
const std::string firstPage = R"([{"index":0,"firstBar":1,"lastBar":8,"systemCount":2,"systemList":[{"firstBar":1,"lastBar":4},{"firstBar":5,"lastBar":8}]}])";

// The message counts pages from 1 while the index property counts from 0, so a fault in the page
// with index 1 is reported as page 2.
std::string errorOf (int page, const std::string& token)
{
    return "Could not recognize syntax of page " + std::to_string (page) + ": '" + token + "'. Remember to use [Last bar]a[SystemCount]";
}

// The token goes into the JSON text as it is, so a caller passes it already escaped: 1'a" is given
// as 1'a\".
std::string withError (const std::string& pages, int page, const std::string& token)
{
    return R"({"error":")" + errorOf (page, token) + R"(","pageList":)" + pages + "}";
}
} // namespace

TEST (PagewrightLayoutScript, ParsesPagesIntoTheApplyArgument)
{
    // A page begins after the last bar of the one before: 8a2 covers bars 1 to 8, so 16a3 covers 9
    // to 16. Parsing stops at the first bad token and keeps the pages accepted so far. A page
    // needs at least one system and no more systems than bars: 10a3 after 8a2 has bars 9 and 10,
    // too few for three.
    const struct
    {
        const char* name;
        juce::String script;
        std::string expected;
    } cases[] {
        { "two pages", "8a2 - 16a3", twoPages },
        { "on lines with a final line break", "8a2\n16a3\n", twoPages },
        { "on CR LF lines with blank lines between", "8a2\r\n\r\n  16a3 \r\n", twoPages },
        { "a double separator", "8a2 -- 16a3", twoPages },
        { "tabs and form feeds around", "\t8a2\f-\v16a3\t", twoPages },
        { "nothing", "", R"({"pageList":[]})" },
        { "only separators and blanks", " - \n -- ", R"({"pageList":[]})" },
        { "blanks inside a number end it", "8 x a2 - 16a3 y", twoPages },
        { "a plus sign", "+8a+2 - 16a3", twoPages },
        { "one page of one bar", "1a1", R"({"pageList":[{"index":0,"firstBar":1,"lastBar":1,"systemCount":1,"systemList":[{"firstBar":1,"lastBar":1}]}]})" },
        { "an unknown letter", "8a2 - 12b3", withError (firstPage, 2, "12b3") },
        { "the error keeps the token as typed", "8a2 - 12b3 - 20a1", withError (firstPage, 2, "12b3") },
        { "two a's", "8aa2", withError ("[]", 1, "8aa2") },
        { "an upper-case A", "8A2", withError ("[]", 1, "8A2") },
        { "no systems written", "8a", withError ("[]", 1, "8a") },
        { "no systems", "8a0", withError ("[]", 1, "8a0") },
        { "no last bar", "a2", withError ("[]", 1, "a2") },
        { "last bar before the first", "8a2 - 5a2 - 3a1", withError (firstPage, 2, "5a2") },
        { "last bar on the first bar's page", "5a2 - 3a1", withError (R"([{"index":0,"firstBar":1,"lastBar":5,"systemCount":2,"systemList":[{"firstBar":1,"lastBar":3},{"firstBar":4,"lastBar":5}]}])", 2, "3a1") },
        { "more systems than bars", "8a2 - 10a3", withError (firstPage, 2, "10a3") },
        { "a word", "8a2 - page", withError (firstPage, 2, "page") },
        { "a quote in the token", "8a2 - 1'a\"", withError (firstPage, 2, "1'a\\\"") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (wireText (pgw::parseLayoutScript (c.script)), c.expected);
    }
}

TEST (PagewrightLayoutScript, NumbersBeyondTheIntRangeAreClamped)
{
    // The last bar is held at 2147483647 instead of wrapping round. A page that reaches it leaves
    // no bar for the next, so the second identical token is an error.
    const struct
    {
        const char* name;
        juce::String script;
        std::string expected;
    } cases[] {
        { "a huge last bar", "99999999999999999999a1",
          R"({"pageList":[{"index":0,"firstBar":1,"lastBar":2147483647,"systemCount":1,"systemList":[{"firstBar":1,"lastBar":2147483647}]}]})" },
        { "no page after the largest bar", "99999999999a1 - 99999999999a1",
          withError (R"([{"index":0,"firstBar":1,"lastBar":2147483647,"systemCount":1,"systemList":[{"firstBar":1,"lastBar":2147483647}]}])", 2, "99999999999a1") },
        { "a huge system count", "8a99999999999", withError ("[]", 1, "8a99999999999") },
        { "more systems than a page may ask for", "5000a1001", withError ("[]", 1, "5000a1001") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (wireText (pgw::parseLayoutScript (c.script)), c.expected);
    }

    // 1000 systems is the largest count accepted; with 5000 bars on the page, the refusal of 1001
    // above cannot come from too few bars.
    const auto most = pgw::parseLayoutScript ("5000a1000");
    EXPECT_FALSE (most.hasProperty ("error"));
    EXPECT_EQ (most["pageList"][0]["systemList"].size(), 1000);
}

TEST (PagewrightLayoutScript, DividesBarsAmongSystemsInSinglePrecision)
{
    // Ends match multiples of bars / systems, rounded: 100 bars in 7 systems give 14.29, 28.57 and
    // 42.86, hence 14, 29 and 43. A count of 0 acts as one system and a reversed range gives none.
    // In the last row floats are 128 apart, so 2147483000 becomes 2147483008.
    const struct
    {
        int firstBar, lastBar, systemCount;
        std::string expected;
    } cases[] {
        { 1, 100, 7, "{1,14} {15,29} {30,43} {44,57} {58,71} {72,86} {87,100} " },
        // Single precision ends three steps at 10.999999: the fourth system is left out.
        { 1, 10, 3, "{1,3} {4,7} {8,10} " },
        { 6, 3, 1, "" },
        { 1, 8, 2, "{1,4} {5,8} " },
        { 9, 16, 3, "{9,11} {12,13} {14,16} " },
        { 1, 8, 0, "{1,8} " },
        { 5, 5, 1, "{5,5} " },
        // Steps below one bar stop at the first empty system, however many were asked for.
        { 1, 2, 4, "{1,1} " },
        { 1, 8, 2147483647, "" },
        { 2147483000, 2147483647, 1, "{2147483008,2147483647} " },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "(" << c.firstBar << ", " << c.lastBar << ", " << c.systemCount << ")");
        EXPECT_EQ (systemsText (c.firstBar, c.lastBar, c.systemCount), c.expected);
    }
}

TEST (PagewrightState, StartsEmptyAndReadsAbsentValuesAsZero)
{
    PgwState state;
    EXPECT_EQ (state.getTree().getType().toString(), "STATE");
    EXPECT_EQ (state.getPageCount(), 0);
    EXPECT_EQ (state.getLayoutScript(), "");
    EXPECT_EQ (state.toLayoutScript(), "");

    auto list = state.getPageList();
    EXPECT_EQ (state.getTree().getNumChildren(), 1);
    // ValueTree equality compares the shared node and not its content, so this fails if a second
    // call makes another list.
    EXPECT_EQ (state.getPageList().getTree(), list.getTree()) << "created once";

    list.getTree().appendChild (juce::ValueTree ("PAGE"), nullptr);
    const auto page = list.findPage (0);
    ASSERT_TRUE (page.has_value()) << "an absent index reads 0";
    EXPECT_EQ (page->getFirstBar(), 0);
    EXPECT_EQ (page->getBarCount(), 0);
    EXPECT_FALSE (list.findPage (1).has_value());
}

TEST (PagewrightState, LoadsThePagesOfAReplyAndWritesTheirScript)
{
    // The page count comes from the reply's own number, not from the usable elements. The script's
    // last bar is firstBar + barCount - 1: 9 + 8 - 1 gives 16, and a page without either value
    // gives 0 + 0 - 1, written as -1a0.
    const struct
    {
        const char* name;
        const char* reply;
        int pageCount;
        const char* pages;
        const char* script;
    } cases[] {
        { "two pages", R"({"pageCount":2,"pageList":[{"index":0,"firstBar":1,"barCount":8,"systemCount":2},{"index":1,"firstBar":9,"barCount":8,"systemCount":3}]})",
          2, R"(<PAGE_LIST loading="0"><PAGE index="0" firstBar="1" barCount="8" systemCount="2"/><PAGE index="1" firstBar="9" barCount="8" systemCount="3"/></PAGE_LIST>)",
          "8a2 - 16a3" },
        { "elements that are not objects are skipped", R"({"pageCount":3,"pageList":[7,{"index":0,"firstBar":1,"barCount":4,"systemCount":1},"x",[1],null]})",
          3, R"(<PAGE_LIST loading="0"><PAGE index="0" firstBar="1" barCount="4" systemCount="1"/></PAGE_LIST>)", "4a1" },
        { "no page array: no pages, and no longer loading", R"({"pageCount":2,"pageList":{"index":0}})",
          2, R"(<PAGE_LIST loading="0"/>)", "" },
        { "missing properties", R"({"pageCount":1,"pageList":[{"index":0}]})",
          1, R"(<PAGE_LIST loading="0"><PAGE index="0" firstBar="" barCount="" systemCount=""/></PAGE_LIST>)", "-1a0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PgwState state;
        // A leftover page that no expected tree contains, so loading has to clear the list even
        // when the reply has no page array.
        state.getPageList().getTree().appendChild (juce::ValueTree ("PAGE").setProperty ("index", 5, nullptr), nullptr);

        state.loadFromReply (juce::JSON::parse (c.reply));
        EXPECT_EQ (state.getPageCount(), c.pageCount);
        EXPECT_EQ (state.getPageList().getTree().toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader()), c.pages);
        EXPECT_EQ (state.toLayoutScript(), c.script);
    }
}

TEST (PagewrightState, ListenersSeeLoadingAroundTheRebuild)
{
    struct Recorder final : juce::ValueTree::Listener
    {
        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
        {
            // Property changes on PAGE children also reach a listener on the list; the filter
            // keeps them out of the recorded order.
            if (property.toString() == "loading")
                events.add ("loading " + tree[property].toString());
        }
        void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { events.add ("added"); }
        void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { events.add ("removed"); }
        juce::StringArray events;
    } recorder;

    PgwState state;
    // Loaded before the listener is attached, to supply the page whose removal is recorded and to
    // leave loading at 0.
    state.loadFromReply (juce::JSON::parse (R"({"pageCount":1,"pageList":[{"index":0}]})"));
    // A ValueTree listener belongs to this object and not to the shared node, so the local copy
    // has to live through the second load. It hears the events because loading refills the same
    // node instead of replacing it.
    auto list = state.getPageList().getTree();
    list.addListener (&recorder);
    state.loadFromReply (juce::JSON::parse (R"({"pageCount":2,"pageList":[{"index":0},{"index":1}]})"));
    // Loading returns to 0 after the last page is in, so a listener that waits for 0 finds the
    // complete list.
    EXPECT_EQ (recorder.events.joinIntoString (", "), "loading 1, removed, added, added, loading 0");
    list.removeListener (&recorder);
}
