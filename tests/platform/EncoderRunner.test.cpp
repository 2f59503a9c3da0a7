/*
 * Starts real programs through the encoder runner and checks how their arguments, input and exit
 * come through. The usual order is start, write to the program's standard input, closeInput so
 * that it sees the end, then waitForExit. An empty result from waitForExit means the program is
 * still running, and a program ended by a signal reports 128 plus the signal number.
 */
#include "platform/EncoderRunner.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
juce::File program (const char* name)
{
    // A program that is not found becomes an empty File, whose path is empty too.
    return platform::findProgramOnPath (name).value_or (juce::File());
}

juce::StringArray shell (const juce::String& script, const juce::StringArray& extra = {})
{
    // The "sh" after the script fills $0, so the extra arguments start at $1.
    juce::StringArray arguments { program ("sh").getFullPathName(), "-c", script, "sh" };
    arguments.addArray (extra);
    return arguments;
}
} // namespace

TEST (EncoderRunner, ReportsTheExitStatusAndKeepsEachArgumentWhole)
{
    platform::PosixEncoderRunner runner;
    const struct
    {
        juce::StringArray arguments;
        // The program's own exit code, or 128 plus the signal: SIGTERM is 15, giving 143.
        int status;
    } cases[] = {
        { shell ("exit 3"), 3 },
        { shell ("test \"$1\" = 'a \"b\" -x; rm' && test \"$2\" = '-y' && test $# = 2", { "a \"b\" -x; rm", "-y" }), 0 },
        { shell ("test \"$(cat)\" = 'frames'"), 0 },
        { shell ("kill -TERM $$"), 128 + 15 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        auto process = runner.start (c.arguments);
        ASSERT_NE (process, nullptr);
        // The result is not checked, because scripts such as "exit 3" may be gone before the bytes
        // arrive.
        process->write ("frames", 6);
        // cat returns only at the end of its input; without this the third case would run into the
        // time limit.
        process->closeInput();
        EXPECT_EQ (process->waitForExit (10000), c.status);
    }
}

TEST (EncoderRunner, AMissingProgramDoesNotStart)
{
    platform::PosixEncoderRunner runner;
    EXPECT_EQ (runner.start ({ "/nonexistent/ffmpeg", "-y" }), nullptr);
    EXPECT_EQ (runner.start ({}), nullptr);
    EXPECT_EQ (platform::findProgramOnPath ("no-such-program-here"), std::nullopt);
    EXPECT_EQ (platform::findProgramOnPath ("../sh"), std::nullopt);
}

TEST (EncoderRunner, AProgramThatStopsReadingFailsTheWriteWithoutKillingUs)
{
    platform::PosixEncoderRunner runner;
    auto process = runner.start ({ program ("head").getFullPathName(), "-c", "10" });
    ASSERT_NE (process, nullptr);

    // head leaves after ten bytes. Fifty frames are 34,560,000 bytes, far more than a pipe
    // buffers, so a write has to fail at some point. Writing to a pipe without a reader raises
    // SIGPIPE, which by default would end the test process.
    const std::vector<char> frame (691200, 'x');
    auto failed = false;
    for (auto i = 0; i < 50 && ! failed; ++i)
        failed = ! process->write (frame.data(), frame.size());
    EXPECT_TRUE (failed);
    EXPECT_EQ (process->waitForExit (10000), 0);
    EXPECT_FALSE (process->write ("x", 1));
}

TEST (EncoderRunner, TerminateEndsAProgramThatIgnoresItsInput)
{
    platform::PosixEncoderRunner runner;
    // Ignores SIGTERM too: ended by force after the grace time.
    auto process = runner.start (shell ("trap '' TERM; while :; do sleep 1; done"));
    ASSERT_NE (process, nullptr);
    // Also gives the shell time to set its trap; a SIGTERM before that would end it with 143
    // instead of 137.
    EXPECT_EQ (process->waitForExit (100), std::nullopt);

    const auto started = juce::Time::getMillisecondCounter();
    process->terminate();
    // With no time to wait, the exit status must already be known when terminate returns.
    EXPECT_EQ (process->waitForExit (0), 128 + 9);
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 5000u);
}

TEST (EncoderRunner, DeletingTheProcessLeavesNoProgramRunning)
{
    platform::PosixEncoderRunner runner;
    const auto marker = juce::File::createTempFile ("pid");
    {
        // exec keeps the process id, so the number written by the shell is that of sleep.
        auto process = runner.start (shell ("echo $$ > \"$1\"; exec sleep 60", { marker.getFullPathName() }));
        ASSERT_NE (process, nullptr);
        // Waits up to 200 times 10 ms, or 2 s, for the id; the process object is destroyed at the
        // end of this block.
        for (auto i = 0; i < 200 && marker.loadFileAsString().trim().isEmpty(); ++i)
            juce::Thread::sleep (10);
    }
    const auto pid = marker.loadFileAsString().trim();
    ASSERT_TRUE (pid.isNotEmpty());
    // A process that has ended but was not waited for still has its /proc entry, so the destructor
    // must also collect it.
    EXPECT_FALSE (juce::File ("/proc/" + pid).exists()) << "process " << pid << " still runs";
    marker.deleteFile();
}

TEST (EncoderRunner, TheRealFfmpegEncodesAFewRawFrames)
{
    const auto ffmpeg = platform::findProgramOnPath ("ffmpeg");
    if (! ffmpeg.has_value())
        GTEST_SKIP() << "ffmpeg is not installed";

    const juce::TemporaryFile output (".mp4");
    platform::PosixEncoderRunner runner;
    auto process = runner.start ({ ffmpeg->getFullPathName(), "-y", "-f", "rawvideo", "-pixel_format", "bgr24", "-video_size",
                                   "64x36", "-framerate", "30", "-i", "-", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                                   output.getFile().getFullPathName() });
    ASSERT_NE (process, nullptr);

    // One bgr24 frame: 64 * 36 * 3 = 6912 bytes. Raw video carries no frame marks, so the size
    // must match the arguments above.
    std::vector<juce::uint8> frame (64 * 36 * 3);
    for (auto i = 0; i < 5; ++i)
    {
        std::fill (frame.begin(), frame.end(), static_cast<juce::uint8> (i * 40));
        ASSERT_TRUE (process->write (frame.data(), frame.size()));
    }
    // The end of input tells ffmpeg to finish the file and exit.
    process->closeInput();
    EXPECT_EQ (process->waitForExit (30000), 0);
    EXPECT_GT (output.getFile().getSize(), 0);
}
