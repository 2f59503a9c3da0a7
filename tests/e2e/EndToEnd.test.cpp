// The real program, run from a portable tree of its own, against the Sibelius stand-in of
// the host simulator: its window, its Sibelius Connect server and the host plug-in's side
// of the mailbox.

#include "EndToEndSupport.h"

#include "hostsim/SampleScore.h"
#include "hostsim/SibeliusSimulator.h"
#include "platform/WindowSystem.h"
#include "products/prefs/ConfigWin.h"
#include "support/GuiTestSupport.h"
#include "support/HostWindowStandIn.h"
#include "support/ProgramUnderTest.h"
#include "support/XScreen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <string_view>
#include <sys/stat.h>
#include <thread>

using namespace std::chrono_literals;
using tsl::test::eventually;

namespace
{
const juce::File builtProgram { TSL_PROGRAM_EXECUTABLE };

constexpr int sibeliusConnectHostVersion = 20240300;
constexpr int keystrokeHostVersion = 20240299;
constexpr int f5 = 116;

juce::String readText (const juce::File& file)
{
    return file.loadFileAsString();
}

class EndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! tsl::test::hasDisplay())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }

    void TearDown() override
    {
        // The window first: the program then ends by itself, and the simulator waits for it.
        simulator.reset();
    }

    void startSibelius (int hostVersion)
    {
        hostsim::SimulatorOptions options;
        options.program = program.getProgramFolder().getChildFile ("Tessarel").getFullPathName().toStdString();
        options.hostVersion = hostVersion;
        options.port = 0;
        // The editor's host side is its own host plug-in, run in the interpreter.
        for (const auto* plugin : { "TSE.plg", "TSL.plg" })
            ASSERT_TRUE (juce::File (TSL_PLUGIN_TEXTS_DIR).getChildFile (plugin).copyFileTo (program.getRoot().getChildFile (plugin)));
        simulator = std::make_unique<hostsim::SibeliusSimulator> (options);
        // A window manager may take a moment to map the window.
        ASSERT_TRUE (eventually ([this]
                                 { return simulator->isWindowShown(); },
                                 15s));

        // The program meets the simulator's Sibelius Connect on its port.
        writeSettings ("[COMM]\r\nwebSocketPort=" + juce::String (simulator->getPort()) + "\r\n\r\n[general]\r\npluginKey="
                       + pluginKey + "\r\n");
    }

    void writeSettings (const juce::String& text) const
    {
        const auto file = program.getRoot().getChildFile ("Preferences/general.txt");
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (text));
    }

    juce::File mailboxFile (const juce::String& name) const { return program.getTempFolder().getChildFile (name); }

    hostsim::MailboxPeer& mailbox() { return simulator->getMailbox(); }

    int programLastReceived() const
    {
        return hostsim::readTaggedNumber (mailboxFile ("guestCommState.txt").getFullPathName().toStdString(), "lastReceived")
            .value_or (-1);
    }

    ::testing::AssertionResult programReceives (int id, std::chrono::milliseconds timeout = 10s) const
    {
        if (eventually ([&] { return programLastReceived() == id; }, timeout))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the program received up to H" << programLastReceived()
                                             << ", not H" << id << "\n"
                                             << readText (mailboxFile ("guestCommState.txt"));
    }

    // The guest outbox of an earlier run of the program: lines the host has not yet handled.
    void leaveGuestLinesOfAnEarlierRun (const juce::StringArray& lines) const
    {
        ASSERT_TRUE (program.getTempFolder().createDirectory());
        ASSERT_TRUE (mailboxFile ("guestOutbox.txt").replaceWithText (lines.joinIntoString ("\r\n") + "\r\n"));
        ASSERT_TRUE (mailboxFile ("guestCommState.txt").replaceWithText ("currentMessageId=G" + juce::String (lines.size())
                                                                         + "\r\nlastReceived=H0"));
    }

    // The editor's state after its first run: the set-up wizard is done, so its start-up
    // completes at once.
    void finishTheWelcomeWizard() const
    {
        const auto editorState = program.getTempFolder().getChildFile ("Tessarel/tsl-state.xml");
        ASSERT_TRUE (editorState.getParentDirectory().createDirectory());
        ASSERT_TRUE (editorState.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                                  "<TSL_STATE welcomeWizardFinished=\"1\"/>\r\n"));
    }

    // Closes the stand-in window (Sibelius quits): the program's host-alive check ends it
    // within about a second, the application state saved.
    void quitSibeliusAndExpectTheProgramToEnd (std::size_t runningIndex)
    {
        const auto closedAt = std::chrono::steady_clock::now();
        simulator->closeWindow();
        const auto exitCode = mailbox().waitForProgram (runningIndex, 5s);
        const auto took = std::chrono::steady_clock::now() - closedAt;

        ASSERT_TRUE (exitCode.has_value()) << "the program did not end after Sibelius quit";
        EXPECT_EQ (*exitCode, 0);
        EXPECT_LT (took, 2500ms) << "ended " << std::chrono::duration_cast<std::chrono::milliseconds> (took).count()
                                 << " ms after Sibelius quit";

        const auto appState = mailboxFile ("AppState.xml");
        ASSERT_TRUE (appState.existsAsFile()) << "AppState.xml was not saved";
        struct stat info {};
        ASSERT_EQ (::stat (appState.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_mode & 0777, 0600u);
    }

    static bool xdotool (const juce::StringArray& arguments)
    {
        juce::StringArray command { "xdotool" };
        command.addArray (arguments);
        juce::ChildProcess process;
        return process.start (command) && process.waitForProcessToFinish (10000) && process.getExitCode() == 0;
    }

    // The editor's window ("TSL") on the screen, once it is mapped.
    struct ScreenArea
    {
        int x = 0, y = 0, width = 0, height = 0;
    };

    static std::optional<ScreenArea> findEditorWindow()
    {
        juce::ChildProcess process;
        if (! process.start (juce::StringArray { "xdotool", "search", "--sync", "--onlyvisible", "--name", "^TSL$", "getwindowgeometry", "--shell" }))
            return std::nullopt;

        const auto output = process.readAllProcessOutput();
        if (process.getExitCode() != 0)
            return std::nullopt;

        const auto value = [&output] (const char* key) { return output.fromFirstOccurrenceOf (juce::String (key) + "=", false, false).upToFirstOccurrenceOf ("\n", false, false).getIntValue(); };
        return ScreenArea { value ("X"), value ("Y"), value ("WIDTH"), value ("HEIGHT") };
    }

    // The welcome wizard done, Sibelius started and the editor opened at the screen's corner
    // (it opens 600 x 400 at the mouse); empty if the editor's window did not open.
    std::optional<ScreenArea> openTheEditorAtTheCorner (const std::string& scoreText = hostsim::sampleScoreText)
    {
        finishTheWelcomeWizard();
        startSibelius (sibeliusConnectHostVersion);
        if (! xdotool ({ "mousemove", "0", "0" }) || simulator->invokeEditor (scoreText) != 1 || ! programReceives (1))
            return std::nullopt;

        return findEditorWindow();
    }

    // The lines the host plug-in has handled whose message is one of the given names.
    std::vector<std::string> handledLinesOf (std::initializer_list<std::string_view> messages) const
    {
        std::vector<std::string> lines;
        for (const auto& line : simulator->getMailbox().getHandledLines())
            for (const auto message : messages)
                if (line.text.rfind (std::string (message) + "|", 0) == 0)
                    lines.push_back (line.text);
        return lines;
    }

    static void saveScreenshotOf (const juce::String& name) { tsl::test::saveScreenshot (name); }

    // Focuses the editor's window ("TSL") on the X server and types the keys there.
    // The window may be found before it is mapped, when focusing it fails: try again.
    static bool typeIntoEditorWindow (const juce::String& keys)
    {
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            if (xdotool ({ "search", "--sync", "--onlyvisible", "--name", "^TSL$", "windowfocus", "--sync", "key", keys }))
                return true;
            std::this_thread::sleep_for (250ms);
        }
        return false;
    }

    // Typing into the editor's window races with the program handing the focus to Sibelius
    // for the plug-in key of the message before; a key lost that way sent nothing, so it is
    // typed again until the simulator reports the line it should send.
    ::testing::AssertionResult typeIntoEditorWindowUntilLogged (const juce::String& keys, const std::string& logText) const
    {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            if (! typeIntoEditorWindow (keys))
                return ::testing::AssertionFailure() << "the editor's window could not be focused";
            if (eventually ([&]
                            { return ! simulator->findInLog (logText).empty(); },
                            3s))
                return ::testing::AssertionSuccess();
        }
        auto failure = ::testing::AssertionFailure() << "not in the simulator's log: " << logText << "\nguest outbox:\n"
                                                     << readText (mailboxFile ("guestOutbox.txt")) << "\nlog:\n";
        for (const auto& line : simulator->getLog())
            failure << line << "\n";
        return failure;
    }

    void expectInLog (const std::string& text) const
    {
        EXPECT_TRUE (eventually ([&] { return ! simulator->findInLog (text).empty(); }, 3s))
            << "not in the simulator's log: " << text;
    }

    juce::String pluginKey { "F5" };
    tsl::test::ProgramUnderTest program { builtProgram };
    std::unique_ptr<hostsim::SibeliusSimulator> simulator;
};
} // namespace

