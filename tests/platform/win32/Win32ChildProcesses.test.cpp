// The encoder runner and the crash report, driven through child processes: this test
// executable started again with one of the DISABLED_ child cases, which do the child's part
// and end the process.
#include "platform/CrashHandler.h"
#include "platform/EncoderRunner.h"
#include "platform/win32/Win32Handle.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>

namespace
{
juce::File thisExecutable()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}

// The argument after "--child-arg" on this process's command line.
juce::String childArgument()
{
    // Reads the wide command line of the process directly, so paths with characters outside the
    // ANSI code page arrive unchanged.
    int count = 0;
    auto** arguments = ::CommandLineToArgvW (::GetCommandLineW(), &count);
    juce::String value;
    // Stops one short of the end, so a flag without a value is ignored. If the flag is repeated,
    // the last one counts; without it the result is empty.
    for (int i = 0; i + 1 < count; ++i)
        if (juce::String (arguments[i]) == "--child-arg")
            value = juce::String (arguments[i + 1]);
    ::LocalFree (arguments);
    return value;
}

// The filter narrows the child to a single case, and the first flag is needed because DISABLED_
// cases are skipped by default.
juce::StringArray childArguments (const juce::String& testName, const juce::String& argument)
{
    return { thisExecutable().getFullPathName(), "--gtest_also_run_disabled_tests",
             "--gtest_filter=Win32Child.DISABLED_" + testName, "--child-arg", argument };
}

juce::File makeTempFolder()
{
    // The name has a space and a non-ASCII letter, so every path below it also tests quoting and
    // Unicode handling. The Uuid keeps separate runs apart.
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile (juce::String::fromUTF8 ("tsl-\xc3\xa9 ") + juce::Uuid().toString());
    folder.createDirectory();
    return folder;
}
} // namespace

// Child: copies its standard input into the file named by its argument and ends with 7.
TEST (Win32Child, DISABLED_CopyInputToFile)
{
    ::_setmode (::_fileno (stdin), _O_BINARY);
    juce::FileOutputStream out { juce::File (childArgument()) };
    char buffer[4096];
    // fread returns 0 at the end of the input, which comes when the parent closes its end of the
    // pipe.
    for (size_t n; (n = std::fread (buffer, 1, sizeof (buffer), stdin)) > 0;)
        out.write (buffer, n);
    // std::exit does not destroy local objects, so the stream has to be flushed by hand.
    out.flush();
    // A value GoogleTest does not return itself, so the parent can tell that this case ran to its
    // end.
    std::exit (7);
}

