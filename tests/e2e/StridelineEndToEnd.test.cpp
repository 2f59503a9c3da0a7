// Strideline in the real program: Sibelius (the host simulator) triggers it, the user
// clicks its main button, the host plug-in answers the fetch with the passage, and the
// generated line comes back to Sibelius as "SDL.Apply".

#include "EndToEndSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <thread>

using namespace std::chrono_literals;
using tsl::test::eventually;
using tsl::test::findWindowOfSize;
using tsl::test::ScreenPoint;
using tsl::test::waitForWindowOfSize;
using tsl::test::xdotool;

namespace
{
const std::string expectedApply = "SDL.Apply|1#1:0,256,36;256,256,40;512,256,46;768,256,43|2:0,256,41;256,256,39;"
                                  "512,256,36;768,256,33|3:0,256,36";

class StridelineEndToEnd : public tsl::test::EndToEndTest
{
protected:
    std::vector<std::string> handledTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& line : simulator->getMailbox().getHandledLines())
            texts.push_back (line.text);
        return texts;
    }
};
} // namespace

TEST_F (StridelineEndToEnd, AClickOnTheMainButtonWritesTheWalkingLineIntoSibelius)
{
    // Every weight 0: the closest move, whatever the random numbers.
    const auto state = program.getTempFolder().getChildFile ("Strideline/state.xml");
    ASSERT_TRUE (state.getParentDirectory().createDirectory());
    ASSERT_TRUE (state.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                        "<STATE jumpToClosestWeight=\"0.0\" jumpToFifthWeight=\"0.0\" jumpToOctaveWeight=\"0.0\"/>\r\n"));

    ASSERT_NO_FATAL_FAILURE (startSibelius());

    ASSERT_EQ (simulator->invokeTool ("SDL"), 1);

    const auto panel = waitForWindowOfSize (210, 316);
    ASSERT_TRUE (panel.has_value()) << "no 210 x 316 panel on the display";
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