TEST_F (EndToEnd, SibeliusConnectModeDeliversToolLinesUntilSibeliusQuits)
{
    startSibelius (sibeliusConnectHostVersion);

    // The user invokes Stickwise in Sibelius: the plug-in writes its line and starts the
    // program, which takes the line at start-up.
    ASSERT_EQ (simulator->invokeTool ("STW"), 1);
    ASSERT_TRUE (programReceives (1));
    std::this_thread::sleep_for (1200ms);
    ASSERT_TRUE (mailbox().isProgramRunning (0)) << "the program did not stay up beside Sibelius";

    // Then Pedalmap: a second start hands over to the running program and ends at once;
    // the running one reads the later line.
    ASSERT_EQ (simulator->invokeTool ("PDM"), 2);
    const auto secondStart = mailbox().waitForProgram (1, 10s);
    ASSERT_TRUE (secondStart.has_value()) << "the second start did not end";
    EXPECT_EQ (*secondStart, 0);
    ASSERT_TRUE (programReceives (2));
    EXPECT_TRUE (mailbox().isProgramRunning (0));

    expectInLog ("Tessarel has received the host lines up to H2");
    EXPECT_TRUE (tsl::test::saveScreenshot ("SibeliusConnectMode"));

    quitSibeliusAndExpectTheProgramToEnd (0);

    const auto saved = juce::parseXML (mailboxFile ("AppState.xml"));
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getIntAttribute ("hostVersion"), sibeliusConnectHostVersion);
    EXPECT_EQ (readText (mailboxFile ("guestCommState.txt")), "currentMessageId=G0\r\nlastReceived=H2");
}

TEST_F (EndToEnd, WhileSibeliusPlaysTheProgramPollsTheHostOutbox)
{
    startSibelius (sibeliusConnectHostVersion);
    ASSERT_EQ (simulator->invokeTool ("STW"), 1);
    ASSERT_TRUE (programReceives (1));

    // Playback starts: the plug-in keeps "playState.txt" and tells the program, which from
    // then on reads new host lines without being started again.
    mailbox().startPlayback();
    ASSERT_TRUE (programReceives (2));
    EXPECT_TRUE (readText (mailboxFile ("playState.txt")).startsWith ("T;"));
    const auto starts = mailbox().getNumStartedPrograms();

    ASSERT_EQ (mailbox().appendHostLine ("STW.USER_TRIGGER", "while playing"), 3);
    EXPECT_TRUE (programReceives (3, 2s)) << "not polled while the host plays";
    EXPECT_EQ (mailbox().getNumStartedPrograms(), starts);

    // Stopped, the program waits to be started again: it no longer reads the mailbox (each
    // poll would write its progress).
    mailbox().stopPlayback();
    ASSERT_TRUE (programReceives (4));
    EXPECT_TRUE (readText (mailboxFile ("playState.txt")).startsWith ("F;"));
    ASSERT_TRUE (mailbox().waitForProgram (mailbox().getNumStartedPrograms() - 1, 10s).has_value());

    tsl::test::FileReplacementWatch progressWrites (program.getTempFolder(), "guestCommState.txt");
    const auto settled = progressWrites.waitUntilQuiet (300ms, 3s);
    std::this_thread::sleep_for (1s);
    EXPECT_EQ (progressWrites.getCount(), settled) << "still polled after the playback stopped";

    expectInLog ("playback started");
    expectInLog ("playback stopped");
    quitSibeliusAndExpectTheProgramToEnd (0);
}

