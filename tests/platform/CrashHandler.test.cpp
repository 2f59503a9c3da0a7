/*
 * Crashes forked child processes on purpose and inspects what they leave behind. The fixture
 * forks, installs the handler in the child and runs an action there, so the test process survives.
 * The wait status and the files in the shared log folder are all that comes back, and the parent
 * reads the report and the pending alert from that folder.
 */
#include "platform/CrashHandler.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
class CrashHandlerTest : public ::testing::Test
{
protected:
    juce::TemporaryFile programFolder;
    // Uses programFolder, so it has to be declared after it.
    juce::File logFolder = programFolder.getFile().getChildFile ("log");

    // The temporary path serves as a folder here, so it is removed with its contents.
    void TearDown() override { programFolder.getFile().deleteRecursively(); }

    // Runs the action in a child process that has the crash handler installed and returns
    // how the child ended.
    int crashInChild (const std::function<void()>& action)
    {
        const auto pid = ::fork();
        // The child has a copy of the fixture, so both sides use the same log folder. Reaching
        // _exit (0) means the action did not crash; it also keeps the child from returning into
        // the test framework and running the remaining tests a second time.
        if (pid == 0)
        {
            platform::installCrashHandler (logFolder);
            // The test framework would catch an exception; escaping a noexcept function
            // ends in std::terminate as it does outside any handler.
            [&action]() noexcept { action(); }();
            ::_exit (0);
        }

        int status = 0;
        ::waitpid (pid, &status, 0);
        // Still in waitpid's encoding: check WIFSIGNALED before using WTERMSIG.
        return status;
    }
};

void raiseSegv() { ::raise (SIGSEGV); }

// The undefined-behaviour checker would report the store before the signal comes.
#if defined(__clang__) || defined(__GNUC__)
__attribute__ ((no_sanitize ("undefined")))
#endif
void writeThroughNull()
{
    *static_cast<volatile int*> (nullptr) = 1;
}

void throwUncaught()
{
    // Leaves the noexcept lambda in crashInChild, which calls std::terminate; the child is
    // expected to end by SIGABRT with this text in its report.
    throw std::runtime_error ("nobody catches this");
}

void raiseFpe()
{
    ::raise (SIGFPE);
}
} // namespace

TEST_F (CrashHandlerTest, FatalSignalWritesTheReportAndEndsByTheSameSignal)
{
    const struct
    {
        const char* name;
        void (*action)();
        int signal;
        const char* expectedText;
    } cases[] = {
        { "raised SIGSEGV", raiseSegv, SIGSEGV, "Signal: SIGSEGV" },
        { "write through a null pointer", writeThroughNull, SIGSEGV, "Address: 0x0\n" },
        { "SIGFPE", raiseFpe, SIGFPE, "Signal: SIGFPE" },
        { "uncaught exception", throwUncaught, SIGABRT, "std::terminate: uncaught exception: nobody catches this" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto status = crashInChild (c.action);

        // A child that exited normally has no terminating signal, so the checks below would mean
        // nothing.
        ASSERT_TRUE (WIFSIGNALED (status));
        EXPECT_EQ (WTERMSIG (status), c.signal);

        const auto report = logFolder.getChildFile ("tsl_crash_log.dmp").loadFileAsString();
        EXPECT_TRUE (report.contains (c.expectedText)) << report;
        EXPECT_TRUE (report.contains ("Stack trace : \n")) << report;
        // If the heading is missing, the remainder is empty and indexOf gives -1, so the check
        // fails instead of passing by accident.
        EXPECT_GE (report.fromFirstOccurrenceOf ("Stack trace : \n", false, false).trim().indexOf ("["), 0) << "at least one frame";

        // Asked in the parent, so the pending mark has to outlive the crashed process. The first
        // call uses it up, and the next case needs its own crash to set it again.
        EXPECT_EQ (platform::takePendingCrashAlert (logFolder), platform::getCrashAlertText());
        EXPECT_EQ (platform::takePendingCrashAlert (logFolder), "") << "the alert is offered once";
    }
}

TEST_F (CrashHandlerTest, SecondCrashOverwritesTheFirstReport)
{
    ASSERT_TRUE (logFolder.createDirectory());
    const auto dump = logFolder.getChildFile ("tsl_crash_log.dmp");
    // 29 characters times 2000 make 58,000 bytes. A handler that wrote over the start without
    // truncating would leave a tail containing "older".
    ASSERT_TRUE (dump.replaceWithText (juce::String::repeatedString ("an older, much longer report\n", 2000)));

    crashInChild (raiseSegv);
    crashInChild (raiseFpe);

    const auto report = dump.loadFileAsString();
    EXPECT_FALSE (report.contains ("older"));
    // Would be found if the second child appended to the first one's report.
    EXPECT_FALSE (report.contains ("SIGSEGV"));
    EXPECT_TRUE (report.contains ("SIGFPE"));
}

TEST_F (CrashHandlerTest, MissingLogFolderIsCreatedAtCrashTime)
{
    const auto status = crashInChild ([this]
                                      {
                                          // The folder made at installation is gone by the time of the crash.
                                          logFolder.deleteRecursively();
                                          ::raise (SIGSEGV);
                                      });
    ASSERT_TRUE (WIFSIGNALED (status));
    ASSERT_TRUE (logFolder.getChildFile ("tsl_crash_log.dmp").existsAsFile());
}

TEST_F (CrashHandlerTest, DumpFileAndAlertTexts)
{
    EXPECT_EQ (platform::getCrashDumpFile (logFolder), logFolder.getChildFile ("tsl_crash_log.dmp"));
    // Nothing earlier in this test makes the folder, so asking for the dump file has to create it.
    EXPECT_TRUE (logFolder.isDirectory());
    EXPECT_EQ (platform::takePendingCrashAlert (logFolder), "");

    EXPECT_EQ (platform::crashAlertTitle, "Oops! TSL encountered an error and needs to close.");
    EXPECT_TRUE (platform::getCrashAlertText().startsWith ("To help us resolve this issue as quickly as possible, please click the Open Log File "
                                                           "Location button and send the log to "));
    EXPECT_TRUE (platform::getCrashAlertText().endsWith (platform::supportEmailAddress + ".\n\nThanks for your help!"));
}
