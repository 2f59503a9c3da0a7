// The Stickwise Tool in the real program: Sibelius (the host simulator) triggers it, the
// user clicks its panel on the display, and the request reaches Sibelius Connect.

#include "EndToEndSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <thread>

using namespace std::chrono_literals;
using tsl::test::click;
using tsl::test::eventually;
using tsl::test::findWindowOfSize;
using tsl::test::ScreenPoint;
using tsl::test::waitForWindowOfSize;

namespace
{
// Counts only calls whose arguments are the JSON text "null", so a request sent with other
// arguments is not taken for the expected one.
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
    // xdotool reads the name as a regular expression, so "^" ties it to the start of the title,
    // and the prefix must not hold pattern characters meant literally. It prints one window id per
    // line; blank lines are dropped so that no match counts as 0.
    auto lines = juce::StringArray::fromLines (tsl::test::runCommand (juce::StringArray { "xdotool", "search", "--onlyvisible", "--name", "^" + prefix }));
    lines.removeEmptyStrings();
    return lines.size();
}

// The connect message as the program sends it, down to line breaks and indentation, because it is
// compared as text with the first frame of a connection.
std::string connectWithToken (const std::string& token)
{
    return "{\n"
           "          \"message\": \"connect\",\n"
           "          \"clientName\": \"Tessarel\",\n"
           "          \"handshakeVersion\": \"1.0\",\n"
           "          \"sessionToken\": \""
           + token + "\"}";
}

// Shares the steps of the runs below. Invoking the tool records where its panel appeared, and the
// click helpers take their position from that record, so a panel must have been shown before they
// are used.
class StickwiseEndToEnd : public tsl::test::EndToEndTest
{
protected:
    // The user invokes Stickwise in Sibelius; its panel shows.
    ::testing::AssertionResult invokeStickwise (int hostLineId)
    {
        // The host line number goes on counting when the program is restarted: the first trigger
        // is 1, and the one after a reopened score is 2.
        if (simulator->invokeTool ("STW") != hostLineId)
            return ::testing::AssertionFailure() << "the tool was not invoked as host line " << hostLineId;

        // The position is stored within the test itself, so a failed wait also clears the one kept
        // from an earlier run.
        if (! (shownPanel = waitForWindowOfSize (310, 330)).has_value())
            return ::testing::AssertionFailure() << "no 310 x 330 panel on the display";
        std::this_thread::sleep_for (500ms);
        return ::testing::AssertionSuccess();
    }

    // Clicks the middle of the button: 90 + 120 / 2 = 150 across and 116 + 60 / 2 = 146 down. The
    // position is read without a check, so invokeStickwise must have succeeded first.
    void clickApplyStickings() const
    {
        // "Apply Stickings" stands at (90, 116, 120, 60) in the panel.
        click ({ shownPanel->x + 150, shownPanel->y + 146 });
    }

    ::testing::AssertionResult invokeStickwiseAndClickApplyStickings (int hostLineId)
    {
        // The click is made only if the panel appeared. Otherwise the failure goes back with its
        // message for the caller's ASSERT_TRUE to print.
        auto shown = invokeStickwise (hostLineId);
        if (shown)
            clickApplyStickings();
        return shown;
    }

    // The score's window closes: the program ends, its state saved, while Sibelius runs on.
    void closeTheScoreAndReopenIt (std::size_t runningProgram)
    {
        // The order matters: the program must have ended before the window returns, or the next
        // trigger could reach the old run instead of starting a new one. The index counts program
        // starts from 0.
        simulator->closeWindow();
        ASSERT_TRUE (simulator->getMailbox().waitForProgram (runningProgram, 5s).has_value()) << "the program did not end";
        simulator->reopenWindow();
        ASSERT_TRUE (simulator->isWindowShown());
    }

    std::optional<ScreenPoint> shownPanel;
};
} // namespace