TEST_F (EndToEnd, KeystrokeModePluginRunLetsTheProgramCompactItsGuestOutbox)
{
    leaveGuestLinesOfAnEarlierRun ({ "G1:STAFF_MUTE|0,M", "G2:STAFF_SOLO|1;T;0,1" });
    finishTheWelcomeWizard();
    startSibelius (keystrokeHostVersion);

    // The editor's host line starts the editor, which hands the plug-in key to the host link.
    ASSERT_EQ (simulator->invokeEditor(), 1);
    ASSERT_TRUE (programReceives (1));
    EXPECT_EQ (readText (mailboxFile ("guestOutbox.txt")), "G1:STAFF_MUTE|0,M\r\nG2:STAFF_SOLO|1;T;0,1\r\n")
        << "the host has handled nothing yet: every line stays";

    // The plug-in key pressed in Sibelius runs the plug-in, which handles both lines. (A
    // press that came before the window had the focus is given again.)
    auto& windows = platform::getWindowSystem();
    auto handled = false;
    for (auto attempt = 0; attempt < 3 && ! handled; ++attempt)
    {
        ASSERT_TRUE (windows.bringToFront (simulator->getWindowId()));
        windows.pressAndReleaseKey (f5);
        handled = eventually ([&] { return mailbox().getLastHandledId() == 2; }, 2s);
    }
    ASSERT_TRUE (handled) << "the plug-in did not run on F5; keys seen: " << simulator->getKeyPresses().size();
    EXPECT_EQ (readText (mailboxFile ("hostCommState.txt")), "lastReceived=G2\r\n");
    expectInLog ("plug-in run (plug-in key F5, pressed by the user): handled G1:STAFF_MUTE|0,M");
    expectInLog ("plug-in run (plug-in key F5, pressed by the user): handled G2:STAFF_SOLO|1;T;0,1");

    // The program's next batch drops what the host has handled.
    ASSERT_EQ (simulator->invokeTool ("STW"), 2);
    ASSERT_TRUE (programReceives (2));
    EXPECT_TRUE (eventually ([&] { return readText (mailboxFile ("guestOutbox.txt")).isEmpty(); }, 5s))
        << readText (mailboxFile ("guestOutbox.txt"));
    EXPECT_TRUE (tsl::test::saveScreenshot ("KeystrokeMode"));

    quitSibeliusAndExpectTheProgramToEnd (0);
}

TEST_F (EndToEnd, KeystrokeModeGuestMessageTypesThePluginKeyIntoSibelius)
{
    finishTheWelcomeWizard();
    startSibelius (keystrokeHostVersion);

    ASSERT_EQ (simulator->invokeEditor(), 1);
    ASSERT_TRUE (programReceives (1));

    // Space in the editor's window asks the host to play: a guest message the program
    // sends on its own, which in keystroke mode it delivers by typing the plug-in key into
    // Sibelius.
    ASSERT_TRUE (typeIntoEditorWindowUntilLogged ("space", "handled G1:"));
    expectInLog ("plug-in run (plug-in key F5, typed by Tessarel): handled G1:PLAY|");
    EXPECT_TRUE (eventually ([&] { return readText (mailboxFile ("hostCommState.txt")) == "lastReceived=G1\r\n"; }, 3s));
    EXPECT_TRUE (eventually ([&] { return mailbox().isPlaying(); }, 3s));

    // The next message compacts the outbox: the line the host has handled is gone. (Once
    // Tessarel hears that Sibelius plays it stops typing the key: the playing plug-in reads
    // the line itself.)
    ASSERT_TRUE (typeIntoEditorWindowUntilLogged ("space", "handled G2:"));
    expectInLog ("handled G2:STOP|");
    // G2 itself goes too once the program reads that the host handled it (the playback
    // stop comes back as a host message): either way G1 is gone.
    const auto outbox = readText (mailboxFile ("guestOutbox.txt"));
    EXPECT_TRUE (outbox == "G2:STOP|\r\n" || outbox.isEmpty()) << outbox;
    EXPECT_TRUE (eventually ([&] { return ! mailbox().isPlaying(); }, 3s));
}

// A score text that breaks off half way costs nothing: the window keeps showing the score
// it had, pixel for pixel, and the next good text is read as usual.
TEST_F (EndToEnd, ATruncatedUserTriggerLeavesTheOpenScoreOnTheScreen)
{
    const auto window = openTheEditorAtTheCorner();
    ASSERT_TRUE (window.has_value()) << "the editor's window did not open";

    const auto windowPicture = [area = *window]
    {
        // Moving the mouse away keeps hover effects out of the picture; then let it settle.
        xdotool ({ "mousemove", juce::String (area.x + area.width + 50), juce::String (area.y + area.height + 50) });
        std::this_thread::sleep_for (1s);
        return tsl::test::captureScreen().getClippedImage ({ area.x, area.y, area.width, area.height });
    };

    const auto before = windowPicture();
    ASSERT_TRUE (before.isValid());
    tsl::test::saveScreenshotImage (before, "TruncatedUserTrigger-before");

    const juce::String fullText (hostsim::sampleScoreText);
    const auto id = mailbox().sendHostMessage ("USER_TRIGGER", fullText.substring (0, fullText.length() / 2).toStdString());
    ASSERT_TRUE (programReceives (id));

    const auto after = windowPicture();
    tsl::test::saveScreenshotImage (after, "TruncatedUserTrigger-after");
    ASSERT_EQ (after.getBounds(), before.getBounds());

    auto differing = 0;
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                ++differing;
    EXPECT_EQ (differing, 0) << "the window changed after a truncated score text";
}

