/*
 * Checks that a later start hands its command line to the instance that is already running, and
 * that this instance can be stopped and replaced. Several SingleInstance objects in one process
 * play the parts of separate program starts. The running one delivers command lines through the
 * message loop, so a test has to pump that loop before it looks at what the recording handler
 * collected. The last test needs neither loop nor pipe and checks only how received bytes become
 * text.
 */
#include "platform/SingleInstance.h"
#include "platform/win32/Win32Handle.h"
#include "support/TempProgramTree.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace
{
using Outcome = platform::SingleInstance::Outcome;

// The message manager exists for the whole test body. Instances that are local to the body are
// destroyed before TearDown deletes it.
class Win32SingleInstanceTest : public ::testing::Test
{
protected:
    tsl::test::TempProgramTree tree;
    juce::StringArray received;

    void SetUp() override { juce::MessageManager::getInstance(); }
    void TearDown() override { juce::MessageManager::deleteInstance(); }

    // The handler captures the fixture and must not outlive it. It adds to received without a
    // lock, which relies on being called from the message loop that the test itself runs.
    platform::SingleInstance::CommandLineHandler recorder()
    {
        return [this] (const juce::String& commandLine)
        { received.add (commandLine); };
    }

    // Pumps the loop in slices of 10 ms, at most 300 of them, so for about 3 seconds, and stops
    // early once count lines are in. Running out of time is not reported here; callers check
    // received afterwards.
    void waitForCommandLines (int count)
    {
        for (int i = 0; i < 300 && received.size() < count; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
};
} // namespace

TEST_F (Win32SingleInstanceTest, SecondStartHandsItsCommandLineToTheRunningOne)
{
    platform::SingleInstance running;
    ASSERT_EQ (running.start ("", recorder()), Outcome::running);
    EXPECT_TRUE (running.isListening());

    // The empty line must arrive as an entry of its own. The last one has 100,000 characters,
    // 20,000 times the five of "long ", so a long message must arrive whole.
    const juce::String commandLines[] = {
        "--from-installer",
        {},
        juce::String::fromUTF8 ("\"C:\\Users\\J\xc3\xb6rg\\Sc\xc3\xa8nes \xe6\x97\xa5\xe6\x9c\xac\\Song.sib\" -x"),
        juce::String::repeatedString ("long ", 20000),
    };
    int secondHandlerCalls = 0;
    for (const auto& commandLine : commandLines)
    {
        SCOPED_TRACE (commandLine.substring (0, 40));
        platform::SingleInstance second;
        EXPECT_EQ (second.start (commandLine, [&] (const juce::String&)
                                 { ++secondHandlerCalls; }),
                   Outcome::handedOver);
        EXPECT_FALSE (second.isListening());
    }

    waitForCommandLines (4);
    ASSERT_EQ (received.size(), 4);
    // Each start has reported handedOver before the next one begins, so the lines are expected in
    // the order they were sent.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (received[i], commandLines[i]);
    EXPECT_EQ (secondHandlerCalls, 0);
}

TEST_F (Win32SingleInstanceTest, StoppingFreesTheNameForTheNextStart)
{
    {
        platform::SingleInstance first;
        ASSERT_EQ (first.start ("", recorder()), Outcome::running);
        first.stop();
        EXPECT_FALSE (first.isListening());
    }

    // The scope above has ended, so the first object is both stopped and destroyed before this
    // start.
    platform::SingleInstance next;
    EXPECT_EQ (next.start ("", recorder()), Outcome::running);
}

TEST_F (Win32SingleInstanceTest, EachProgramFolderHasItsOwnInstance)
{
    platform::SingleInstance here;
    ASSERT_EQ (here.start ("", recorder()), Outcome::running);

    // A different path is enough to make a separate instance; the folder itself is not created
    // here.
    const auto otherFolder = juce::File::createTempFile ("").getSiblingFile (juce::String::fromUTF8 ("tsl-\xc3\xa9-") + juce::Uuid().toString());
    platform::SingleInstance elsewhere (otherFolder.getChildFile ("temp/tessarel.sock"));
    EXPECT_EQ (elsewhere.start ("", recorder()), Outcome::running);
}

TEST_F (Win32SingleInstanceTest, HandlerIsNotCalledAfterTheRunningObjectIsGone)
{
    {
        // Held by pointer so that it can be destroyed at a chosen moment, after the handover has
        // succeeded and before the loop has run.
        auto running = std::make_unique<platform::SingleInstance>();
        ASSERT_EQ (running->start ("", recorder()), Outcome::running);
        platform::SingleInstance second;
        ASSERT_EQ (second.start ("late", {}), Outcome::handedOver);
        running.reset(); // the posted call is still queued
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_TRUE (received.isEmpty());
}

TEST_F (Win32SingleInstanceTest, SilentClientDoesNotBlockTheListenerOrTheStop)
{
    platform::SingleInstance running;
    ASSERT_EQ (running.start ("", recorder()), Outcome::running);

    // Connects to the pipe and says nothing.
    const auto key = juce::String::toHexString (running.getSocketFile().getFullPathName().toLowerCase().hashCode64());
    // Repeats the listener's own naming: the user's SID and a hash of the lower-cased socket path.
    // If that scheme changes, the pipe is not found and the assertion below stops the test.
    const auto pipeName = "\\\\.\\pipe\\Tessarel-" + platform::win32::getCurrentUserSid() + "-" + key;
    platform::win32::UniqueHandle silent (::CreateFileW (pipeName.toWideCharPointer(), GENERIC_READ | GENERIC_WRITE, 0,
                                                         nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE (silent.isValid());

    // The silent handle stays open, so this start must be served while a client that has sent
    // nothing is still connected.
    platform::SingleInstance second;
    EXPECT_EQ (second.start ("after the silent one", {}), Outcome::handedOver);
    waitForCommandLines (1);
    EXPECT_EQ (received, juce::StringArray { "after the silent one" });

    platform::win32::UniqueHandle another (::CreateFileW (pipeName.toWideCharPointer(), GENERIC_READ | GENERIC_WRITE, 0,
                                                          nullptr, OPEN_EXISTING, 0, nullptr));
    // No silent client closes its end while the stop is timed, so stop must not wait for one to
    // speak.
    const auto before = juce::Time::getMillisecondCounterHiRes();
    running.stop();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - before, 1500.0);
}

TEST (Win32SingleInstanceText, DecodesOnlyValidUtf8WithoutNul)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        juce::String expected;
    };
    // Refused bytes give an empty string. "\xc3" opens a two-byte sequence that is never finished.
    // The length of 3 is needed to keep the nul, since a std::string made from the literal alone
    // would end after "a".
    const Case cases[] = {
        { "ascii", "a b", "a b" },
        { "utf-8", "\xc3\xa9", juce::String::fromUTF8 ("\xc3\xa9") },
        { "invalid", "\xc3", {} },
        { "nul inside", std::string ("a\0b", 3), {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (platform::SingleInstance::decodeCommandLine (c.bytes.data(), c.bytes.size()), c.expected);
    }
}