TEST_F (StickwiseEndToEnd, AClickOnApplyStickingsReachesSibelius)
{
    ASSERT_NO_FATAL_FAILURE (startSibelius());

    ASSERT_EQ (simulator->invokeTool ("STW"), 1);

    const auto panel = waitForWindowOfSize (310, 330);
    ASSERT_TRUE (panel.has_value()) << "no 310 x 330 panel on the display";
    std::this_thread::sleep_for (500ms);
    EXPECT_TRUE (tsl::test::saveScreenshot ("StickwisePanel"));

    // "Apply Stickings" stands at (90, 116, 120, 60) in the panel.
    click ({ panel->x + 150, panel->y + 146 });

    EXPECT_TRUE (eventually ([&]
                             { return countCalls (simulator->getServer(), "applyStickings") == 1; },
                             10s))
        << "the click did not reach Sibelius Connect";
    // Shows that the click hit the intended button and set off no other request of the panel.
    EXPECT_EQ (countCalls (simulator->getServer(), "applyNoteheads"), 0);

    // A second trigger keeps one panel, at the same place.
    ASSERT_EQ (simulator->invokeTool ("STW"), 2);
    // A fixed pause, because the expected result is that nothing changes and there is no event to
    // wait for.
    std::this_thread::sleep_for (1500ms);
    const auto again = findWindowOfSize (310, 330);
    ASSERT_TRUE (again.has_value());
    EXPECT_TRUE (*again == *panel) << "moved from " << panel->x << ", " << panel->y << " to " << again->x << ", " << again->y;
}

// The simulator and its server stay up while the program ends and starts again, so the second run
// can connect without approval only by offering the token that the first run saved.
TEST_F (StickwiseEndToEnd, ASecondRunDuringOneSibeliusRunClicksThroughWithoutASecondApproval)
{
    startSibelius();
    auto& server = simulator->getServer();
    ASSERT_TRUE (invokeStickwiseAndClickApplyStickings (1));
    ASSERT_TRUE (eventually ([&]
                             { return countCalls (server, "applyStickings") == 1; },
                             10s));
    ASSERT_EQ (server.getGrantedTokens().size(), 1u);

    closeTheScoreAndReopenIt (0);
    // Taken after the first program has ended, so every record from this index on belongs to the
    // second run. With one connection so far, the second run starts at index 1.
    const auto connectionsOfTheFirstRun = server.getConnections().size();

    ASSERT_TRUE (invokeStickwiseAndClickApplyStickings (2));
    ASSERT_TRUE (eventually ([&]
                             { return countCalls (server, "applyStickings") == 2; },
                             10s))
        << "the second run's click did not reach Sibelius Connect";

    EXPECT_EQ (server.getGrantedTokens().size(), 1u) << "the second run was approved again";
    const auto records = server.getConnections();
    // Without a new connection the loop below would check nothing and still pass.
    ASSERT_GT (records.size(), connectionsOfTheFirstRun);
    for (auto i = connectionsOfTheFirstRun; i < records.size(); ++i)
    {
        SCOPED_TRACE (i);
        // Every connection of the second run must offer the first token in its opening frame, not
        // just the one that carries the click.
        EXPECT_EQ (records[i].firstFrame, connectWithToken (server.getGrantedTokens()[0]));
    }

    const auto calls = server.getCalls();
    // From here on this name hides the click function within the test.
    const auto click = calls.back();
    ASSERT_EQ (click.methodName, "applyStickings");
    // A call's connection is an index into the connection records, so this places the call in the
    // second run.
    EXPECT_GE (click.connection, (int) connectionsOfTheFirstRun);
    // The program picks the message id, so it is copied from the received call; the rest of the
    // frame is fixed. On the wire the request goes to TSE's callMethod, with the tool's plug-in
    // and method as arguments.
    const auto expected = R"({"message":"invokePlugin","name":"TSE","method":"callMethod","args":[)" + click.msgIdJson
                          + R"(,"TSL_StickwiseTool","applyStickings",null]})";
    const auto frames = server.getFrames();
    EXPECT_NE (std::find (frames.begin(), frames.end(), expected), frames.end()) << "not the exact request: " << expected;
}

