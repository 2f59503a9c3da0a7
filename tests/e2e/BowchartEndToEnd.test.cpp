// Bowchart in the real program: Sibelius (the host simulator) triggers it, the user clicks
// its panel on the display, and the diagram reaches the host plug-in over Sibelius Connect.

#include "EndToEndSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;
using tsl::test::click;
using tsl::test::eventually;
using tsl::test::ScreenPoint;
using tsl::test::waitForWindowOfSize;

namespace
{
// The server's whole call log is filtered afresh on each use, so the size of the result is the
// number of insertions since the server started. That lets the tests poll it until exactly one has
// arrived.
std::vector<hostsim::ReceivedCall> insertCalls (hostsim::SibeliusConnectServer& server)
{
    std::vector<hostsim::ReceivedCall> found;
    for (const auto& call : server.getCalls())
        if (call.pluginName == "TSL_Bowchart" && call.methodName == "insertDiagram")
            found.push_back (call);
    return found;
}

class BowchartEndToEnd : public tsl::test::EndToEndTest
{
protected:
    // Google Test's ASSERT macros return only from the function they stand in, so a failure here
    // ends this helper and not the test. Callers therefore wrap it in ASSERT_NO_FATAL_FAILURE,
    // without which the test would run on with no state file.
    void writeState (const juce::String& fingeringJson)
    {
        const auto file = program.getTempFolder().getChildFile ("Bowchart/state.xml");
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        juce::ValueTree state ("BWC_STATE");
        state.setProperty ("fingering", fingeringJson, nullptr);
        ASSERT_TRUE (file.replaceWithText (state.toXmlString()));
    }
};
} // namespace

// The state file has to be in place before the tool is triggered, since the test never enters a
// fingering by hand: whatever is inserted must have come from that file. It is also the reference
// for the complete SVG text, while the next test compares fragments only.
TEST_F (BowchartEndToEnd, InsertDiagramSendsTheStoredFingeringAsAnExactDocument)
{
    ASSERT_NO_FATAL_FAILURE (startSibelius());
    ASSERT_NO_FATAL_FAILURE (writeState (R"({"chordName":"","stringModes":[{"stringNumber":1,"stringMode":"Open"}],"spots":[{"fretNumber":2,"stringNumber":2,"fingerNumber":1}]})"));

    ASSERT_EQ (simulator->invokeTool ("BWC"), 1);
    const auto panel = waitForWindowOfSize (420, 630);
    ASSERT_TRUE (panel.has_value()) << "no 420 x 630 panel on the display";
    // A window of the right size can be found before it is painted and ready for the mouse, so the
    // test pauses before the screenshot and the click.
    std::this_thread::sleep_for (500ms);
    EXPECT_TRUE (tsl::test::saveScreenshot ("BowchartPanel"));

    // "Insert Diagram" stands at (260, 116, 140, 80) in the panel.
    click ({ panel->x + 330, panel->y + 156 });
    // The click travels through other processes, so its effect is polled for up to ten seconds.
    // This must stay an ASSERT, because calling front() on an empty list below would be undefined.
    ASSERT_TRUE (eventually ([&]
                             { return insertCalls (simulator->getServer()).size() == 1; },
                             10s))
        << "the click did not reach Sibelius Connect";

    const auto arguments = juce::JSON::parse (juce::String (insertCalls (simulator->getServer()).front().argsJson));
    // Parsing and printing again on a single line removes differences in spacing, so the compact
    // stored text and this spaced one can match. The order of the keys still counts.
    EXPECT_EQ (juce::JSON::toString (arguments["fingering"], true),
               R"({"chordName": "", "stringModes": [{"stringNumber": 1, "stringMode": "Open"}], "spots": [{"fretNumber": 2, "stringNumber": 2, "fingerNumber": 1}]})");
    EXPECT_EQ (arguments["diagramSize"].toString(), "Default");

    // The drawing is built upright, 100 wide and 240 high, then turned by 90 degrees about (120,
    // 120). That maps (x, y) to (240 - y, x), which fills the 240 x 100 view box. Before the turn,
    // strings 4 to 1 stand at x = 30, 50, 70 and 90, and position n lies at y = 30 + 20n. The
    // stored spot, string 2 at position 2, thus gives the circle at (70, 70), and open string 1
    // gives the "O" at x = 90. The thicker cross lines at y = 70 and 170 are positions 2 and 7.
    const juce::String expectedSvg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"240.00\" height=\"100.00\" viewBox=\"0 0 240.00 100.00\">\n"
        "<defs><style>.a{fill:none;stroke:#000;stroke-width:1.00;}</style></defs>\n"
        "<g transform=\"rotate(90, 120.00, 120.00)\">\n"
        "<rect x=\"0\" y=\"0\" width=\"100.00\" height=\"240.00\" fill=\"none\" stroke=\"none\"/>\n"
        "<g transform=\"translate(60.00,14.00)\"><path d=\"\" fill=\"black\" stroke=\"none\"/></g>"
        "\n\t<line class=\"a\" x1=\"30.00\" y1=\"30.00\" x2=\"30.00\" y2=\"230.00\"/>"
        "\n\t<line class=\"a\" x1=\"50.00\" y1=\"30.00\" x2=\"50.00\" y2=\"230.00\"/>"
        "\n\t<line class=\"a\" x1=\"70.00\" y1=\"30.00\" x2=\"70.00\" y2=\"230.00\"/>"
        "\n\t<line class=\"a\" x1=\"90.00\" y1=\"30.00\" x2=\"90.00\" y2=\"230.00\"/>"
        "\n\t<line stroke='#9C9C9C' stroke-width='5.00' x1=\"28.00\" y1=\"27.50\" x2=\"92.00\" y2=\"27.50\"/>"
        "\n\t<line stroke='black' stroke-width='1.00' class=\"a\" x1=\"30.00\" y1=\"50.00\" x2=\"90.00\" y2=\"50.00\"/>"
        "\n\t<line stroke='black' stroke-width='3.00' class=\"a\" x1=\"30.00\" y1=\"70.00\" x2=\"90.00\" y2=\"70.00\"/>"
        "\n\t<line stroke='black' stroke-width='1.00' class=\"a\" x1=\"30.00\" y1=\"90.00\" x2=\"90.00\" y2=\"90.00\"/>"
        "\n\t<line stroke='black' stroke-width='1.00' class=\"a\" x1=\"30.00\" y1=\"110.00\" x2=\"90.00\" y2=\"110.00\"/>"
        "\n\t<line stroke='black' stroke-width='1.00' class=\"a\" x1=\"30.00\" y1=\"130.00\" x2=\"90.00\" y2=\"130.00\"/>"
        "\n\t<line stroke='black' stroke-width='1.00' class=\"a\" x1=\"30.00\" y1=\"150.00\" x2=\"90.00\" y2=\"150.00\"/>"
        "\n\t<line stroke='black' stroke-width='3.00' class=\"a\" x1=\"30.00\" y1=\"170.00\" x2=\"90.00\" y2=\"170.00\"/>"
        "\n\t<line stroke='black' stroke-width='1.00' class=\"a\" x1=\"30.00\" y1=\"190.00\" x2=\"90.00\" y2=\"190.00\"/>"
        "\n\t<line stroke='black' stroke-width='1.00' class=\"a\" x1=\"30.00\" y1=\"210.00\" x2=\"90.00\" y2=\"210.00\"/>"
        "\n\t<line stroke='black' stroke-width='1.00' class=\"a\" x1=\"30.00\" y1=\"230.00\" x2=\"90.00\" y2=\"230.00\"/>"
        "\n"
        "<text x='90.00' y='23.28' font-weight='bold' font-size='7.20' fill='#000' text-anchor='middle' dominant-baseline='middle'>O</text>"
        "\n\t<circle cx='70.00' cy='70.00' r='8.00'/><text x='70.00' y='74.20' font-weight='bold' font-size='12.00' fill='white' text-anchor='middle' dominant-baseline='middle'>1</text>"
        "</g></svg>";
    EXPECT_EQ (arguments["svgContent"].toString(), expectedSvg);
}

