// Cedarwind in the real program: Sibelius (the host simulator) triggers it, the user sets a
// fingering on the panel's diagram with real clicks (one with Shift held), inserts it and
// charts the selected notes; the requests reach Sibelius Connect with their exact texts.

#include "EndToEndSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;
using tsl::test::click;
using tsl::test::eventually;
using tsl::test::waitForWindowOfSize;

namespace
{
// The calls of Cedarwind's host plug-in, as "method args".
juce::StringArray cedarwindCalls (hostsim::SibeliusConnectServer& server)
{
    juce::StringArray calls;
    for (const auto& call : server.getCalls())
        if (call.pluginName == "TSL_Cedarwind")
            calls.add (juce::String (call.methodName) + " " + juce::String (call.argsJson));
    return calls;
}

// Shift must be down before the button is pressed and released afterwards, or later clicks would
// count as shifted too. The pause after the move lets the pointer settle on its target first.
void shiftClick (tsl::test::ScreenPoint at)
{
    tsl::test::xdotool ({ "mousemove", juce::String (at.x), juce::String (at.y) });
    std::this_thread::sleep_for (200ms);
    tsl::test::xdotool ({ "keydown", "shift" });
    tsl::test::xdotool ({ "click", "1" });
    tsl::test::xdotool ({ "keyup", "shift" });
    std::this_thread::sleep_for (300ms);
}

class CedarwindEndToEnd : public tsl::test::EndToEndTest
{
};
} // namespace

