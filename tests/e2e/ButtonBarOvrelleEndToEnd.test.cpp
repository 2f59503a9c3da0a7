// The Tavrin Bar and Ovrelle in the real program: Sibelius (the host simulator) triggers
// the bar, the user clicks one of its buttons and its close button on the display, and the
// click reaches Sibelius Connect; then Ovrelle's score view opens, once for two triggers.

#include "EndToEndSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;
using tsl::test::click;
using tsl::test::eventually;
using tsl::test::waitForWindowOfSize;

namespace
{
// Calls of every method are kept, not just "perform", so waiting for a size of one and comparing
// the list also shows that the bar sent the plug-in nothing else up to then.
std::vector<std::string> barCalls (hostsim::SibeliusConnectServer& server)
{
    std::vector<std::string> calls;
    for (const auto& call : server.getCalls())
        if (call.pluginName == "TSL_TavrinBar")
            calls.push_back (call.methodName + " " + call.argsJson);
    return calls;
}

// xdotool prints one window id per line, so the count of non-blank lines is the count of windows.
// The pattern is a regular expression: without ^ and $ it would also match longer titles.
int countVisibleWindowsNamed (const juce::String& pattern)
{
    auto lines = juce::StringArray::fromLines (tsl::test::runCommand (juce::StringArray { "xdotool", "search", "--onlyvisible", "--name", pattern }));
    lines.removeEmptyStrings();
    return lines.size();
}

class ButtonBarOvrelleEndToEnd : public tsl::test::EndToEndTest
{
};
} // namespace

TEST_F (ButtonBarOvrelleEndToEnd, AClickOnTheBarReachesSibeliusAndOvrelleOpensOnce)
{
    // The bar's definition is written before anything starts, so it is there when the bar opens.
    // Its only button carries the message "flip", which has to come back in the "perform" call.
    const auto definition = program.getRoot().getChildFile ("Preferences/TavrinBar/Presets/Default/bar.txt");
    ASSERT_TRUE (definition.getParentDirectory().createDirectory());
    ASSERT_TRUE (definition.replaceWithText ("[TAB]\nlabel: Notes\ncolor: #FFE0A0\n[BUTTON]\nlabel: Flip\nmessage: flip\n"));

    ASSERT_NO_FATAL_FAILURE (startSibelius());
    auto& server = simulator->getServer();
    // The reply has to be registered before the click that causes the "perform" call.
    server.setReply ("TSL_TavrinBar", "perform", { "null" });

    ASSERT_EQ (simulator->invokeTool ("TVB"), 1);
    const auto bar = waitForWindowOfSize (1440, 120);
    ASSERT_TRUE (bar.has_value()) << "no 1440 x 120 bar on the display";
    // The later clicks use absolute screen coordinates that depend on this position. For "Flip", x
    // is 5 + 35 = 40 and y is 20 + 25 + 5 + 42 = 92.
    EXPECT_EQ (*bar, tsl::test::ScreenPoint (0, 20));
    std::this_thread::sleep_for (500ms);
    EXPECT_TRUE (tsl::test::saveScreenshot ("TavrinBar"));

    // "Flip" stands at (5, 5, 70, 85) in the body, 25 below the bar's top.
    click ({ 40, 92 });
    ASSERT_TRUE (eventually ([&]
                             { return barCalls (server).size() == 1; },
                             10s))
        << "the click did not reach Sibelius Connect";
    EXPECT_EQ (barCalls (server), std::vector<std::string> { R"(perform {"mode":"Message","message":"flip"})" });

    // The close button is the bar's top right 25 x 25 corner.
    const auto stateFile = program.getTempFolder().getChildFile ("TavrinBar/state.xml");
    // Checking that the file is absent first proves that closing the bar writes it, not opening it
    // or clicking a button.
    EXPECT_FALSE (stateFile.exists());
    click ({ 1440 - 12, 20 + 12 });
    ASSERT_TRUE (eventually ([&]
                             { return stateFile.existsAsFile(); },
                             5s))
        << "closing the bar wrote no state";
    // parseXML gives a null pointer for text it cannot parse, so the result is asserted before it
    // is used. The saved x and y are the position at which the bar was shown.
    const auto saved = juce::parseXML (stateFile);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               R"(<STATE><POSITION_STATE x="0" y="20"/></STATE>)");
    EXPECT_TRUE (eventually ([]
                             { return tsl::test::countWindowsOfSize (1440, 120) == 0; },
                             5s))
        << "the bar is still shown";

    // The expected results run 1, 2, 3 across the three triggers of this session, so a trigger
    // added earlier would shift the later numbers.
    ASSERT_EQ (simulator->invokeTool ("OVL"), 2);
    ASSERT_TRUE (waitForWindowOfSize (800, 800).has_value()) << "no 800 x 800 window";
    ASSERT_EQ (simulator->invokeTool ("OVL"), 3);
    // A second window that must not appear cannot be polled for, so the test allows it a fixed
    // time to show up and then counts, by size and by title.
    std::this_thread::sleep_for (1500ms);
    EXPECT_EQ (tsl::test::countWindowsOfSize (800, 800), 1);
    EXPECT_EQ (countVisibleWindowsNamed ("^Ovrelle$"), 1);

    const auto window = waitForWindowOfSize (800, 800);
    ASSERT_TRUE (window.has_value());
    // One capture serves both the pixel check and the saved picture, so the picture shows exactly
    // what was tested. The pixel is the middle of the 800 x 800 window, and its colour is printed
    // without alpha.
    const auto screen = tsl::test::captureScreen();
    ASSERT_TRUE (screen.isValid());
    EXPECT_EQ (screen.getPixelAt (window->x + 400, window->y + 400).toDisplayString (false), "333333");
    EXPECT_TRUE (tsl::test::saveScreenshotImage (screen, "OvrelleScoreView"));
}
