// Keyshift in the real program: the host plug-in (the host simulator) opens it with the key
// of the selected passage and later reports a new passage; the state file shows what the
// program made of both.

#include "EndToEndSupport.h"

#include "hostsim/KeyshiftHost.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;
using tsl::test::countWindowsOfSize;
using tsl::test::eventually;
using tsl::test::waitForWindowOfSize;
using tsl::test::xdotool;

namespace
{
class KeyshiftEndToEnd : public tsl::test::EndToEndTest
{
protected:
    KeyshiftEndToEnd()
        : EndToEndTest (XTools::xwininfoOnly)
    {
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

TEST_F (KeyshiftEndToEnd, ByIntervalADragToTheThirdAndSetSignatureReachSibeliusAndComeBackAsTheNewKey)
{
    if (!tsl::test::hasXdotool())
        GTEST_SKIP() << "needs xdotool";

    startSibelius();
    ASSERT_EQ (simulator->getMailbox().runKeyshift ("D", true), 1);
    ASSERT_TRUE (programReceives (1));

    const auto panel = waitForWindowOfSize (250, 336);
    ASSERT_TRUE (panel.has_value()) << "no 250 x 336 panel on the display";
    std::this_thread::sleep_for (500ms);
    const auto at = [&panel] (int x, int y)
    { return juce::StringArray { "mousemove", juce::String (panel->x + x), juce::String (panel->y + y) }; };

    // "By Int." at (180, 60, 50, 20) of the body, which starts 30 pixels down the panel.
    auto byInterval = at (205, 100);
    byInterval.addArray ({ "click", "1" });
    ASSERT_TRUE (xdotool (byInterval));
    std::this_thread::sleep_for (300ms);

    // On the knob (middle at (90, 166) of the panel) to degree 3, 72 degrees clockwise
    // from the top.
    auto drag = at (150, 140);
    drag.add ("mousedown");
    drag.add ("1");
    drag.addArray (at (148, 144));
    drag.addArray (at (147, 147));
    drag.add ("mouseup");
    drag.add ("1");
    ASSERT_TRUE (xdotool (drag));
    std::this_thread::sleep_for (300ms);

    // "Set Signature" at (10, 246, 90, 40) of the body.
    auto setSignature = at (55, 296);
    setSignature.addArray ({ "click", "1" });
    ASSERT_TRUE (xdotool (setSignature));

    const std::string expected = "KSH.Apply|subAction:InsertSignature|trWrittenSig:0|autoPlay:0|mode:I|itvType:5|itvDegree:2|destKeyName:F#";
    const auto applyLines = [this]
    {
        std::vector<std::string> lines;
        for (const auto& line : simulator->getMailbox().getHandledLines())
            if (line.text.rfind ("KSH.Apply|", 0) == 0)
                lines.push_back ("G" + std::to_string (line.id) + ":" + line.text);
        return lines;
    };
    EXPECT_TRUE (eventually ([&]
                             { return !applyLines().empty(); },
                             10s))
        << "the click did not reach Sibelius";
    std::this_thread::sleep_for (500ms);
    const auto lines = applyLines();
    ASSERT_EQ (lines.size(), 1u);
    EXPECT_EQ (lines[0], "G1:" + expected);

    // Sibelius set the key signature and reported the new key.
    ASSERT_TRUE (programReceives (2));
    EXPECT_TRUE (tsl::test::saveScreenshot ("KeyshiftPanelByInterval"));

    const auto state = quitSibeliusAndReadTheState();
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("sourceKey"), "F#_Major");
    EXPECT_EQ (state->getStringAttribute ("transposingMode"), "Interval");
    EXPECT_EQ (state->getStringAttribute ("selectedInterval"), "Maj3");
}