// The saved token is offered once and rejected, then the program connects again without one and is
// granted a new token. The click must survive this and arrive once.
TEST_F (StickwiseEndToEnd, AfterSibeliusForgotTheTokenTheClickArrivesAfterOneReconnect)
{
    startSibelius();
    auto& server = simulator->getServer();
    ASSERT_TRUE (invokeStickwiseAndClickApplyStickings (1));
    ASSERT_TRUE (eventually ([&]
                             { return countCalls (server, "applyStickings") == 1; },
                             10s));

    closeTheScoreAndReopenIt (0);
    // Sibelius restarted between the runs: the stored token is stale.
    server.forgetTokens();
    const auto connectionsOfTheFirstRun = server.getConnections().size();

    ASSERT_TRUE (invokeStickwiseAndClickApplyStickings (2));
    ASSERT_TRUE (eventually ([&]
                             { return countCalls (server, "applyStickings") == 2; },
                             10s))
        << "the click did not reach Sibelius Connect";

    const auto records = server.getConnections();
    // Two records are needed for the second run, the rejected attempt and the reconnect, before
    // both can be indexed.
    ASSERT_GE (records.size(), connectionsOfTheFirstRun + 2);
    const auto& stale = records[connectionsOfTheFirstRun];
    EXPECT_EQ (stale.closeReason, "kClientRejected_ConnectTokenRejected");
    EXPECT_EQ (records[connectionsOfTheFirstRun + 1].tokenOffered, "") << "the reconnect carries no token";
    EXPECT_EQ (records[connectionsOfTheFirstRun + 1].outcome, hostsim::ConnectionRecord::Outcome::connected);
    // The list of granted tokens keeps the first one even after it was forgotten, so one more
    // approval makes two.
    EXPECT_EQ (server.getGrantedTokens().size(), 2u);
    // The click's call came over the reconnect, which stands directly after the rejected attempt.
    EXPECT_EQ (server.getCalls().back().connection, (int) connectionsOfTheFirstRun + 1);
}

TEST_F (StickwiseEndToEnd, WhenTheUserRefusesTheConnectionAClickShowsTheBoxWithinASecond)
{
    hostsim::SimulatorOptions refusing;
    // Set before the simulator starts, so even the program's first connection is refused.
    refusing.refuseConnections = true;
    startSibelius (refusing);
    ASSERT_TRUE (invokeStickwise (1));
    // Refusals of what the program sent at its start have had their boxes by now.
    std::this_thread::sleep_for (1500ms);
    // Boxes from the start may still be open, so the test looks for a rise above this number
    // rather than for a box as such.
    const auto boxesBefore = countWindowsNamed ("Quorvane - Tessarel");

    // The clock starts before the click, so the time measured includes the mouse command and the
    // polling. The wait is longer than the limit of one second, so a late box is reported with its
    // time instead of as missing.
    const auto clickedAt = std::chrono::steady_clock::now();
    clickApplyStickings();
    ASSERT_TRUE (eventually ([&]
                             { return countWindowsNamed ("Quorvane - Tessarel") > boxesBefore; },
                             5s))
        << "no message box after the click";
    const auto took = std::chrono::steady_clock::now() - clickedAt;
    EXPECT_LT (took, 1000ms) << "the box came after " << std::chrono::duration_cast<std::chrono::milliseconds> (took).count() << " ms";

    std::this_thread::sleep_for (300ms);
    EXPECT_TRUE (tsl::test::saveScreenshot ("StickwiseConnectionRefused"));
    EXPECT_EQ (countCalls (simulator->getServer(), "applyStickings"), 0);
    // Each attempt, before or after the click, must have ended by the user's refusal and not by
    // another error.
    for (const auto& record : simulator->getServer().getConnections())
        EXPECT_EQ (record.closeReason, "kClientRejected_UserRejected");
}