TEST_F (EndToEnd, ADragInTheVelocityLaneReachesSibeliusAsOneNoteVelLine)
{
    const auto window = openTheEditorAtTheCorner();
    ASSERT_TRUE (window.has_value()) << "the editor's window did not open";
    ASSERT_EQ (window->width, 600);
    ASSERT_EQ (window->height, 400);

    // The "Ve" tab in the bottom band shows the velocity lanes over the lower half of each
    // track row. The lanes start at (100, 100) in the window and share 250 pixels: the
    // cello's row is the second (y 125 to 250), its velocity lane the lower 62 pixels.
    const auto mouse = [area = *window] (int x, int y, const char* action)
    { return xdotool ({ "mousemove", juce::String (area.x + x), juce::String (area.y + y), action, "1" }); };
    ASSERT_TRUE (mouse (90, 385, "click"));

    // The cello's first chord (C3 and G3) stands at tick 0: its stems' column is x 100 to 120.
    // Pressed at the lane's top row and dragged a little: one gesture, both notes loud.
    const auto laneTop = 100 + 125 + 63;
    ASSERT_TRUE (mouse (104, laneTop, "mousedown"));
    ASSERT_TRUE (mouse (108, laneTop, "mouseup"));

    ASSERT_TRUE (eventually ([&] { return ! handledLinesOf ({ "NOTE_VEL" }).empty(); }, 5s)) << "no NOTE_VEL line reached Sibelius";
    saveScreenshotOf ("velocity-drag");
    const auto lines = handledLinesOf ({ "NOTE_VEL" });
    ASSERT_EQ (lines.size(), 1u);

    const auto records = juce::StringArray::fromTokens (juce::String (lines[0]).fromFirstOccurrenceOf ("|", false, false), ";", "");
    ASSERT_EQ (records.size(), 2) << lines[0];
    for (const auto& record : records)
    {
        SCOPED_TRACE (record.toStdString());
        EXPECT_TRUE (record.startsWith ("1,1,")) << "track 1 (the cello), bar 1";
        EXPECT_TRUE (record.endsWith (",T,127")) << "pressed at the top row: the loudest";
    }

    // The editor's host plug-in set the velocities in the score and refreshed the editor.
    expectInLog ("the host plug-in TSL ran");
    expectInLog ("TSL handled NOTE_VEL|1,1,W,1,");
    EXPECT_TRUE (programReceives (2)) << "the REFRESH with the new velocities";
}

TEST_F (EndToEnd, DraggingTheFlutesFirstNoteReachesSibeliusAsOneNoteSoundLine)
{
    const auto window = openTheEditorAtTheCorner();
    ASSERT_TRUE (window.has_value()) << "the editor's window did not open";
    ASSERT_EQ (window->width, 600);
    ASSERT_EQ (window->height, 400);

    const auto mouse = [area = *window] (int x, int y, const char* action)
    { return xdotool ({ "mousemove", juce::String (area.x + x), juce::String (area.y + y), action, "1" }); };
    const auto moveTo = [area = *window] (int x, int y)
    { return xdotool ({ "mousemove", "--sync", juce::String (area.x + x), juce::String (area.y + y) }); };

    // The flute's roll is centred on its mean pitch, 74, at 18 px a row: the row of 72 is two
    // rows lower, y 190 to 208. Its first note, bar 1 at tick 0, 256 ticks long, is x 100 to
    // 140.
    ASSERT_TRUE (moveTo (118, 199));
    ASSERT_TRUE (moveTo (120, 199));
    ASSERT_TRUE (mouse (120, 199, "mousedown"));
    ASSERT_TRUE (moveTo (125, 199));
    ASSERT_TRUE (moveTo (130, 199));
    ASSERT_TRUE (mouse (130, 199, "mouseup"));

    ASSERT_TRUE (eventually ([&] { return ! handledLinesOf ({ "NOTE_SOUND" }).empty(); }, 5s)) << "no NOTE_SOUND line reached Sibelius";
    saveScreenshotOf ("note-drag");
    EXPECT_EQ (handledLinesOf ({ "NOTE_SOUND" }), (std::vector<std::string> { "NOTE_SOUND|W,0,1,1,0,,64,256" }));
}

TEST_F (EndToEnd, AClickBesideTheRegionWidensItThroughSibeliusAnswer)
{
    const auto window = openTheEditorAtTheCorner (hostsim::partialRegionScoreText);
    ASSERT_TRUE (window.has_value()) << "the editor's window did not open";

    const auto click = [area = *window] (int x, int y)
    {
        return xdotool ({ "mousemove", "--sync", juce::String (area.x + x - 2), juce::String (area.y + y) })
               && xdotool ({ "mousemove", "--sync", juce::String (area.x + x), juce::String (area.y + y), "click", "1" });
    };

    // Bars of 512 ticks are 80 px: the region (bars 2 and 3) is x 180 to 340 of the window,
    // the score ends at x 420. Right of the region: one more bar at its end.
    saveScreenshotOf ("partial-region");
    ASSERT_TRUE (click (380, 150));
    ASSERT_TRUE (eventually ([&] { return ! handledLinesOf ({ "EXPAND_REGION" }).empty(); }, 5s)) << "no EXPAND_REGION line reached Sibelius";
    EXPECT_EQ (handledLinesOf ({ "EXPAND_REGION" }), (std::vector<std::string> { "EXPAND_REGION|1|4|2-4" }));

    // Sibelius answers with bars 2 to 4: the strip after the region is gone, the one before
    // it stays and now widens the region to bars 1 to 4.
    ASSERT_TRUE (programReceives (2));
    std::this_thread::sleep_for (300ms);
    saveScreenshotOf ("region-widened");
    ASSERT_TRUE (click (381, 150));
    ASSERT_TRUE (click (140, 150));
    ASSERT_TRUE (eventually ([&] { return handledLinesOf ({ "EXPAND_REGION" }).size() == 2; }, 5s));
    std::this_thread::sleep_for (300ms);
    EXPECT_EQ (handledLinesOf ({ "EXPAND_REGION" }), (std::vector<std::string> { "EXPAND_REGION|1|4|2-4", "EXPAND_REGION|1|1|1-4" }));
}

