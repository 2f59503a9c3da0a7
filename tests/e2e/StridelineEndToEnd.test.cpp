// Strideline in the real program: Sibelius (the host simulator) triggers it, the user
// clicks its main button, the host plug-in answers the fetch with the passage, and the
// generated line comes back to Sibelius as "SDL.Apply".

#include "EndToEndSupport.h"

#include "hostsim/SibeliusSimulator.h"
#include "support/HostWindowStandIn.h"
#include "support/ProgramUnderTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <thread>

using namespace std::chrono_literals;
using tsl::test::eventually;

namespace
{
const juce::File builtProgram { TSL_PROGRAM_EXECUTABLE };

const std::string expectedApply = "SDL.Apply|1#1:0,256,36;256,256,40;512,256,46;768,256,43|2:0,256,41;256,256,39;"
                                  "512,256,36;768,256,33|3:0,256,36";

juce::String runCommand (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (! process.start (command))
        return {};
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (5000);
    return output;
}

struct ScreenPoint
{
    int x = 0, y = 0;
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

void xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);
    runCommand (command);
}

class StridelineEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! tsl::test::hasDisplay())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        if (! juce::File ("/usr/bin/xdotool").existsAsFile() || ! juce::File ("/usr/bin/xwininfo").existsAsFile())
            GTEST_SKIP() << "needs xdotool and xwininfo";
    }

    void TearDown() override { simulator.reset(); }

    std::vector<std::string> handledTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& line : simulator->getMailbox().getHandledLines())
            texts.push_back (line.text);
        return texts;
    }

    tsl::test::ProgramUnderTest program { builtProgram };
    std::unique_ptr<hostsim::SibeliusSimulator> simulator;
};
} // namespace

TEST_F (StridelineEndToEnd, AClickOnTheMainButtonWritesTheWalkingLineIntoSibelius)
{
    // Every weight 0: the closest move, whatever the random numbers.
    const auto state = program.getTempFolder().getChildFile ("Strideline/state.xml");
    ASSERT_TRUE (state.getParentDirectory().createDirectory());
    ASSERT_TRUE (state.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                        "<STATE jumpToClosestWeight=\"0.0\" jumpToFifthWeight=\"0.0\" jumpToOctaveWeight=\"0.0\"/>\r\n"));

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

    ASSERT_EQ (simulator->invokeTool ("SDL"), 1);

    std::optional<ScreenPoint> panel;
    ASSERT_TRUE (eventually ([&] { return (panel = findWindowOfSize (210, 316)).has_value(); }, 15s))
        << "no 210 x 316 panel on the display";
    std::this_thread::sleep_for (500ms);
    EXPECT_TRUE (tsl::test::saveScreenshot ("StridelinePanel"));

    // The main button's disc is centred at (60, 60) of the button, which stands at (40, 58)
    // of the body, which stands at (0, 100) of the panel.
    xdotool ({ "mousemove", juce::String (panel->x + 100), juce::String (panel->y + 218), "click", "1" });

    EXPECT_TRUE (eventually ([&]
                             {
                                 const auto texts = handledTexts();
                                 return std::find (texts.begin(), texts.end(), expectedApply) != texts.end();
                             },
                             15s))
        << "the line did not reach Sibelius";
    EXPECT_EQ (handledTexts(), (std::vector<std::string> { "SDL.Fetch|", expectedApply }));

    // Dragging the panel by its head moves it; the place is kept at shutdown.
    xdotool ({ "mousemove", juce::String (panel->x + 150), juce::String (panel->y + 88) });
    xdotool ({ "mousedown", "1" });
    for (auto step = 1; step <= 4; ++step)
    {
        xdotool ({ "mousemove", juce::String (panel->x + 150 + step * 10), juce::String (panel->y + 88 + step * 5) });
        std::this_thread::sleep_for (50ms);
    }
    xdotool ({ "mouseup", "1" });
    std::optional<ScreenPoint> moved;
    EXPECT_TRUE (eventually ([&]
                             {
                                 moved = findWindowOfSize (210, 316);
                                 return moved.has_value() && moved->x == panel->x + 40 && moved->y == panel->y + 20;
                             },
                             5s))
        << "the head drag did not move the panel";

    simulator->closeWindow();
    ASSERT_TRUE (simulator->getMailbox().waitForProgram (0, 10s).has_value()) << "the program did not end";

    const auto saved = juce::parseXML (state);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getIntAttribute ("x"), panel->x + 40);
    EXPECT_EQ (saved->getIntAttribute ("y"), panel->y + 20);
    EXPECT_EQ (saved->getDoubleAttribute ("jumpToFifthWeight", -1.0), 0.0);
}