// Nothing is answered from a prepared reply here: the plug-in texts are run, and the changes they
// make to the score are compared.
TEST_F (StickwiseEndToEnd, TheInterpretedHostPluginsApplyStickingsToTheScore)
{
    // The installer's start writes the tools' plug-in files into the tree's root; the user
    // puts "TSE" beside them.
    ASSERT_TRUE (program.start ({ "--from-installer" }));
    // The installer's start is a run of its own; its files are checked once it has ended, so none
    // is still being written.
    ASSERT_TRUE (program.waitForExit (20s)) << "the installer's start did not end";
    ASSERT_TRUE (program.getRoot().getChildFile ("TSL_StickwiseTool.plg").existsAsFile());
    // TSE has to stand beside the tool's plug-in before Sibelius starts, since both the trigger
    // and the click's call pass through it.
    ASSERT_TRUE (juce::File (TSL_PLUGIN_TEXTS_DIR).getChildFile ("TSE.plg").copyFileTo (program.getRoot().getChildFile ("TSE.plg")));

    ASSERT_NO_FATAL_FAILURE (startSibelius());
    auto& plugins = simulator->getHostPlugins();
    ASSERT_TRUE (plugins.canRun ("TSL_StickwiseTool"));

    // The stand-in's key for Stickwise runs the plug-in's Run, which reaches the product
    // through TSE.UserTriggerProduct.
    ASSERT_TRUE (invokeStickwiseAndClickApplyStickings (1));
    // The log search gives an empty text when nothing matches, so a non-empty result means the
    // plug-in ran.
    EXPECT_NE (simulator->findInLog ("the host plug-in TSL_StickwiseTool ran"), "");
    EXPECT_TRUE (program.getTempFolder().getChildFile ("hostOutbox.txt").loadFileAsString().startsWith ("H1:STW.USER_TRIGGER|\r\n"));

    // The click's call runs TSE.callMethod, which runs applyStickings on the drum score:
    // right, left, an accented right and a two-note chord.
    const std::vector<std::string> expected {
        "staff 1 bar 1: AddText(0, 'r', 'text.staff.space.percussion.stickings')",
        "staff 1 bar 1: AddText(256, 'l', 'text.staff.space.percussion.stickings')",
        "staff 1 bar 1: AddText(512, 'R', 'text.staff.space.percussion.stickings')",
        "staff 1 bar 1: AddText(768, 'b', 'text.staff.space.percussion.stickings')",
    };
    // Waits for at least four changes; the exact comparison that follows then catches a wrong
    // order or an extra change. The positions rise by 256, and the accented right is the capital
    // "R" at 512.
    EXPECT_TRUE (eventually ([&]
                             { return plugins.getScoreChanges().size() >= expected.size(); },
                             10s))
        << "the click did not reach the plug-in";
    EXPECT_EQ (plugins.getScoreChanges(), expected);
    EXPECT_NE (simulator->findInLog ("TSE.callMethod ran TSL_StickwiseTool.applyStickings: null"), "");

    // The request went out as Sibelius Connect's call of TSE's callMethod.
    const auto calls = simulator->getServer().getCalls();
    // The last call is read next, which needs a list that is not empty.
    ASSERT_FALSE (calls.empty());
    const auto expectedFrame = R"({"message":"invokePlugin","name":"TSE","method":"callMethod","args":[)" + calls.back().msgIdJson
                               + R"(,"TSL_StickwiseTool","applyStickings",null]})";
    const auto frames = simulator->getServer().getFrames();
    EXPECT_NE (std::find (frames.begin(), frames.end(), expectedFrame), frames.end()) << "not the exact request: " << expectedFrame;
}