TEST_F (EndToEnd, DrawingAndErasingInTheVolLaneReachSibeliusAsCurveEdits)
{
    const auto window = openTheEditorAtTheCorner();
    ASSERT_TRUE (window.has_value()) << "the editor's window did not open";
    ASSERT_EQ (window->width, 600);
    ASSERT_EQ (window->height, 400);

    const auto mouse = [area = *window] (int x, int y, const char* action, const char* button)
    { return xdotool ({ "mousemove", juce::String (area.x + x), juce::String (area.y + y), action, button }); };
    const auto moveTo = [area = *window] (int x, int y)
    { return xdotool ({ "mousemove", "--sync", juce::String (area.x + x), juce::String (area.y + y) }); };

    // The automation tabs start at x 70 of the top band, 45 pixels apart: "VOL" is the third.
    ASSERT_TRUE (mouse (180, 15, "click", "1"));

    // The lanes start at (100, 100) in the window; the flute's row is y 100 to 225 and its
    // automation lane its lower 62 pixels. At 0.15625 pixels per tick, tick 96 of bar 1 is
    // x 115, ticks 32 and 160 are x 105 and 125.
    const auto laneTop = 100 + 63;
    ASSERT_TRUE (mouse (115, laneTop, "mousedown", "1"));
    ASSERT_TRUE (mouse (115, laneTop, "mouseup", "1"));
    ASSERT_TRUE (eventually ([&] { return handledLinesOf ({ "EDIT_CURVE", "ERASE_CURVE" }).size() == 1; }, 5s)) << "no EDIT_CURVE line reached Sibelius";
    // The host answers with a REFRESH of its score; the erasing starts once it is read.
    ASSERT_TRUE (programReceives (2)) << "the drawn node comes back as a REFRESH of the host's score";
    std::this_thread::sleep_for (300ms);

    ASSERT_TRUE (moveTo (105, laneTop + 40));
    ASSERT_TRUE (mouse (105, laneTop + 40, "mousedown", "3"));
    ASSERT_TRUE (moveTo (115, laneTop + 40));
    ASSERT_TRUE (moveTo (125, laneTop + 40));
    saveScreenshotOf ("vol-lane-erasing");
    ASSERT_TRUE (mouse (125, laneTop + 40, "mouseup", "3"));

    ASSERT_TRUE (eventually ([&] { return handledLinesOf ({ "EDIT_CURVE", "ERASE_CURVE" }).size() == 2; }, 5s)) << "no ERASE_CURVE line reached Sibelius";
    std::this_thread::sleep_for (300ms);
    EXPECT_EQ (handledLinesOf ({ "EDIT_CURVE", "ERASE_CURVE" }), (std::vector<std::string> { "EDIT_CURVE|7;0;;1,64,127,1;1,64,127,1;;1:64,127,1",
                                                         "ERASE_CURVE|7;0;1,64,127:0:1,64,127:0" }));
    EXPECT_TRUE (programReceives (3)) << "each edit comes back as a REFRESH of the host's score";
}

TEST_F (EndToEnd, RulerClicksSetThePlayLineAndRenameAHitPointInSibelius)
{
    const auto window = openTheEditorAtTheCorner();
    ASSERT_TRUE (window.has_value()) << "the editor's window did not open";

    // The ruler starts at (100, 60) in the window, 0.15625 pixels a tick; its lower half
    // (from y 20) places the play line, the hit-point labels sit at y 28 to 40.
    const auto rulerX = window->x + 100;
    const auto rulerY = window->y + 60;
    const auto handled = [this] (const std::string& text)
    {
        return eventually ([&]
                           {
                               for (const auto& line : mailbox().getHandledLines())
                                   if (line.text == text)
                                       return true;
                               return false;
                           },
                           5s);
    };

    // Tick 704 of bar 1 lies in its third beat, which starts at tick 512.
    tsl::test::click ({ rulerX + 110, rulerY + 30 });
    EXPECT_TRUE (handled ("SET_PLAY_LINE_POS|1,512")) << readText (mailboxFile ("guestOutbox.txt"));

    // The sample score's hit point 1, "Chorus", at bar 3 (x 320): its form opens below it.
    tsl::test::click ({ rulerX + 360, rulerY + 34 });
    const auto form = tsl::test::waitForWindowOfSize (200, 100, 5s);
    ASSERT_TRUE (form.has_value()) << "the hit point form did not open";
    EXPECT_EQ (*form, tsl::test::ScreenPoint (rulerX + 320, rulerY + 28 + 20));
    std::this_thread::sleep_for (300ms);
    saveScreenshotOf ("ruler-hit-point-form");

    tsl::test::click ({ form->x + 100, form->y + 50 });
    ASSERT_TRUE (xdotool ({ "key", "ctrl+a" }));
    ASSERT_TRUE (xdotool ({ "type", "--delay", "50", "Verse" }));
    ASSERT_TRUE (xdotool ({ "key", "Return" }));
    EXPECT_TRUE (handled ("EDIT_HIT_POINT|1;Verse;")) << readText (mailboxFile ("guestOutbox.txt"));

    // The host plug-in renames the score's hit point and sends its list back.
    ASSERT_TRUE (eventually ([&] { return simulator->getHostPlugins().getEditorHitPointLabels() == std::vector<std::string> { "Verse" }; }, 5s));
    EXPECT_TRUE (programReceives (2)) << "the TEMPO_REFRESH answer";
    EXPECT_TRUE (eventually ([] { return tsl::test::countWindowsOfSize (200, 100) == 0; }, 5s))
        << "the new list replaces the labels, and the open form goes with them";
    std::this_thread::sleep_for (300ms);
    saveScreenshotOf ("ruler-after-rename");
}

TEST_F (EndToEnd, DrawingAndErasingInTheTempoLaneReachSibeliusAsTempoCurveEdits)
{
    const auto window = openTheEditorAtTheCorner();
    ASSERT_TRUE (window.has_value()) << "the editor's window did not open";
    ASSERT_EQ (window->width, 600);
    ASSERT_EQ (window->height, 400);

    const auto mouse = [area = *window] (int x, int y, const char* action, const char* button)
    { return xdotool ({ "mousemove", juce::String (area.x + x), juce::String (area.y + y), action, button }); };
    const auto moveTo = [area = *window] (int x, int y)
    { return xdotool ({ "mousemove", "--sync", juce::String (area.x + x), juce::String (area.y + y) }); };
    const auto handledTempoLines = [this]
    { return handledLinesOf ({ "SET_PLAY_LINE_POS", "EDIT_TEMPO_CURVE", "ERASE_TEMPO_CURVE" }); };

    // Tick 704 of bar 1 on the ruler's lower half (from (100, 60) in the window) puts the play
    // line at bar 1, position 512; Sibelius keeps it in its play state.
    ASSERT_TRUE (mouse (210, 90, "click", "1"));
    ASSERT_TRUE (eventually ([&]
                             { return handledTempoLines().size() == 1; },
                             5s))
        << "no SET_PLAY_LINE_POS line reached Sibelius";

    // The "Tempo" tab left of the ruler's lower half opens the tray below the ruler: its lane
    // spans (100, 100) to (600, 300) of the window, 0 to 200 bpm from bottom to top.
    ASSERT_TRUE (mouse (50, 90, "click", "1"));
    std::this_thread::sleep_for (300ms);

    // Tick 1120 (bar 2, position 96) is x 275; y 55 in the lane is 145 bpm. Chomp mode with
    // 64-tick steps: the point goes to position 64, the old 120 bpm comes back at 128.
    ASSERT_TRUE (moveTo (275, 155));
    ASSERT_TRUE (mouse (275, 155, "click", "1"));
    ASSERT_TRUE (eventually ([&]
                             { return handledTempoLines().size() == 2; },
                             5s))
        << "no EDIT_TEMPO_CURVE line reached Sibelius";
    saveScreenshotOf ("tempo-lane-drawn");

    // After the half-second re-read of the play state, a right drag over bar 2 from position
    // 0 (x 260) to 192 (x 290) erases both points.
    std::this_thread::sleep_for (700ms);
    ASSERT_TRUE (moveTo (260, 200));
    ASSERT_TRUE (mouse (260, 200, "mousedown", "3"));
    ASSERT_TRUE (moveTo (275, 200));
    ASSERT_TRUE (moveTo (290, 200));
    saveScreenshotOf ("tempo-lane-erasing");
    ASSERT_TRUE (mouse (290, 200, "mouseup", "3"));

    ASSERT_TRUE (eventually ([&]
                             { return handledTempoLines().size() == 3; },
                             5s))
        << "no ERASE_TEMPO_CURVE line reached Sibelius";
    EXPECT_EQ (handledTempoLines(), (std::vector<std::string> { "SET_PLAY_LINE_POS|1,512",
                                                                "EDIT_TEMPO_CURVE|1,512;;1,0,120.00;2,64,145.00,J;2,128,120.00,J;;2:64,145.00,J|128,120.00,J",
                                                                "ERASE_TEMPO_CURVE|1,512;1,0,120,;E;2,128,120,J;I" }));
    EXPECT_EQ (readText (mailboxFile ("playState.txt")).upToFirstOccurrenceOf ("\r", false, false), "F;1,512;4/4;1000");
}

