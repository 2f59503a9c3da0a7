// Loopsmith and the Vennick Tool in the real program: Sibelius (the host simulator) triggers
// each, the user clicks its panel on the display, and the request reaches the tool's host
// plug-in (over Sibelius Connect for Loopsmith, through the mailbox for the Vennick Tool).

#include "EndToEndSupport.h"

#include "hostsim/SibeliusSimulator.h"
#include "support/HostWindowStandIn.h"
#include "support/ProgramUnderTest.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using namespace std::chrono_literals;
using tsl::test::eventually;

namespace
{
const juce::File builtProgram { TSL_PROGRAM_EXECUTABLE };

juce::String runCommand (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (!process.start (command))
        return {};
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (5000);
    return output;
}

// The top-left corner of a top-level window of that size (xwininfo lists the root's
// children as "<id> <name>: (<class>)  <w>x<h>+<x>+<y>  +<x>+<y>").
std::optional<juce::Point<int>> findWindowOfSize (int width, int height)
{
    const auto size = juce::String (width) + "x" + juce::String (height) + "+";
    for (const auto& line : juce::StringArray::fromLines (runCommand (juce::StringArray { "xwininfo", "-root", "-children" })))
    {
        const auto at = line.indexOf (size);
        if (at < 0)
            continue;
        const auto place = line.substring (at + size.length()).upToFirstOccurrenceOf (" ", false, false);
        const auto x = place.upToFirstOccurrenceOf ("+", false, false);
        const auto y = place.fromFirstOccurrenceOf ("+", false, false);
        if (x.containsOnly ("-0123456789") && y.containsOnly ("-0123456789"))
            return juce::Point<int> { x.getIntValue(), y.getIntValue() };
    }
    return std::nullopt;
}

std::optional<juce::Point<int>> waitForWindowOfSize (int width, int height)
{
    std::optional<juce::Point<int>> found;
    eventually ([&]
                { return (found = findWindowOfSize (width, height)).has_value(); },
                15s);
    return found;
}

void clickOnScreen (juce::Point<int> where)
{
    runCommand ({ "xdotool", "mousemove", juce::String (where.x), juce::String (where.y), "click", "1" });
    std::this_thread::sleep_for (200ms);
}

class LoopsmithVennickEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!tsl::test::hasDisplay())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        if (!juce::File ("/usr/bin/xdotool").existsAsFile() || !juce::File ("/usr/bin/xwininfo").existsAsFile())
            GTEST_SKIP() << "needs xdotool and xwininfo";
    }

    void TearDown() override { simulator.reset(); }

    tsl::test::ProgramUnderTest program { builtProgram };
    std::unique_ptr<hostsim::SibeliusSimulator> simulator;
};
} // namespace

TEST_F (LoopsmithVennickEndToEnd, ClicksOnBothPanelsReachTheirHostPlugins)
{
    hostsim::SimulatorOptions options;
    options.program = program.getProgramFolder().getChildFile ("Tessarel").getFullPathName().toStdString();
    options.hostVersion = 20240300;
    options.port = 0;
    simulator = std::make_unique<hostsim::SibeliusSimulator> (options);
    ASSERT_TRUE (simulator->isWindowShown());

    const auto settings = program.getRoot().getChildFile ("Preferences/general.txt");
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());
    ASSERT_TRUE (settings.replaceWithText ("[COMM]\r\nwebSocketPort=" + juce::String (simulator->getPort())
                                           + "\r\n\r\n[general]\r\npluginKey=F5\r\n"));

    ASSERT_GT (simulator->invokeTool ("LSM"), 0);
    const auto loopsmith = waitForWindowOfSize (410, 370);
    ASSERT_TRUE (loopsmith.has_value()) << "no 410 x 370 panel on the display";
    std::this_thread::sleep_for (500ms);
    EXPECT_TRUE (tsl::test::saveScreenshot ("LoopsmithPanel"));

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
    const auto args = juce::JSON::parse (juce::String (generated()));
    EXPECT_EQ (juce::JSON::toString (args, true), R"({"numRepeats": 3, "dashedLines": false})");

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
    EXPECT_TRUE (juce::String (handledApply()).endsWith ("VNT.apply|subAction:BoxedTextsUp|applyToAll:1")) << handledApply();
}
