// Reelcast in the real program: Sibelius (the host simulator) triggers it, the panel shows
// the sample score's roll, and a click on "Play" drives the simulated playback, which the
// roll follows until the score ends.

#include "EndToEndSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;
using tsl::test::click;
using tsl::test::eventually;
using tsl::test::waitForWindowOfSize;

namespace
{
int countCalls (hostsim::SibeliusConnectServer& server, const std::string& method, const std::string& argsJson)
{
    auto count = 0;
    for (const auto& call : server.getCalls())
        if (call.pluginName == "TSL_Reelcast" && call.methodName == method && (argsJson.empty() || call.argsJson == argsJson))
            ++count;
    return count;
}

juce::Colour pixelOnScreen (juce::Point<int> at)
{
    const auto screen = tsl::test::captureScreen();
    return screen.isValid() ? screen.getPixelAt (at.x, at.y) : juce::Colour();
}

class ReelcastEndToEnd : public tsl::test::EndToEndTest
{
};
} // namespace

TEST_F (ReelcastEndToEnd, PlayDrivesTheSimulatedPlaybackAndTheRollFollowsItToTheEnd)
{
    ASSERT_NO_FATAL_FAILURE (startSibelius());
    auto& server = simulator->getServer();

    ASSERT_EQ (simulator->invokeTool ("RCL"), 1);
    const auto panel = waitForWindowOfSize (610, 680);
    ASSERT_TRUE (panel.has_value()) << "no 610 x 680 panel on the display";
    std::this_thread::sleep_for (700ms);
    EXPECT_EQ (countCalls (server, "init", "null"), 1);
    EXPECT_TRUE (tsl::test::saveScreenshot ("ReelcastPanel"));

    const auto playFill = *panel + juce::Point<int> (70, 22);
    const auto lit = juce::Colour (0xff8cc63f);
    EXPECT_NE (pixelOnScreen (playFill), lit);
    // The roll's play line (canvas x 300, the canvas at 101 in the panel).
    EXPECT_EQ (pixelOnScreen (*panel + juce::Point<int> (402, 300)), juce::Colour (0xff21ed15));

    // "Play" stands at (62, 15, 50, 40) in the panel.
    click (*panel + juce::Point<int> (87, 35));
    EXPECT_TRUE (eventually ([&]
                             { return countCalls (server, "transport", R"({"transportAction":"PlayStop"})") == 1; },
                             10s))
        << "the click did not reach Sibelius Connect";
    EXPECT_TRUE (eventually ([&]
                             { return countCalls (server, "updatePlaybackState", "null") >= 3; },
                             10s))
        << "no polls while playing";

    std::this_thread::sleep_for (2500ms);
    EXPECT_TRUE (tsl::test::saveScreenshot ("ReelcastPlaying"));
    EXPECT_EQ (pixelOnScreen (playFill), lit) << "\"Play\" is lit while Sibelius plays";
    EXPECT_TRUE (simulator->getReelcast().getPlayState().playing);

    // The sample score plays for 8 seconds; then a poll reports the stop.
    EXPECT_TRUE (eventually ([&]
                             { return pixelOnScreen (playFill) != lit; },
                             15s))
        << "\"Play\" stayed lit after the end";
    EXPECT_FALSE (simulator->getReelcast().getPlayState().playing);
    const auto polls = countCalls (server, "updatePlaybackState", "null");
    std::this_thread::sleep_for (1000ms);
    EXPECT_LE (countCalls (server, "updatePlaybackState", "null"), polls + 1) << "polling goes on after the stop";
}