TEST_F (EndToEnd, TheTempoHelmetsSnapAndChompShapeTheTempoPointsSibeliusGets)
{
    const auto window = openTheEditorAtTheCorner();
    ASSERT_TRUE (window.has_value()) << "the editor's window did not open";

    const auto mouse = [area = *window] (int x, int y, const char* action, const char* button)
    { return xdotool ({ "mousemove", juce::String (area.x + x), juce::String (area.y + y), action, button }); };
    const auto moveTo = [area = *window] (int x, int y)
    { return xdotool ({ "mousemove", "--sync", juce::String (area.x + x), juce::String (area.y + y) }); };
    const auto tempoEdits = [this]
    { return handledLinesOf ({ "EDIT_TEMPO_CURVE" }); };

    // The "Tempo" tab opens the tray below the ruler; the play line goes to bar 1, position 512.
    ASSERT_TRUE (mouse (50, 90, "click", "1"));
    std::this_thread::sleep_for (300ms);
    ASSERT_TRUE (mouse (210, 90, "click", "1"));
    ASSERT_TRUE (eventually ([&]
                             { return handledLinesOf ({ "SET_PLAY_LINE_POS" }).size() == 1; },
                             5s))
        << "no SET_PLAY_LINE_POS line reached Sibelius";
    std::this_thread::sleep_for (700ms);

    // The snap combo lies at (10, 116) of the window; its list opens below it, "1/8" fifth.
    ASSERT_TRUE (moveTo (30, 126));
    ASSERT_TRUE (mouse (30, 126, "click", "1"));
    std::this_thread::sleep_for (300ms);
    ASSERT_TRUE (moveTo (30, 226));
    ASSERT_TRUE (mouse (30, 226, "click", "1"));
    std::this_thread::sleep_for (300ms);

    // Bar 2, position 96, 145 bpm, in 128-tick steps with chomp: the point goes to position 0.
    ASSERT_TRUE (moveTo (275, 155));
    ASSERT_TRUE (mouse (275, 155, "click", "1"));
    ASSERT_TRUE (eventually ([&]
                             { return tempoEdits().size() == 1; },
                             5s))
        << "no EDIT_TEMPO_CURVE line reached Sibelius";
    saveScreenshotOf ("tempo-helmet-snap-eighths");
    std::this_thread::sleep_for (700ms);

    // Chomp off (the button at (10, 151)): the same click goes to the nearest step, 128.
    ASSERT_TRUE (moveTo (30, 166));
    ASSERT_TRUE (mouse (30, 166, "click", "1"));
    std::this_thread::sleep_for (300ms);
    ASSERT_TRUE (moveTo (275, 155));
    ASSERT_TRUE (mouse (275, 155, "click", "1"));
    ASSERT_TRUE (eventually ([&]
                             { return tempoEdits().size() == 2; },
                             5s))
        << "no second EDIT_TEMPO_CURVE line reached Sibelius";
    saveScreenshotOf ("tempo-helmet-chomp-off");

    EXPECT_EQ (tempoEdits(), (std::vector<std::string> {
                                 "EDIT_TEMPO_CURVE|1,512;;1,0,120.00;2,0,145.00,J;2,128,120.00,J;;2:0,145.00,J|128,120.00,J",
                                 "EDIT_TEMPO_CURVE|1,512;;2,0,145.00;2,128,145.00,J;2,128,145.00,J;;2:128,145.00,J" }));
}

TEST_F (EndToEnd, ThePlayButtonStartsAndStopsSibelius)
{
    const auto window = openTheEditorAtTheCorner();
    ASSERT_TRUE (window.has_value()) << "the editor's window did not open";

    // The top bar starts at (100, 30) in the window: the play button at x 242 to 282 in it,
    // from y 2 to 28.
    const tsl::test::ScreenPoint playButton { window->x + 100 + 262, window->y + 30 + 15 };
    const auto handledLines = [this] { return handledLinesOf ({ "PLAY", "STOP" }); };

    tsl::test::click (playButton);
    ASSERT_TRUE (eventually ([&]
                             { return simulator->getMailbox().isPlaying(); },
                             5s))
        << readText (mailboxFile ("guestOutbox.txt"));
    EXPECT_EQ (handledLines(), std::vector<std::string> ({ "PLAY|" }));
    EXPECT_TRUE (readText (mailboxFile ("playState.txt")).startsWith ("T;")) << readText (mailboxFile ("playState.txt"));

    // The time display (x 396 of the top bar; the 600-pixel window shows its first hundred
    // pixels) counts on while Sibelius plays.
    const juce::Rectangle<int> timeDisplay (window->x + 100 + 396, window->y + 30 + 2, 104, 26);
    // A busy machine may take a while between two updates: the display is watched for up to
    // five seconds.
    const auto timeBefore = tsl::test::captureScreenArea (timeDisplay);
    ASSERT_TRUE (timeBefore.isValid());
    const auto timeDisplayChanged = [&]
    {
        const auto timeLater = tsl::test::captureScreenArea (timeDisplay);
        for (auto y = 0; y < timeBefore.getHeight(); ++y)
            for (auto x = 0; x < timeBefore.getWidth(); ++x)
                if (timeLater.isValid() && timeBefore.getPixelAt (x, y) != timeLater.getPixelAt (x, y))
                    return true;
        return false;
    };
    EXPECT_TRUE (eventually (timeDisplayChanged, 5s)) << "the time display stood still while Sibelius played";
    saveScreenshotOf ("top-bar-playing");

    tsl::test::click (playButton);
    EXPECT_TRUE (eventually ([&]
                             { return ! simulator->getMailbox().isPlaying(); },
                             5s))
        << "the second click did not stop Sibelius";
    EXPECT_EQ (handledLines(), std::vector<std::string> ({ "PLAY|", "STOP|" }));
    EXPECT_TRUE (eventually ([&]
                             { return readText (mailboxFile ("playState.txt")).startsWith ("F;"); },
                             3s));
}

