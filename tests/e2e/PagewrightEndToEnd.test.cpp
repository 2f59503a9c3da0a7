// Pagewright in the real program: Sibelius (the host simulator) starts the tool and answers
// its init with the score's pages; the user applies the script written from them with a
// click, then types a faulty script and presses Return, which sends nothing.

#include "EndToEndSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;
using tsl::test::click;
using tsl::test::eventually;
using tsl::test::waitForWindowOfSize;

namespace
{
std::vector<std::string> pagewrightCalls (hostsim::SibeliusConnectServer& server)
{
    std::vector<std::string> calls;
    for (const auto& call : server.getCalls())
        if (call.pluginName == "TSL_Pagewright")
            calls.push_back (call.methodName + " " + call.argsJson);
    return calls;
}

class PagewrightEndToEnd : public tsl::test::EndToEndTest
{
};
} // namespace

TEST_F (PagewrightEndToEnd, ApplySendsTheScriptOfTheScoresPagesAndAFaultyScriptStaysHome)
{
    ASSERT_NO_FATAL_FAILURE (startSibelius());
    auto& server = simulator->getServer();
    server.setReply ("TSL_Pagewright", "init",
                     { R"({"pageCount":2,"pageList":[{"index":0,"firstBar":1,"barCount":8,"systemCount":2},{"index":1,"firstBar":9,"barCount":8,"systemCount":3}]})" });
    server.setReply ("TSL_Pagewright", "applyLayoutScript", { "null" });

    ASSERT_EQ (simulator->invokeTool ("PGW", R"({"pageCount":2})"), 1);
    const auto panel = waitForWindowOfSize (450, 230);
    ASSERT_TRUE (panel.has_value()) << "no 450 x 230 panel on the display";
    std::this_thread::sleep_for (500ms);
    EXPECT_TRUE (tsl::test::saveScreenshot ("PagewrightPanel"));

    const std::string twoPages = R"(applyLayoutScript {"pageList":[{"index":0,"firstBar":1,"lastBar":8,"systemCount":2,"systemList":[{"firstBar":1,"lastBar":4},{"firstBar":5,"lastBar":8}]},)"
                                 R"({"index":1,"firstBar":9,"lastBar":16,"systemCount":3,"systemList":[{"firstBar":9,"lastBar":11},{"firstBar":12,"lastBar":13},{"firstBar":14,"lastBar":16}]}]})";
    ASSERT_EQ (pagewrightCalls (server), std::vector<std::string> { "init null" });

    // "Apply" stands at (10, 170, 420, 40) in the panel.
    click ({ panel->x + 220, panel->y + 190 });
    ASSERT_TRUE (eventually ([&]
                             { return pagewrightCalls (server).size() == 2; },
                             10s))
        << "the click did not reach Sibelius Connect";
    EXPECT_EQ (pagewrightCalls (server).back(), twoPages);

    // The editor stands at (10, 86, 420, 84): its text replaced by typing, then Return.
    click ({ panel->x + 220, panel->y + 120 });
    ASSERT_TRUE (tsl::test::xdotool ({ "key", "ctrl+a" }));
    ASSERT_TRUE (tsl::test::xdotool ({ "type", "--delay", "30", "8a2 - 12b3" }));
    ASSERT_TRUE (tsl::test::xdotool ({ "key", "Return" }));
    std::this_thread::sleep_for (1500ms);
    EXPECT_EQ (pagewrightCalls (server).size(), 2u) << "a script that does not parse was sent";

    // The error shows above the editor: dark red text over the panel's yellow.
    const auto screen = tsl::test::captureScreen();
    ASSERT_TRUE (screen.isValid());
    auto errorPixels = 0;
    for (auto y = panel->y + 36; y < panel->y + 82; ++y)
        for (auto x = panel->x + 10; x < panel->x + 430; ++x)
            if (const auto pixel = screen.getPixelAt (x, y); pixel.getRed() > 100 && pixel.getGreen() < 60)
                ++errorPixels;
    EXPECT_GT (errorPixels, 50) << "no error text above the editor";
    EXPECT_TRUE (tsl::test::saveScreenshotImage (screen, "PagewrightScriptError"));
}
