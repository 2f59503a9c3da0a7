/*
 * Runs several single-instance objects in one process, talking over a Unix socket inside a
 * temporary program tree. The first to start listens; later ones send it their command line and
 * report handedOver. The listener's handler is called through the JUCE message loop, so a test
 * must pump that loop before it looks at the received lines. A stale socket file, a silent client
 * and an unusable path are covered as well.
 */
#include "platform/SingleInstance.h"
#include "support/TempProgramTree.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
class SingleInstanceTest : public ::testing::Test
{
protected:
    tsl::test::TempProgramTree tree;
    juce::StringArray received;

    // The thread that creates the message manager becomes the message thread, and the loop may
    // only be pumped there.
    void SetUp() override { juce::MessageManager::getInstance(); }
    // Runs after the test body, when the instances local to it are already destroyed.
    void TearDown() override { juce::MessageManager::deleteInstance(); }

    platform::SingleInstance::CommandLineHandler recorder()
    {
        // Captures the fixture, which outlives the objects created in a test body.
        return [this] (const juce::String& commandLine) { received.add (commandLine); };
    }

    // Pumps the message loop until the expected number of command lines arrived.
    void waitForCommandLines (int count)
    {
        // Gives up silently after 200 rounds of 10 ms, about 2 s, so callers still have to compare
        // what was received.
        for (int i = 0; i < 200 && received.size() < count; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    // A socket file such as a crashed instance leaves: bound once, nobody listens.
    static void makeStaleSocket (const juce::File& file)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strcpy (address.sun_path, file.getFullPathName().toRawUTF8());
        const auto fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        // bind creates the socket file and closing the descriptor does not remove it; without
        // listen, a later connect is refused.
        ASSERT_EQ (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
        ::close (fd);
    }
};
} // namespace

TEST_F (SingleInstanceTest, SecondStartHandsItsCommandLineToTheRunningOne)
{
    platform::SingleInstance running;
    // The default location follows the process-wide paths, which the fixture's tree has
    // redirected.
    EXPECT_EQ (running.getSocketFile(), tree.getProgramFolder().getChildFile ("temp/tessarel.sock"));
    ASSERT_EQ (running.start ("", recorder()), platform::SingleInstance::Outcome::running);
    EXPECT_TRUE (running.isListening());

    int secondHandlerCalls = 0;
    // An empty command line must arrive as an entry of its own, and quotes and non-ASCII
    // characters must arrive unchanged.
    const auto commandLines = { juce::String ("--from-installer"), juce::String(), juce::String::fromUTF8 ("\"/tmp/sc\xc3\xa9ne.sib\" -x") };
    for (const auto& commandLine : commandLines)
    {
        platform::SingleInstance second;
        // This handler belongs to an instance that never listens, so its count has to stay zero.
        EXPECT_EQ (second.start (commandLine, [&] (const juce::String&) { ++secondHandlerCalls; }),
                   platform::SingleInstance::Outcome::handedOver);
        EXPECT_FALSE (second.isListening());
    }

    waitForCommandLines (3);
    EXPECT_EQ (received, juce::StringArray (commandLines));
    EXPECT_EQ (secondHandlerCalls, 0);
}

TEST_F (SingleInstanceTest, StaleSocketFileIsReplaced)
{
    const auto socketFile = platform::SingleInstance::getDefaultSocketFile();
    // bind does not create folders, so the parent has to exist before the stale file can be made.
    ASSERT_TRUE (socketFile.getParentDirectory().createDirectory());
    makeStaleSocket (socketFile);
    ASSERT_TRUE (socketFile.exists());

    platform::SingleInstance running;
    ASSERT_EQ (running.start ("", recorder()), platform::SingleInstance::Outcome::running);

    platform::SingleInstance second;
    EXPECT_EQ (second.start ("again", {}), platform::SingleInstance::Outcome::handedOver);
    waitForCommandLines (1);
    EXPECT_EQ (received, juce::StringArray ("again"));
}

TEST_F (SingleInstanceTest, StoppingRemovesTheSocketAndTheNextStartRuns)
{
    {
        platform::SingleInstance first;
        ASSERT_EQ (first.start ("", recorder()), platform::SingleInstance::Outcome::running);
        first.stop();
        EXPECT_FALSE (first.isListening());
        EXPECT_FALSE (first.getSocketFile().exists());
    }

    platform::SingleInstance next;
    EXPECT_EQ (next.start ("", recorder()), platform::SingleInstance::Outcome::running);
}

TEST_F (SingleInstanceTest, HandlerIsNotCalledAfterTheRunningObjectIsGone)
{
    // Held by pointer so that it can be destroyed between the handover and the pumping of the
    // loop.
    auto running = std::make_unique<platform::SingleInstance>();
    ASSERT_EQ (running->start ("", recorder()), platform::SingleInstance::Outcome::running);

    platform::SingleInstance second;
    ASSERT_EQ (second.start ("late", {}), platform::SingleInstance::Outcome::handedOver);
    running.reset(); // the posted call is still queued

    // The queued call gets its turn here and must notice that its target no longer exists.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_TRUE (received.isEmpty());
}

TEST_F (SingleInstanceTest, SilentClientDoesNotBlockTheListener)
{
    platform::SingleInstance running;
    ASSERT_EQ (running.start ("", recorder()), platform::SingleInstance::Outcome::running);

    // A client that connects and never finishes.
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strcpy (address.sun_path, running.getSocketFile().getFullPathName().toRawUTF8());
    const auto silent = ::socket (AF_UNIX, SOCK_STREAM, 0);
    // Connects before the second instance does, so the listener meets the silent client first. A
    // listener that waited for it without limit would never reach the next command line.
    ASSERT_EQ (::connect (silent, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);

    platform::SingleInstance second;
    EXPECT_EQ (second.start ("after the silent one", {}), platform::SingleInstance::Outcome::handedOver);
    waitForCommandLines (1);
    EXPECT_EQ (received, juce::StringArray ("after the silent one"));

    ::close (silent);
    running.stop(); // joins promptly
}

TEST_F (SingleInstanceTest, TooLongSocketPathIsUnavailable)
{
    // The 120 letters alone exceed the 108 bytes that sun_path holds on Linux. The start must
    // report this as unavailable, neither running nor handed over.
    const auto deep = tree.getRoot().getChildFile (juce::String::repeatedString ("d", 120)).getChildFile ("tessarel.sock");
    platform::SingleInstance instance (deep);
    EXPECT_EQ (instance.start ("", recorder()), platform::SingleInstance::Outcome::unavailable);
    EXPECT_FALSE (instance.isListening());
}