TEST_F (EndToEnd, KilledMidBatchRestartsWithoutRepeatingOrLosingLines)
{
    // Killed early in a long batch: however fast the program's writes are, it is still
    // busy with the batch when the kill lands.
    constexpr int lineCount = 1500;
    constexpr int killAfterWrites = 20;

    leaveGuestLinesOfAnEarlierRun ({ "G1:STAFF_MUTE|0,M", "G2:STAFF_SOLO|1;T;0,1", "G3:UNDO|" });
    ASSERT_TRUE (mailboxFile ("hostCommState.txt").replaceWithText ("lastReceived=G1\r\n"));
    startSibelius (sibeliusConnectHostVersion);

    // Host lines whose delivery changes nothing, so that only the mailbox tells what the
    // program did: host message names the editor ignores and a product nobody registered.
    std::vector<std::pair<std::string, std::string>> lines;
    for (int i = 1; i <= lineCount; ++i)
        lines.emplace_back (i % 2 == 0 ? "PROBE" : "XYZ.PROBE", std::to_string (i));
    ASSERT_EQ (mailbox().appendHostLines (lines), lineCount);
    const auto hostOutbox = readText (mailboxFile ("hostOutbox.txt"));

    // The program records its progress in "guestCommState.txt" once per accepted line and
    // once at the end of the batch.
    tsl::test::FileReplacementWatch progressWrites (program.getTempFolder(), "guestCommState.txt");
    ASSERT_TRUE (progressWrites.isWatching());

    std::atomic<bool> killed { false };
    progressWrites.whenCountReaches (killAfterWrites, [&] { killed = mailbox().signalProgram (0, SIGKILL); });
    ASSERT_TRUE (mailbox().startProgram().has_value());
    ASSERT_TRUE (progressWrites.waitForCount (killAfterWrites, 20s));
    ASSERT_EQ (mailbox().waitForProgram (0, 10s), 128 + SIGKILL);
    ASSERT_TRUE (killed);

    const auto receivedAtKill = programLastReceived();
    ASSERT_GE (receivedAtKill, killAfterWrites) << "progress written but not kept";
    ASSERT_LT (receivedAtKill, lineCount) << "the batch ended before the kill: nothing was tested";
    EXPECT_EQ (readText (mailboxFile ("guestCommState.txt")), "currentMessageId=G3\r\nlastReceived=H" + juce::String (receivedAtKill));
    EXPECT_TRUE (mailboxFile ("tessarel.sock").exists()) << "the killed program left no socket: the restart tests nothing";

    // Started again: the stale socket is replaced and the program takes the rest of the
    // lines, each once.
    const auto writesBeforeRestart = progressWrites.waitUntilQuiet (200ms, 2s);
    ASSERT_TRUE (mailbox().startProgram().has_value());
    ASSERT_TRUE (programReceives (lineCount, 30s));
    const auto restartWrites = progressWrites.waitUntilQuiet (300ms, 5s) - writesBeforeRestart;
    EXPECT_EQ (restartWrites, (lineCount - receivedAtKill) + 1)
        << "lines delivered again after the restart: the progress writes do not match H" << receivedAtKill + 1
        << " to H" << lineCount;
    ASSERT_TRUE (mailbox().isProgramRunning (1)) << "the restarted program handed over to the dead one";

    EXPECT_EQ (readText (mailboxFile ("hostOutbox.txt")), hostOutbox);
    EXPECT_EQ (readText (mailboxFile ("guestOutbox.txt")), "G2:STAFF_SOLO|1;T;0,1\r\nG3:UNDO|\r\n")
        << "only the line the host handled goes";
    EXPECT_EQ (readText (mailboxFile ("guestCommState.txt")), "currentMessageId=G3\r\nlastReceived=H" + juce::String (lineCount));

    // A later start reaches the restarted program through its new socket.
    ASSERT_EQ (simulator->invokeTool ("STW"), lineCount + 1);
    EXPECT_EQ (mailbox().waitForProgram (2, 10s), 0);
    ASSERT_TRUE (programReceives (lineCount + 1));
    EXPECT_TRUE (tsl::test::saveScreenshot ("KilledAndRestarted"));

    quitSibeliusAndExpectTheProgramToEnd (1);
}

//==============================================================================
// The editor under a window manager (openbox), as users run it: the window manager, not the
// toolkit, decides what is above what.
namespace
{
class EditorUnderAWindowManager : public EndToEnd
{
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        if (IsSkipped())
            return;
        if (! tsl::test::OpenboxSession::canStart())
            GTEST_SKIP() << "openbox is not installed, or another window manager runs";
        // Windows come and go under the window manager while the test reads their state.
        tsl::test::ignoreXErrors();
        openbox = std::make_unique<tsl::test::OpenboxSession>();
        ASSERT_TRUE (openbox->waitUntilRunning()) << "openbox never announced itself";
    }

    void TearDown() override
    {
        EndToEnd::TearDown();
        openbox.reset();
    }

