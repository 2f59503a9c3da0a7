// Pedalmap in the real program: Sibelius (the host simulator) triggers it with the key at the
// selection, the user sets a pedal and clicks "Apply" on the display, and the request
// reaches the host plug-in through the mailbox.

#include "EndToEndSupport.h"

#include "hostsim/SibeliusSimulator.h"
#include "support/HostWindowStandIn.h"
#include "support/ProgramUnderTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using namespace std::chrono_literals;
using tsl::test::eventually;

namespace
{
const juce::File builtProgram { TSL_PROGRAM_EXECUTABLE };

juce::String runCommand (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (!process.start (command))
        return {};
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (5000);
    return output;
}

struct ScreenPoint
{
    int x = 0, y = 0;
    bool operator== (const ScreenPoint&) const = default;
};

// The top-left corner of a top-level window of that size (xwininfo lists the root's
// children as "<id> <name>: (<class>)  <w>x<h>+<x>+<y>  +<x>+<y>").
std::optional<ScreenPoint> findWindowOfSize (int width, int height)
{
    const auto size = juce::String (width) + "x" + juce::String (height) + "+";
    for (const auto& line : juce::StringArray::fromLines (runCommand (juce::StringArray { "xwininfo", "-root", "-children" })))
    {
        const auto at = line.indexOf (size);
        if (at < 0)
            continue;
        const auto place = line.substring (at + size.length()).upToFirstOccurrenceOf (" ", false, false);
        const auto x = place.upToFirstOccurrenceOf ("+", false, false);
        const auto y = place.fromFirstOccurrenceOf ("+", false, false);
        if (x.containsOnly ("-0123456789") && y.containsOnly ("-0123456789"))
            return ScreenPoint { x.getIntValue(), y.getIntValue() };
    }
    return std::nullopt;
}

void click (ScreenPoint at)
{
    runCommand (juce::StringArray { "xdotool", "mousemove", juce::String (at.x), juce::String (at.y), "click", "1" });
}

bool handled (hostsim::MailboxPeer& mailbox, const std::string& text)
{
    for (const auto& line : mailbox.getHandledLines())
        if (line.text == text)
            return true;
    return false;
}

class PedalmapEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!tsl::test::hasDisplay())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        if (!juce::File ("/usr/bin/xdotool").existsAsFile() || !juce::File ("/usr/bin/xwininfo").existsAsFile())
            GTEST_SKIP() << "needs xdotool and xwininfo";
    }

    void TearDown() override { simulator.reset(); }

    tsl::test::ProgramUnderTest program { builtProgram };
    std::unique_ptr<hostsim::SibeliusSimulator> simulator;
};
} // namespace

TEST_F (PedalmapEndToEnd, TheKeySetsThePedalsAndApplyReachesTheHostPlugin)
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

    ASSERT_EQ (simulator->invokeTool ("PDM", R"({"name":"D","isMajor":1})"), 1);

    std::optional<ScreenPoint> panel;
    ASSERT_TRUE (eventually ([&]
                             { return (panel = findWindowOfSize (260, 336)).has_value(); },
                             15s))
        << "no 260 x 336 panel on the display";
    std::this_thread::sleep_for (500ms);
    EXPECT_TRUE (tsl::test::saveScreenshot ("PedalmapPanel"));

    // The top of the E slider (flat), then "Apply".
    click ({ panel->x + 130, panel->y + 85 });
    std::this_thread::sleep_for (300ms);
    click ({ panel->x + 60, panel->y + 290 });

    const std::string expected =
        "PDM.Apply|pedaling:-#-b#--|spell:1|writeGlissWord:0|beams:Beams4|slur:1|lineType:Straight|writePlayback:1|noSpellFirstNoteBeams:0";
    EXPECT_TRUE (eventually ([&]
                             { return handled (simulator->getMailbox(), expected); },
                             10s))
        << "the host plug-in did not handle " << expected;
    EXPECT_TRUE (tsl::test::saveScreenshot ("PedalmapApplied"));
}