// Child: installs the crash handler for the log folder named by its argument and crashes.
TEST (Win32Child, DISABLED_CrashWithAccessViolation)
{
    platform::installCrashHandler (juce::File (childArgument()));
    // Volatile keeps the compiler from dropping the write through the null pointer.
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

// Ends the process without an access violation, so the handler has to cover this way out as well.
TEST (Win32Child, DISABLED_AbortAfterInstalling)
{
    platform::installCrashHandler (juce::File (childArgument()));
    std::abort();
}

TEST (Win32EncoderRunner, QuotesEveryArgumentSoThatItComesBackWhole)
{
    // Backslashes are special to CommandLineToArgvW only in front of a quote. An argument with a
    // space needs quotes around it, so its trailing backslash must be doubled or it would escape
    // the closing quote. The empty argument would vanish without quotes, and the last path has a
    // character that takes two UTF-16 units.
    const juce::String arguments[] = {
        "plain",
        "",
        "two words",
        "tab\there",
        "quote\"inside",
        "trailing\\",
        "trailing space\\",
        "\\\\server\\share\\",
        "a\\\\\"b",
        "-i",
        "pipe:0",
        juce::String::fromUTF8 ("C:\\Vid\xc3\xa9os\\\xe6\x97\xa5 \xf0\x9d\x84\x9e.mp4"),
    };

    for (const auto& argument : arguments)
    {
        SCOPED_TRACE (argument);
        const auto line = platform::quoteCommandLine ({ "C:\\Program Files\\ffmpeg\\ffmpeg.exe", argument });
        int count = 0;
        auto** parsed = ::CommandLineToArgvW (line.toWideCharPointer(), &count);
        // A count other than 2 means the argument was split, dropped or merged with the program
        // path, which has a space of its own.
        ASSERT_EQ (count, 2) << line;
        EXPECT_EQ (juce::String (parsed[0]), "C:\\Program Files\\ffmpeg\\ffmpeg.exe");
        EXPECT_EQ (juce::String (parsed[1]), argument) << line;
        ::LocalFree (parsed);
    }
}

TEST (Win32EncoderRunner, FeedsTheProgramsInputAndReportsItsExitCode)
{
    const auto folder = makeTempFolder();
    const auto output = folder.getChildFile (juce::String::fromUTF8 ("fr\xc3\xa1mes 1.raw"));

    platform::Win32EncoderRunner runner;
    auto process = runner.start (childArguments ("CopyInputToFile", output.getFullPathName()));
    ASSERT_NE (process, nullptr);

    // Far more than one pipe write is likely to hold, and 17 bytes beyond a multiple of the
    // child's 4096-byte buffer, so the last read is a partial one.
    juce::MemoryBlock frames (3 * 1024 * 1024 + 17);
    for (size_t i = 0; i < frames.getSize(); ++i)
        frames[i] = static_cast<char> (i * 31);
    ASSERT_TRUE (process->write (frames.getData(), frames.getSize()));
    // Gives the child its end of input. Without it the child would keep reading and the wait below
    // would time out.
    process->closeInput();
    EXPECT_FALSE (process->write ("x", 1)) << "writes after closing fail";

    EXPECT_EQ (process->waitForExit (20000), std::optional<int> (7));
    juce::MemoryBlock copied;
    ASSERT_TRUE (output.loadFileAsData (copied));
    EXPECT_TRUE (copied == frames);
    folder.deleteRecursively();
}

TEST (Win32EncoderRunner, AMissingProgramDoesNotStartAndAStoppedReaderFailsTheWrite)
{
    platform::Win32EncoderRunner runner;
    EXPECT_EQ (runner.start ({}), nullptr);
    EXPECT_EQ (runner.start ({ "C:\\no such folder\\ffmpeg.exe", "-i", "pipe:0" }), nullptr);

    // The child reads nothing and ends at once: the pipe breaks, the write fails, we live.
    auto process = runner.start ({ thisExecutable().getFullPathName(), "--gtest_filter=NoSuchTest.*" });
    ASSERT_NE (process, nullptr);
    // Waiting for the exit first makes sure the reading end is gone before the write is tried.
    ASSERT_TRUE (process->waitForExit (20000).has_value());
    juce::MemoryBlock block (1 << 20);
    EXPECT_FALSE (process->write (block.getData(), block.getSize()));
}

TEST (Win32EncoderRunner, TerminateEndsAProgramThatKeepsRunning)
{
    platform::Win32EncoderRunner runner;
    auto process = runner.start ({ thisExecutable().getFullPathName(), "--gtest_also_run_disabled_tests",
                                   "--gtest_filter=Win32Child.DISABLED_CopyInputToFile", "--child-arg",
                                   makeTempFolder().getChildFile ("never.raw").getFullPathName() });
    ASSERT_NE (process, nullptr);
    // Nothing is written and the input stays open, so the child blocks in its read; no value means
    // it is still running.
    EXPECT_FALSE (process->waitForExit (200).has_value());
    process->terminate();
    // The zero timeout requires the process to have ended by the time terminate returns.
    EXPECT_TRUE (process->waitForExit (0).has_value());
}

TEST (Win32CrashHandler, ACrashWritesAMinidumpAndMarksTheAlert)
{
    struct Case
    {
        const char* name;
        const char* child;
    };
    const Case cases[] = {
        { "access violation", "CrashWithAccessViolation" },
        { "abort", "AbortAfterInstalling" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Just the parent folder exists at this point; the log folder itself has not been created
        // when its path goes to the child.
        const auto logFolder = makeTempFolder().getChildFile (juce::String::fromUTF8 ("log \xe6\x97\xa5"));

        juce::ChildProcess child;
        // With stream flags of 0 the child's output is not captured, so no unread pipe can hold it
        // up.
        ASSERT_TRUE (child.start (childArguments (c.child, logFolder.getFullPathName()), 0));
        ASSERT_TRUE (child.waitForProcessToFinish (90000)); // Wine takes many seconds to write a dump
        EXPECT_NE (child.getExitCode(), 0u);

        const auto dump = platform::getCrashDumpFile (logFolder);
        EXPECT_EQ (dump.getFileName(), "tsl_crash_log.dmp");
        juce::MemoryBlock bytes;
        ASSERT_TRUE (dump.loadFileAsData (bytes));
        ASSERT_GT (bytes.getSize(), 32u);
        EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), 4), "MDMP") << "a minidump";

        // The child set the mark and this process takes it, so it has to survive the end of the
        // crashed process.
        EXPECT_EQ (platform::takePendingCrashAlert (logFolder), platform::getCrashAlertText());
        EXPECT_EQ (platform::takePendingCrashAlert (logFolder), juce::String()) << "the alert is offered once";
        logFolder.getParentDirectory().deleteRecursively();
    }
}