    // The X id of the first shown top-level window whose name matches (waits up to ten
    // seconds for one).
    static std::optional<unsigned long> findWindowId (const juce::String& namePattern)
    {
        std::optional<unsigned long> found;
        eventually ([&]
                    {
                        const auto firstLine = tsl::test::runCommand ({ "xdotool", "search", "--onlyvisible", "--name", namePattern })
                                                   .upToFirstOccurrenceOf ("\n", false, false)
                                                   .trim();
                        if (firstLine.containsOnly ("0123456789") && firstLine.isNotEmpty())
                            found = static_cast<unsigned long> (firstLine.getLargeIntValue());
                        return found.has_value(); },
                    10s);
        return found;
    }

    // Where a window's own area lies on the screen (inside the window manager's frame).
    static juce::Rectangle<int> windowArea (unsigned long id)
    {
        const auto output = tsl::test::runCommand ({ "xwininfo", "-id", juce::String (id) });
        const auto value = [&output] (const char* label)
        { return output.fromFirstOccurrenceOf (juce::String (label) + ":", false, false).upToFirstOccurrenceOf ("\n", false, false).trim().getIntValue(); };
        return { value ("Absolute upper-left X"), value ("Absolute upper-left Y"), value ("Width"), value ("Height") };
    }

    static bool isAbove (unsigned long id)
    {
        return tsl::test::getWindowManagerState (reinterpret_cast<void*> (static_cast<std::uintptr_t> (id)))
            .contains ("_NET_WM_STATE_ABOVE");
    }

    static juce::Image screenArea (juce::Rectangle<int> area)
    {
        return tsl::test::captureScreen().getClippedImage (area).createCopy();
    }

    std::unique_ptr<tsl::test::OpenboxSession> openbox;
};
} // namespace

TEST_F (EditorUnderAWindowManager, ThePreferencesShowWholeOverTheEditorWhichGoesBackAboveWhenTheyClose)
{
    const auto window = openTheEditorAtTheCorner();
    ASSERT_TRUE (window.has_value()) << "the editor's window did not open";
    // The toolkit makes a new native window when the editor's always-on-top flag changes: it
    // is looked up again each time.
    const auto editorId = []
    { return findWindowId ("^TSL$").value_or (0); };
    const auto editorIsAbove = [&]
    { return isAbove (editorId()); };
    ASSERT_TRUE (eventually (editorIsAbove, 5s)) << "the editor starts above other windows";

    // "CFG" sits at the right end of the editor's bottom band.
    tsl::test::click ({ window->x + window->width - 20, window->y + window->height - 15 });
    const auto preferencesId = findWindowId (" - Preferences$");
    ASSERT_TRUE (preferencesId.has_value()) << "the preferences did not open";
    EXPECT_TRUE (eventually ([&]
                             { return ! editorIsAbove(); },
                             5s))
        << "the editor stays above the preferences";
    const auto preferences = windowArea (*preferencesId);
    ASSERT_EQ (preferences.getWidth(), products::ConfigWin::windowWidth);

    // The editor dragged over the preferences' left half, and the pointer through it on its
    // way to the preferences, as a user would.
    ASSERT_TRUE (xdotool ({ "windowmove", juce::String (editorId()), juce::String (preferences.getX() - 300),
                            juce::String (preferences.getY() + 60) }));
    ASSERT_TRUE (xdotool ({ "mousemove", "--sync", juce::String (preferences.getX() - 100), juce::String (preferences.getY() + 200) }));
    ASSERT_TRUE (xdotool ({ "mousemove", "--sync", juce::String (preferences.getX() + 150), juce::String (preferences.getY() + 200) }));
    ASSERT_TRUE (xdotool ({ "mousemove", "--sync", juce::String (preferences.getRight() - 50), juce::String (preferences.getY() + 200) }));
    std::this_thread::sleep_for (700ms);
    EXPECT_FALSE (editorIsAbove()) << "the pointer in the editor put it above the preferences again";

    const auto overTheEditor = screenArea (preferences);
    tsl::test::saveScreenshotImage (tsl::test::captureScreen(), "preferences-over-editor-openbox");

    // The same area with the editor out of the way: the preferences were shown whole when
    // nothing changes.
    ASSERT_TRUE (xdotool ({ "windowmove", juce::String (editorId()), "0", "0" }));
    std::this_thread::sleep_for (700ms);
    const auto alone = screenArea (preferences);
    ASSERT_TRUE (overTheEditor.isValid() && alone.isValid());
    auto differing = 0;
    for (auto y = 0; y < alone.getHeight(); ++y)
        for (auto x = 0; x < alone.getWidth(); ++x)
            if (alone.getPixelAt (x, y) != overTheEditor.getPixelAt (x, y))
                ++differing;
    EXPECT_LT (differing, alone.getWidth() * alone.getHeight() / 100) << "the editor hid part of the preferences";

    // Cancel closes them; the window manager has the editor above again.
    const auto buttonsTop = products::AutomationPrefsPanel::numRows * products::AutomationPrefsPanel::rowPitch + 130;
    tsl::test::click ({ preferences.getX() + 390, preferences.getY() + buttonsTop + 15 });
    EXPECT_TRUE (eventually (editorIsAbove, 5s)) << "the editor did not go back above";
    tsl::test::saveScreenshotImage (tsl::test::captureScreen(), "preferences-closed-openbox");
}

TEST_F (EditorUnderAWindowManager, ABarTypedIntoATrackNameNeverReachesSibelius)
{
    const auto window = openTheEditorAtTheCorner();
    ASSERT_TRUE (window.has_value()) << "the editor's window did not open";

    // The cello's row is the second (y 225 to 350 in the window); its name label heads the
    // row's header and opens the track's properties, the name ready for typing.
    tsl::test::click ({ window->x + 50, window->y + 225 + 14 });
    std::this_thread::sleep_for (500ms);
    ASSERT_TRUE (xdotool ({ "key", "ctrl+a", "BackSpace" }));
    ASSERT_TRUE (xdotool ({ "type", "--delay", "50", "Bass|x:y" }));
    saveScreenshotOf ("track-name-typed-openbox");
    ASSERT_TRUE (xdotool ({ "key", "Return" }));

    const auto sent = [this]
    { return handledLinesOf ({ "TSL.GM_SetTrackProps" }); };
    ASSERT_TRUE (eventually ([&]
                             { return ! sent().empty(); },
                             5s))
        << "no track properties reached Sibelius\n"
        << readText (mailboxFile ("guestOutbox.txt"));
    std::this_thread::sleep_for (300ms);
    EXPECT_EQ (sent(), std::vector<std::string> ({ "TSL.GM_SetTrackProps|staffIndex:1|name:Bassx:y|shortName:Vc." }));
}
