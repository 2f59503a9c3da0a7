// Loopsmith and the Vennick Tool in the real program: Sibelius (the host simulator) triggers
// each, the user clicks its panel on the display, and the request reaches the tool's host
// plug-in (over Sibelius Connect for Loopsmith, through the mailbox for the Vennick Tool).

#include "EndToEndSupport.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;
using tsl::test::eventually;
using tsl::test::waitForWindowOfSize;

namespace
{
// Clicks through the panels of two tools in one session and compares the request each sends with
// exact text. Every click is an offset from the panel's position on the screen, followed by a
// short pause so that the next one meets a settled panel. Requests arrive some time after the
// click, so small lambdas search the simulator's records and return an empty string until there is
// a match, and the test polls them.
void clickOnScreen (juce::Point<int> where)
{
    tsl::test::click (where);
    std::this_thread::sleep_for (200ms);
}

class LoopsmithVennickEndToEnd : public tsl::test::EndToEndTest
{
};
} // namespace

TEST_F (LoopsmithVennickEndToEnd, ClicksOnBothPanelsReachTheirHostPlugins)
{
    // A fatal assertion inside startSibelius would only leave that function; this wrapper ends the
    // test too, before simulator is used.
    ASSERT_NO_FATAL_FAILURE (startSibelius());

    ASSERT_GT (simulator->invokeTool ("LSM"), 0);
    const auto loopsmith = waitForWindowOfSize (410, 370);
    ASSERT_TRUE (loopsmith.has_value()) << "no 410 x 370 panel on the display";
    std::this_thread::sleep_for (500ms);
    EXPECT_TRUE (tsl::test::saveScreenshot ("LoopsmithPanel"));

    // The two clicks on "+" and the one on "Add Dashed Lines" show only in the arguments sent by
    // "Generate": numRepeats 3 and dashedLines false.
    clickOnScreen (*loopsmith + juce::Point<int> (326, 245)); // "+"
    clickOnScreen (*loopsmith + juce::Point<int> (326, 245)); // "+"
    clickOnScreen (*loopsmith + juce::Point<int> (280, 295)); // "Add Dashed Lines"
    clickOnScreen (*loopsmith + juce::Point<int> (280, 170)); // "Generate"

    const auto generated = [&]
    {
        for (const auto& call : simulator->getServer().getCalls())
            if (call.pluginName == "TSL_Loopsmith" && call.methodName == "generateRepeats")
                return call.argsJson;
        return std::string();
    };
    ASSERT_TRUE (eventually ([&]
                             { return !generated().empty(); },
                             10s))
        << "the click on Generate did not reach Sibelius Connect";
    // Parsing and printing again evens out the spacing, so only the names, values and order of the
    // arguments matter.
    const auto args = juce::JSON::parse (juce::String (generated()));
    EXPECT_EQ (juce::JSON::toString (args, true), R"({"numRepeats": 3, "dashedLines": false})");

    // The mailbox keeps its lines for the whole session; the search below starts after those
    // already there.
    const auto before = simulator->getMailbox().getHandledLines().size();
    ASSERT_GT (simulator->invokeTool ("VNT"), 0);
    const auto vennick = waitForWindowOfSize (310, 330);
    ASSERT_TRUE (vennick.has_value()) << "no 310 x 330 panel on the display";
    std::this_thread::sleep_for (500ms);
    EXPECT_TRUE (tsl::test::saveScreenshot ("VennickPanel"));

    clickOnScreen (*vennick + juce::Point<int> (200, 115)); // "All parts"
    clickOnScreen (*vennick + juce::Point<int> (110, 275)); // "Above"

    const auto handledApply = [&]
    {
        const auto lines = simulator->getMailbox().getHandledLines();
        for (auto i = before; i < lines.size(); ++i)
            if (juce::String (lines[i].text).contains ("VNT.apply"))
                return lines[i].text;
        return std::string();
    };
    ASSERT_TRUE (eventually ([&]
                             { return !handledApply().empty(); },
                             15s))
        << "the click on Above did not reach the host plug-in";
    // Only the end is compared: "Above" gives BoxedTextsUp and "All parts" gives applyToAll:1.
    EXPECT_TRUE (juce::String (handledApply()).endsWith ("VNT.apply|subAction:BoxedTextsUp|applyToAll:1")) << handledApply();
}
