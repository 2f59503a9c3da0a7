// Reelcast in the real program: Sibelius (the host simulator) triggers it, the panel shows
// the sample score's roll, and a click on "Play" drives the simulated playback, which the
// roll follows until the score ends; a click on "Export Video" has Sibelius render the audio
// and the real ffmpeg write the video.

#include "EndToEndSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;
using tsl::test::click;
using tsl::test::countWindowsOfSize;
using tsl::test::eventually;
using tsl::test::waitForWindowOfSize;

namespace
{
// Watches Reelcast from two sides: the calls recorded by the simulated Sibelius Connect server,
// and the pixels and windows on the display. The first test follows a playback from the click to
// the end of the score, the second an export from the click to the finished files. Server calls
// accumulate over a test, so expectations are stated as totals, and nearly every step is polled
// because the program runs in a process of its own.
int countCalls (hostsim::SibeliusConnectServer& server, const std::string& method, const std::string& argsJson)
{
    auto count = 0;
    // An empty argsJson counts calls with any arguments; otherwise the text must match to the
    // character.
    for (const auto& call : server.getCalls())
        if (call.pluginName == "TSL_Reelcast" && call.methodName == method && (argsJson.empty() || call.argsJson == argsJson))
            ++count;
    return count;
}

// Each call captures the whole screen anew, so it can be polled. A failed capture yields the
// default colour, transparent black, which differs from both colours the tests look for.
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

    // A point 8 pixels in and 7 down from the corner of the "Play" button, away from its middle,
    // where the click goes. Its colour tells whether the button is lit.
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
    // Three polls show a repeating timer; a single one could be a mere reaction to the click.
    EXPECT_TRUE (eventually ([&]
                             { return countCalls (server, "updatePlaybackState", "null") >= 3; },
                             10s))
        << "no polls while playing";

    // Long enough for the button to change, and still well inside the 8 seconds of playback.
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
    // Counted once the button has gone dark. One further poll is tolerated in the next second, as
    // it may have been on its way already.
    const auto polls = countCalls (server, "updatePlaybackState", "null");
    std::this_thread::sleep_for (1000ms);
    EXPECT_LE (countCalls (server, "updatePlaybackState", "null"), polls + 1) << "polling goes on after the stop";
}

TEST_F (ReelcastEndToEnd, ExportVideoWritesTheScoresMp4WithItsAudioAndShowsTheFolder)
{
    if (tsl::test::runCommand ({ "ffprobe", "-version" }).isEmpty() || tsl::test::runCommand ({ "ffmpeg", "-version" }).isEmpty())
        GTEST_SKIP() << "needs ffmpeg and ffprobe";

    // A recording xdg-open, found first on the program's PATH (ffmpeg stays Debian's).
    const auto fakeBin = program.getRoot().getChildFile ("fake-bin");
    const auto openerLog = program.getRoot().getChildFile ("xdg-open.log");
    ASSERT_TRUE (fakeBin.createDirectory());
    const auto opener = fakeBin.getChildFile ("xdg-open");
    // The script appends each of its arguments to the log on a line of its own. The explicit "\n"
    // matters: with JUCE's default \r\n the shell named in the first line would not be found.
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + openerLog.getFullPathName() + "'\n", false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));
    // Must come before startSibelius, so that the program inherits the changed PATH, and lives
    // until the test ends, because the folder is opened only after the export.
    tsl::test::ScopedPathPrefix path (fakeBin);

    ASSERT_NO_FATAL_FAILURE (startSibelius());
    auto& server = simulator->getServer();
    ASSERT_EQ (simulator->invokeTool ("RCL"), 1);
    const auto panel = waitForWindowOfSize (610, 680);
    ASSERT_TRUE (panel.has_value()) << "no 610 x 680 panel on the display";
    std::this_thread::sleep_for (700ms);

    // "Export Video" stands at (408, 15, 80, 40) in the panel.
    click (*panel + juce::Point<int> (448, 35));
    const auto videos = program.getRoot().getChildFile ("Videos");
    // JSON::toString puts the path in quotes and escapes it, which gives the exact text that
    // countCalls compares.
    const auto exportAudio = juce::String (R"({"tempDir":)") + juce::JSON::toString (videos.getFullPathName()) + "}";
    ASSERT_TRUE (eventually ([&]
                             { return countCalls (server, "exportAudio", exportAudio.toStdString()) == 1; },
                             10s))
        << "no \"exportAudio\" for " << exportAudio;
    const auto exporting = waitForWindowOfSize (300, 200, 10s);
    EXPECT_TRUE (exporting.has_value()) << "no \"Exporting...\" window";
    EXPECT_EQ (countWindowsOfSize (610, 680), 0) << "the panel stays open while exporting";
    EXPECT_TRUE (tsl::test::saveScreenshot ("ReelcastExporting"));

    // The panel comes back when ffmpeg is done.
    ASSERT_TRUE (eventually ([]
                             { return countWindowsOfSize (610, 680) > 0 && countWindowsOfSize (300, 200) == 0; },
                             180s))
        << "the export did not end";

    const auto video = videos.getChildFile ("Sample Score.mp4");
    ASSERT_TRUE (video.existsAsFile());
    // 8 s of score and 2 s of run-out at 30 frames a second.
    EXPECT_EQ (tsl::test::runCommand ({ "ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                        "stream=codec_name,width,height,pix_fmt,nb_read_frames", "-of", "csv=p=0",
                                        video.getFullPathName() })
                   .trim(),
               "h264,1920,1080,yuv420p,300");
    // Selecting "a" lists every audio stream on its own line, so a lone "aac" also proves that
    // there is just one.
    EXPECT_EQ (tsl::test::runCommand ({ "ffprobe", "-v", "error", "-select_streams", "a", "-show_entries", "stream=codec_name",
                                        "-of", "csv=p=0", video.getFullPathName() })
                   .trim(),
               "aac");
    EXPECT_TRUE (videos.getChildFile ("Sample Score.wav").existsAsFile()) << "Sibelius wrote no audio";

    ASSERT_TRUE (eventually ([&]
                             { return openerLog.existsAsFile(); },
                             10s))
        << "xdg-open was not started";
    // Gives the script time to finish its line, and a second, unwanted start time to show up in
    // the log.
    std::this_thread::sleep_for (300ms);
    // One element means one start with one argument, the folder and not the video. trimEnd drops
    // the final line break, which would otherwise add an empty element.
    EXPECT_EQ (juce::StringArray::fromLines (openerLog.loadFileAsString().trimEnd()), juce::StringArray { videos.getFullPathName() });
}
