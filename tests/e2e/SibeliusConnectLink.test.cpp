// The application's link to Sibelius Connect, as the program wires it: the port from the
// settings, and requests that reach the simulator's server.

#include "app/SibeliusConnectInvoker.h"
#include "hostsim/SibeliusConnectServer.h"
#include "support/TempProgramTree.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
// Replaces the whole file on each call, so a case never sees the text of the one before it. The
// ASSERT macros need a void function, and a failure in them leaves this helper but not the test
// that called it.
void writeGeneralSettings (const tsl::test::TempProgramTree& tree, const juce::String& text)
{
    const auto file = tree.getRoot().getChildFile ("Preferences/general.txt");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText (text));
}

// Starts with an empty token, which lets the test tell a granted token from none, and keeps it
// public so the test can read it directly.
struct MemoryTokenStore final : comm::ISessionTokenStore
{
    juce::String getToken() const override { return token; }
    void setToken (const juce::String& newToken) override { token = newToken; }
    juce::String token;
};
} // namespace

TEST (SibeliusConnectPort, ComesFromTheSettingsWhenItIsAPort)
{
    tsl::test::TempProgramTree tree;
    EXPECT_EQ (app::readSibeliusConnectPort(), 1898) << "no settings file";

    struct Case
    {
        const char* value;
        int port;
    };

    // Ports 1 and 65535 are the accepted ends; 0 and 65536 just miss them and give 1898. Blanks
    // around a number are dropped, but "12ab" must not be read as 12, nor may a number too large
    // for 32 bits wrap into a port.
    for (const auto& c : { Case { "4567", 4567 }, Case { " 2000 ", 2000 }, Case { "65535", 65535 }, Case { "1", 1 },
                           Case { "0", 1898 }, Case { "65536", 1898 }, Case { "12ab", 1898 }, Case { "-5", 1898 },
                           Case { "", 1898 }, Case { "999999999999", 1898 } })
    {
        SCOPED_TRACE (c.value);
        writeGeneralSettings (tree, "[COMM]\r\nwebSocketPort=" + juce::String (c.value) + "\r\n");
        EXPECT_EQ (app::readSibeliusConnectPort(), c.port);
    }

    writeGeneralSettings (tree, "[general]\r\nwebSocketPort=4567\r\n");
    EXPECT_EQ (app::readSibeliusConnectPort(), 1898) << "only the COMM section counts";
}

TEST (SibeliusConnectReplyTimeout, ComesFromTheSettingsWhenItIsANumberOfSeconds)
{
    tsl::test::TempProgramTree tree;
    EXPECT_EQ (app::readSibeliusConnectReplyTimeoutSeconds(), 30) << "no settings file";

    struct Case
    {
        const char* value;
        int seconds;
    };

    // The accepted range is 1 to 3600 seconds. 0 and 3601 fall back to 30, and so does "2s", since
    // a unit after the number spoils it.
    for (const auto& c : { Case { "5", 5 }, Case { " 90 ", 90 }, Case { "3600", 3600 }, Case { "1", 1 }, Case { "0", 30 },
                           Case { "3601", 30 }, Case { "2s", 30 }, Case { "-4", 30 }, Case { "", 30 } })
    {
        SCOPED_TRACE (c.value);
        writeGeneralSettings (tree, "[COMM]\r\nwebSocketReplyTimeout=" + juce::String (c.value) + "\r\n");
        EXPECT_EQ (app::readSibeliusConnectReplyTimeoutSeconds(), c.seconds);
    }
}

TEST (SibeliusConnectInvoker, HandsRequestsToTheServerOnItsPort)
{
    juce::ScopedJuceInitialiser_GUI juce;
    hostsim::SibeliusConnectServer server;
    server.setNextToken ("token-1");
    server.setReply ("TSE", "HandleGuestRequest", { "true", 0, false });

    MemoryTokenStore tokens;
    juce::var answer;
    auto answered = false;
    {
        // The invoker is declared after the variables its callback captures by reference and lives
        // in an inner block, so it is gone before they are.
        app::SibeliusConnectInvoker invoker (tokens, server.getPort());
        invoker.invokePlugin ("TSE", "HandleGuestRequest", juce::var(), [&] (const juce::var& result)
                              {
                                  answer = result;
                                  answered = true;
                              });

        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        // The answer and the token are separate events, so the loop waits for both, running the
        // message loop in 5 ms slices for at most 10 seconds.
        while ((! answered || tokens.token.isEmpty()) && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    ASSERT_TRUE (answered);
    EXPECT_TRUE (static_cast<bool> (answer));
    EXPECT_EQ (tokens.token, "token-1") << "the granted token goes to the store";

    const auto calls = server.getCalls();
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0].pluginName, "TSE");
    EXPECT_EQ (calls[0].methodName, "HandleGuestRequest");
}
