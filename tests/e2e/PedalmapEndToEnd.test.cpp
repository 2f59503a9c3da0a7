// Pedalmap in the real program: Sibelius (the host simulator) triggers it with the key at the
// selection, the user sets a pedal and clicks "Apply" on the display, and the request
// reaches the host plug-in through the mailbox.

#include "EndToEndSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;
using tsl::test::click;
using tsl::test::eventually;
using tsl::test::waitForWindowOfSize;

namespace
{
bool handled (hostsim::MailboxPeer& mailbox, const std::string& text)
{
    for (const auto& line : mailbox.getHandledLines())
        if (line.text == text)
            return true;
    return false;
}

class PedalmapEndToEnd : public tsl::test::EndToEndTest
{
};
} // namespace

TEST_F (PedalmapEndToEnd, TheKeySetsThePedalsAndApplyReachesTheHostPlugin)
{
    ASSERT_NO_FATAL_FAILURE (startSibelius());

    ASSERT_EQ (simulator->invokeTool ("PDM", R"({"name":"D","isMajor":1})"), 1);

    const auto panel = waitForWindowOfSize (260, 336);
    ASSERT_TRUE (panel.has_value()) << "no 260 x 336 panel on the display";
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