TEST_F (CedarwindEndToEnd, ClicksOnTheDiagramInsertAndAutoReachTheHostPlugin)
{
    ASSERT_NO_FATAL_FAILURE (startSibelius());
    // The reply stands in for the notes selected in the score and must be set before Auto is
    // clicked. It holds one note that gets a fingering, F#4, and one that does not, Bb4, so both
    // outcomes are covered.
    simulator->getServer().setReply (
        "TSL_Cedarwind", "autoInsert",
        { R"([{"staff":1,"bar":1,"position":0,"nameOct":"F#4"},{"staff":1,"bar":1,"position":256,"nameOct":"Bb4"}])" });

    ASSERT_EQ (simulator->invokeTool ("CDW"), 1);
    const auto panel = waitForWindowOfSize (350, 360);
    ASSERT_TRUE (panel.has_value()) << "no 350 x 360 panel on the display";
    std::this_thread::sleep_for (500ms);

    // The plain click sets the first hole to 1 and the Shift click, 46 lower, sets the third to H.
    // With the others left at 0 this gives the "10H000" expected below.
    click ({ panel->x + 65, panel->y + 171 });
    std::this_thread::sleep_for (300ms);
    shiftClick ({ panel->x + 65, panel->y + 217 });
    EXPECT_TRUE (tsl::test::saveScreenshot ("CedarwindPanel"));
    click ({ panel->x + 142, panel->y + 233 });
    // Waiting for the insertion before clicking Auto fixes the order of the calls, which the
    // comparison of the whole list relies on.
    ASSERT_TRUE (eventually ([&]
                             { return cedarwindCalls (simulator->getServer()).size() >= 1; },
                             10s))
        << "Insert did not reach Sibelius Connect";
    click ({ panel->x + 270, panel->y + 253 });

    // One click on Auto makes two calls: "autoInsert", whose reply names the notes, then
    // "autoInsertApply", which sends them back with fingerings. Bb4 stays in the list but without
    // a "fingering" key.
    const juce::StringArray expected {
        R"(insertDiagram {"fingering":"10H000","fluteType":"SixHole"})",
        "autoInsert null",
        R"(autoInsertApply {"fluteType":"SixHole","fingerings":[{"staff":1,"bar":1,"position":0,"nameOct":"F#4","fingering":"111111"},{"staff":1,"bar":1,"position":256,"nameOct":"Bb4"}]})",
    };
    // This is an EXPECT so that, if time runs out, the comparison after it still runs and shows
    // which calls did arrive.
    EXPECT_TRUE (eventually ([&]
                             { return cedarwindCalls (simulator->getServer()).size() >= 3; },
                             10s));
    EXPECT_EQ (cedarwindCalls (simulator->getServer()), expected);
}

// The path runs from creating a preset file in the drawer, through changing it on disk, to Auto
// using the changed fingering. Every step needs the one before it.
TEST_F (CedarwindEndToEnd, ANewCustomPresetFileIsEditedAndAutoUsesIt)
{
    ASSERT_NO_FATAL_FAILURE (startSibelius());
    simulator->getServer().setReply ("TSL_Cedarwind", "autoInsert", { R"([{"staff":1,"bar":1,"position":0,"nameOct":"F#4"}])" });

    ASSERT_EQ (simulator->invokeTool ("CDW"), 1);
    const auto panel = waitForWindowOfSize (350, 360);
    ASSERT_TRUE (panel.has_value()) << "no 350 x 360 panel on the display";
    std::this_thread::sleep_for (500ms);

    // "Presets": the drawer window (240 + 10 wide, the body less 10 high) opens on the right.
    click ({ panel->x + 270, panel->y + 321 });
    // The drawer and the dialog are windows of their own, so the clicks in them are measured from
    // their own corners and not from the panel's.
    const auto drawer = waitForWindowOfSize (250, 270);
    ASSERT_TRUE (drawer.has_value()) << "no presets drawer";
    std::this_thread::sleep_for (500ms);

    // The manager stands 10 below the window's top: "Custom Preset", then "Create New".
    click ({ drawer->x + 175, drawer->y + 70 });
    std::this_thread::sleep_for (300ms);
    click ({ drawer->x + 50, drawer->y + 190 });
    const auto dialog = waitForWindowOfSize (400, 200);
    ASSERT_TRUE (dialog.has_value()) << "no New Preset window";
    std::this_thread::sleep_for (500ms);
    EXPECT_TRUE (tsl::test::saveScreenshot ("CedarwindNewPreset"));
    click ({ dialog->x + 310, dialog->y + 170 });

    // No name is typed in the dialog, so the file name is the one the program supplies itself.
    const auto preset = program.getRoot().getChildFile ("Preferences/Cedarwind/Presets/user-preset-1.cdw-preset.txt");
    ASSERT_TRUE (eventually ([&]
                             { return preset.existsAsFile(); },
                             10s))
        << "no preset file written";
    // The file can exist before its text is complete, so the test pauses before reading it.
    std::this_thread::sleep_for (300ms);
    EXPECT_TRUE (tsl::test::saveScreenshot ("CedarwindPresets"));

    // The user edits the six-hole F#4 in another program.
    auto text = preset.loadFileAsString();
    // The search for the note starts at the section heading, so an equal line in an earlier
    // section is not picked up. A failed search gives -1, which the two assertions reject before
    // the text is changed.
    const auto sixHole = text.indexOf ("[SixHole]");
    const auto line = text.indexOf (sixHole, "F#4 = 111 111");
    ASSERT_GT (sixHole, 0);
    ASSERT_GT (line, sixHole);
    // 13 is the length of "F#4 = 111 111", and the new text is equally long, so the rest of the
    // file keeps its place.
    text = text.replaceSection (line, 13, "F#4 = 111 11H");
    // The null line ending argument makes JUCE leave the existing line breaks as they are.
    ASSERT_TRUE (preset.replaceWithText (text, false, false, nullptr));

    // Auto is clicked with no reload step in between, so "11111H" in the request, where the first
    // test gets "111111", shows that the edit on disk was picked up. contains() compares whole
    // entries, so the full request text must match.
    click ({ panel->x + 270, panel->y + 253 });
    EXPECT_TRUE (eventually ([&]
                             { return cedarwindCalls (simulator->getServer()).contains (R"(autoInsertApply {"fluteType":"SixHole","fingerings":[{"staff":1,"bar":1,"position":0,"nameOct":"F#4","fingering":"11111H"}]})"); },
                             10s))
        << cedarwindCalls (simulator->getServer()).joinIntoString ("\n");
}
