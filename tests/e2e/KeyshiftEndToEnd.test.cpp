// Keyshift in the real program: the host plug-in (the host simulator) opens it with the key
// of the selected passage and later reports a new passage; the state file shows what the
// program made of both.

#include "EndToEndSupport.h"

#include "hostsim/KeyshiftHost.h"
#include "hostsim/SibeliusSimulator.h"
#include "support/HostWindowStandIn.h"
#include "support/ProgramUnderTest.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;
using tsl::test::eventually;

namespace
{
const juce::File builtProgram { TSL_PROGRAM_EXECUTABLE };

// Top-level windows of that size on the display (xwininfo lists the root's children as
// "<id> <name>: (<class>)  <w>x<h>+<x>+<y>  +<x>+<y>").
int countWindowsOfSize (int width, int height)
{
    juce::ChildProcess process;
    if (!process.start (juce::StringArray { "xwininfo", "-root", "-children" }))
        return -1;
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (5000);

    const auto size = " " + juce::String (width) + "x" + juce::String (height) + "+";
    auto count = 0;
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.contains (size))
            ++count;
    return count;
}

class KeyshiftEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!tsl::test::hasDisplay())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        if (!juce::File ("/usr/bin/xwininfo").existsAsFile())
            GTEST_SKIP() << "needs xwininfo";
    }

    void TearDown() override { simulator.reset(); }

    void startSibelius()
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
    }

    ::testing::AssertionResult programReceives (int id) const
    {
        const auto commState = program.getTempFolder().getChildFile ("guestCommState.txt").getFullPathName().toStdString();
        if (eventually ([&]
                        { return hostsim::readTaggedNumber (commState, "lastReceived").value_or (-1) == id; },
                        15s))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the program did not receive H" << id;
    }

    // Sibelius quits: the program ends by itself and saves Keyshift's state on the way.
    std::unique_ptr<juce::XmlElement> quitSibeliusAndReadTheState()
    {
        simulator->closeWindow();
        const auto exitCode = simulator->getMailbox().waitForProgram (0, 10s);
        EXPECT_TRUE (exitCode.has_value()) << "the program did not end after Sibelius quit";
        simulator.reset();
        return juce::parseXML (program.getTempFolder().getChildFile ("Keyshift/state.xml"));
    }

    tsl::test::ProgramUnderTest program { builtProgram };
    std::unique_ptr<hostsim::SibeliusSimulator> simulator;
};
} // namespace

TEST_F (KeyshiftEndToEnd, TheHostsTriggerOpensOnePanelAndALaterSourceKeyChangesOnlyTheState)
{
    startSibelius();
    ASSERT_EQ (simulator->sendToolMessage ("KSH", "USER_TRIGGER", hostsim::makeKeyshiftSourceKeyPayload ("D", true)), 1);
    ASSERT_TRUE (programReceives (1));

    ASSERT_TRUE (eventually ([]
                             { return countWindowsOfSize (250, 336) >= 1; },
                             15s))
        << "no 250 x 336 panel on the display";
    std::this_thread::sleep_for (500ms);
    EXPECT_EQ (countWindowsOfSize (250, 336), 1);
    EXPECT_TRUE (tsl::test::saveScreenshot ("KeyshiftPanel"));

    // The same trigger again: the state follows, no second panel opens.
    ASSERT_EQ (simulator->sendToolMessage ("KSH", "USER_TRIGGER", hostsim::makeKeyshiftSourceKeyPayload ("D", true)), 2);
    ASSERT_TRUE (programReceives (2));
    std::this_thread::sleep_for (500ms);
    EXPECT_EQ (countWindowsOfSize (250, 336), 1);

    const auto opened = quitSibeliusAndReadTheState();
    ASSERT_NE (opened, nullptr) << "no Keyshift/state.xml after the run";
    EXPECT_EQ (opened->getTagName(), "STATE");
    EXPECT_EQ (opened->getStringAttribute ("sourceKey"), "D_Major");
    EXPECT_EQ (opened->getStringAttribute ("selectedKey"), "D_Major");
    EXPECT_EQ (opened->getStringAttribute ("knobKeyType"), "Major");
    EXPECT_TRUE (opened->hasAttribute ("x") && opened->hasAttribute ("y")) << "the panel's place is kept";

    // Sibelius again; the plug-in stores a passage in B flat major and reports it. The
    // program starts for that message, reads its state and changes only the source key.
    startSibelius();
    ASSERT_EQ (simulator->sendToolMessage ("KSH", "UPDATE_SOURCE_KEY", hostsim::makeKeyshiftSourceKeyPayload ("Bb", true)), 3);
    ASSERT_TRUE (programReceives (3));
    std::this_thread::sleep_for (1000ms);
    EXPECT_EQ (countWindowsOfSize (250, 336), 0) << "the report opens no panel";

    const auto updated = quitSibeliusAndReadTheState();
    ASSERT_NE (updated, nullptr);
    EXPECT_EQ (updated->getStringAttribute ("sourceKey"), "Bb_Major");
    EXPECT_EQ (updated->getStringAttribute ("knobKeyType"), "Major");
    for (const auto* unchanged : { "selectedKey", "x", "y" })
        EXPECT_EQ (updated->getStringAttribute (unchanged), opened->getStringAttribute (unchanged)) << unchanged;
    EXPECT_EQ (updated->getNumAttributes(), opened->getNumAttributes());
}
