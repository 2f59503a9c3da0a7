// The Stickwise Tool in the real program: Sibelius (the host simulator) triggers it, the
// user clicks its panel on the display, and the request reaches Sibelius Connect.

#include "EndToEndSupport.h"

#include "hostsim/SibeliusSimulator.h"
#include "support/HostWindowStandIn.h"
#include "support/ProgramUnderTest.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The visible windows on the display whose name starts with the text.
int countWindowsNamed (const juce::String& prefix)
{
    auto lines = juce::StringArray::fromLines (runCommand (juce::StringArray { "xdotool", "search", "--onlyvisible", "--name", "^" + prefix }));
    lines.removeEmptyStrings();
    return lines.size();
}

std::string connectWithToken (const std::string& token)
{
    return "{\n"
           "          \"message\": \"connect\",\n"
           "          \"clientName\": \"Tessarel\",\n"
           "          \"handshakeVersion\": \"1.0\",\n"
           "          \"sessionToken\": \""
         + token + "\"}";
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

    void startSibelius (bool refuseConnections = false)
    {
        hostsim::SimulatorOptions options;
        options.program = program.getProgramFolder().getChildFile ("Tessarel").getFullPathName().toStdString();
        options.hostVersion = 20240300;
        options.port = 0;
        options.refuseConnections = refuseConnections;
        simulator = std::make_unique<hostsim::SibeliusSimulator> (options);
        ASSERT_TRUE (simulator->isWindowShown());

        const auto settings = program.getRoot().getChildFile ("Preferences/general.txt");
        ASSERT_TRUE (settings.getParentDirectory().createDirectory());
        ASSERT_TRUE (settings.replaceWithText ("[COMM]\r\nwebSocketPort=" + juce::String (simulator->getPort())
                                               + "\r\n\r\n[general]\r\npluginKey=F5\r\n"));
    }

    // The user invokes Stickwise in Sibelius; its panel shows.
    ::testing::AssertionResult invokeStickwise (int hostLineId)
    {
        if (simulator->invokeTool ("STW") != hostLineId)
            return ::testing::AssertionFailure() << "the tool was not invoked as host line " << hostLineId;

        if (! eventually ([&] { return (shownPanel = findWindowOfSize (310, 330)).has_value(); }, 15s))
            return ::testing::AssertionFailure() << "no 310 x 330 panel on the display";
        std::this_thread::sleep_for (500ms);
        return ::testing::AssertionSuccess();
    }

    void clickApplyStickings() const
    {
        // "Apply Stickings" stands at (90, 116, 120, 60) in the panel.
        juce::StringArray clickCommand { "xdotool", "mousemove" };
        clickCommand.add (juce::String (shownPanel->x + 150));
        clickCommand.add (juce::String (shownPanel->y + 146));
        clickCommand.addArray (juce::StringArray { "click", "1" });
        runCommand (clickCommand);
    }

    ::testing::AssertionResult invokeStickwiseAndClickApplyStickings (int hostLineId)
    {
        auto shown = invokeStickwise (hostLineId);
        if (shown)
            clickApplyStickings();
        return shown;
    }

    // The score's window closes: the program ends, its state saved, while Sibelius runs on.
    void closeTheScoreAndReopenIt (std::size_t runningProgram)
    {
        simulator->closeWindow();
        ASSERT_TRUE (simulator->getMailbox().waitForProgram (runningProgram, 5s).has_value()) << "the program did not end";
        simulator->reopenWindow();
        ASSERT_TRUE (simulator->isWindowShown());
    }

    tsl::test::ProgramUnderTest program { builtProgram };
    std::unique_ptr<hostsim::SibeliusSimulator> simulator;
    std::optional<ScreenPoint> shownPanel;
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

TEST_F (StickwiseEndToEnd, ASecondRunDuringOneSibeliusRunClicksThroughWithoutASecondApproval)
{
    startSibelius();
    auto& server = simulator->getServer();
    ASSERT_TRUE (invokeStickwiseAndClickApplyStickings (1));
    ASSERT_TRUE (eventually ([&] { return countCalls (server, "applyStickings") == 1; }, 10s));
    ASSERT_EQ (server.getGrantedTokens().size(), 1u);

    closeTheScoreAndReopenIt (0);
    const auto connectionsOfTheFirstRun = server.getConnections().size();

    ASSERT_TRUE (invokeStickwiseAndClickApplyStickings (2));
    ASSERT_TRUE (eventually ([&] { return countCalls (server, "applyStickings") == 2; }, 10s))
        << "the second run's click did not reach Sibelius Connect";

    EXPECT_EQ (server.getGrantedTokens().size(), 1u) << "the second run was approved again";
    const auto records = server.getConnections();
    ASSERT_GT (records.size(), connectionsOfTheFirstRun);
    for (auto i = connectionsOfTheFirstRun; i < records.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (records[i].firstFrame, connectWithToken (server.getGrantedTokens()[0]));
    }

    const auto calls = server.getCalls();
    const auto click = calls.back();
    ASSERT_EQ (click.methodName, "applyStickings");
    EXPECT_GE (click.connection, (int) connectionsOfTheFirstRun);
    const auto expected = R"({"message":"invokePlugin","name":"TSE","method":"callMethod","args":[)" + click.msgIdJson
                        + R"(,"TSL_StickwiseTool","applyStickings",null]})";
    const auto frames = server.getFrames();
    EXPECT_NE (std::find (frames.begin(), frames.end(), expected), frames.end()) << "not the exact request: " << expected;
}

TEST_F (StickwiseEndToEnd, AfterSibeliusForgotTheTokenTheClickArrivesAfterOneReconnect)
{
    startSibelius();
    auto& server = simulator->getServer();
    ASSERT_TRUE (invokeStickwiseAndClickApplyStickings (1));
    ASSERT_TRUE (eventually ([&] { return countCalls (server, "applyStickings") == 1; }, 10s));

    closeTheScoreAndReopenIt (0);
    // Sibelius restarted between the runs: the stored token is stale.
    server.forgetTokens();
    const auto connectionsOfTheFirstRun = server.getConnections().size();

    ASSERT_TRUE (invokeStickwiseAndClickApplyStickings (2));
    ASSERT_TRUE (eventually ([&] { return countCalls (server, "applyStickings") == 2; }, 10s))
        << "the click did not reach Sibelius Connect";

    const auto records = server.getConnections();
    ASSERT_GE (records.size(), connectionsOfTheFirstRun + 2);
    const auto& stale = records[connectionsOfTheFirstRun];
    EXPECT_EQ (stale.closeReason, "kClientRejected_ConnectTokenRejected");
    EXPECT_EQ (records[connectionsOfTheFirstRun + 1].tokenOffered, "") << "the reconnect carries no token";
    EXPECT_EQ (records[connectionsOfTheFirstRun + 1].outcome, hostsim::ConnectionRecord::Outcome::connected);
    EXPECT_EQ (server.getGrantedTokens().size(), 2u);
    EXPECT_EQ (server.getCalls().back().connection, (int) connectionsOfTheFirstRun + 1);
}

TEST_F (StickwiseEndToEnd, WhenTheUserRefusesTheConnectionAClickShowsTheBoxWithinASecond)
{
    startSibelius (true);
    ASSERT_TRUE (invokeStickwise (1));
    // Refusals of what the program sent at its start have had their boxes by now.
    std::this_thread::sleep_for (1500ms);
    const auto boxesBefore = countWindowsNamed ("Quorvane - Tessarel");

    const auto clickedAt = std::chrono::steady_clock::now();
    clickApplyStickings();
    ASSERT_TRUE (eventually ([&] { return countWindowsNamed ("Quorvane - Tessarel") > boxesBefore; }, 5s))
        << "no message box after the click";
    const auto took = std::chrono::steady_clock::now() - clickedAt;
    EXPECT_LT (took, 1000ms) << "the box came after " << std::chrono::duration_cast<std::chrono::milliseconds> (took).count() << " ms";

    std::this_thread::sleep_for (300ms);
    EXPECT_TRUE (tsl::test::saveScreenshot ("StickwiseConnectionRefused"));
    EXPECT_EQ (countCalls (simulator->getServer(), "applyStickings"), 0);
    for (const auto& record : simulator->getServer().getConnections())
        EXPECT_EQ (record.closeReason, "kClientRejected_UserRejected");
}