// No state file is written here, so the expected fingering consists only of what the clicks put
// in.
TEST_F (BowchartEndToEnd, ClicksOnTheFingerboardAndTheBassNoteReachTheHostPlugin)
{
    ASSERT_NO_FATAL_FAILURE (startSibelius());

    ASSERT_EQ (simulator->invokeTool ("BWC"), 1);
    const auto panel = waitForWindowOfSize (420, 630);
    ASSERT_TRUE (panel.has_value()) << "no 420 x 630 panel on the display";
    std::this_thread::sleep_for (500ms);

    // The spot of string 1 at position 1 twice, the string-4 mark once, "Add Bass Note".
    for (const auto& at : { ScreenPoint { 210, 196 }, ScreenPoint { 210, 196 }, ScreenPoint { 90, 136 }, ScreenPoint { 330, 281 } })
    {
        // The listed points are relative to the panel, whose place on the screen is known only at
        // run time. The pause lets the panel deal with one click before the next, which matters
        // because the first two hit the same spot and build on each other.
        click ({ panel->x + at.x, panel->y + at.y });
        std::this_thread::sleep_for (300ms);
    }
    EXPECT_TRUE (tsl::test::saveScreenshot ("BowchartPanelEdited"));
    // This is the middle of "Insert Diagram": 260 + 140 / 2 = 330 and 116 + 80 / 2 = 156.
    click ({ panel->x + 330, panel->y + 156 });

    ASSERT_TRUE (eventually ([&]
                             { return insertCalls (simulator->getServer()).size() == 1; },
                             10s))
        << "the click did not reach Sibelius Connect";
    const auto arguments = juce::JSON::parse (juce::String (insertCalls (simulator->getServer()).front().argsJson));
    // The two clicks on one spot leave a single entry with fingerNumber 2, not two entries. The
    // click on the mark of string 4 makes it "Muted", and the bass note button adds "G" at fret 0.
    EXPECT_EQ (juce::JSON::toString (arguments["fingering"], true),
               R"({"chordName": "", "bassNote": {"text": "G", "fretNumber": 0}, "stringModes": [{"stringNumber": 4, "stringMode": "Muted"}], "spots": [{"fretNumber": 1, "stringNumber": 1, "fingerNumber": 2}]})");
    EXPECT_EQ (arguments["diagramSize"].toString(), "Default");
    const auto svg = arguments["svgContent"].toString();
    // String 1 is at x = 90 and position 1 at y = 30 + 20 = 50, with the label 4.20 lower. The
    // fragment stops before the finger number, which the fingering check above covers. The muted
    // string 4 shows as an "X" at x = 30.
    EXPECT_TRUE (svg.contains ("<circle cx='90.00' cy='50.00' r='8.00'/><text x='90.00' y='54.20'")) << svg;
    EXPECT_TRUE (svg.contains ("<text x='30.00' y='23.28' font-weight='bold' font-size='7.20' fill='#000' text-anchor='middle' dominant-baseline='middle'>X</text>")) << svg;
}
