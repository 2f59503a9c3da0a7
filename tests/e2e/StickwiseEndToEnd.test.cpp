// The Stickwise Tool in the real program: Sibelius (the host simulator) triggers it, the
// user clicks its panel on the display, and the request reaches Sibelius Connect.

#include "EndToEndSupport.h"

#include "hostsim/SibeliusSimulator.h"
#include "support/HostWindowStandIn.h"
#include "support/ProgramUnderTest.h"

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

struct ScreenPoint
{
    int x = 0, y = 0;
    bool operator== (const ScreenPoint&) const = default;
};

// The top-left corner of a top-level window of that size (xwininfo lists the root's
// children as "<id> <name>: (<class>)  <w>x<h>+<x>+<y>  +<x>+<y>").
std::optional<ScreenPoint> findWindowOfSize (int width, int height)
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
            return ScreenPoint { x.getIntValue(), y.getIntValue() };
    }
    return std::nullopt;
}

int countCalls (hostsim::SibeliusConnectServer& server, const std::string& method)
{
    auto count = 0;
    for (const auto& call : server.getCalls())
        if (call.pluginName == "TSL_StickwiseTool" && call.methodName == method && call.argsJson == "null")
            ++count;
    return count;
}

class StickwiseEndToEnd : public ::testing::Test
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

TEST_F (StickwiseEndToEnd, AClickOnApplyStickingsReachesSibelius)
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

    ASSERT_EQ (simulator->invokeTool ("STW"), 1);

    std::optional<ScreenPoint> panel;
    ASSERT_TRUE (eventually ([&]
                             { return (panel = findWindowOfSize (310, 330)).has_value(); },
                             15s))
        << "no 310 x 330 panel on the display";
    std::this_thread::sleep_for (500ms);
    EXPECT_TRUE (tsl::test::saveScreenshot ("StickwisePanel"));

    // "Apply Stickings" stands at (90, 116, 120, 60) in the panel.
    juce::StringArray clickCommand { "xdotool", "mousemove" };
    clickCommand.add (juce::String (panel->x + 150));
    clickCommand.add (juce::String (panel->y + 146));
    clickCommand.addArray (juce::StringArray { "click", "1" });
    runCommand (clickCommand);

    EXPECT_TRUE (eventually ([&]
                             { return countCalls (simulator->getServer(), "applyStickings") == 1; },
                             10s))
        << "the click did not reach Sibelius Connect";
    EXPECT_EQ (countCalls (simulator->getServer(), "applyNoteheads"), 0);

    // A second trigger keeps one panel, at the same place.
    ASSERT_EQ (simulator->invokeTool ("STW"), 2);
    std::this_thread::sleep_for (1500ms);
    const auto again = findWindowOfSize (310, 330);
    ASSERT_TRUE (again.has_value());
    EXPECT_TRUE (*again == *panel) << "moved from " << panel->x << ", " << panel->y << " to " << again->x << ", " << again->y;
}
