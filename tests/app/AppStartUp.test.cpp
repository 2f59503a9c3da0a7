#include "app/App.h"
#include "platform/WindowSystem.h"
#include "support/HostWindowStandIn.h"
#include "support/ProgramUnderTest.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

using namespace std::chrono_literals;
using tsl::test::eventually;

namespace
{
const juce::File builtProgram { TSL_PROGRAM_EXECUTABLE };

const char* const pluginFiles[] = {
    "TSL.plg", "TSL_StickwiseTool.plg", "TSL_Bowchart.plg", "TSL_Loopsmith.plg", "TSL_TavrinBar.plg",
    "TSL_OskerBar.plg", "TSL_Reelcast.plg", "TSL_Cedarwind.plg", "TSL_VennickTool.plg", "TSL_Splitwave.plg",
    "TSL_Pagewright.plg", "TSL_Pedalmap.plg", "TSL_Keyshift.plg", "TSL_Strideline.plg", "TSL_Ovrelle.plg",
};

std::optional<platform::TopLevelWindow> findVisibleWindow (const juce::String& title)
{
    for (const auto& window : platform::getWindowSystem().getTopLevelWindows())
        if (window.visible && window.title == title)
            return window;
    return std::nullopt;
}

void expectAllPluginFiles (const tsl::test::ProgramUnderTest& program)
{
    for (const auto* name : pluginFiles)
        EXPECT_TRUE (program.getRoot().getChildFile (name).existsAsFile()) << name;
}

class AppStartUp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! tsl::test::hasDisplay())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }

    tsl::test::ProgramUnderTest program { builtProgram };
};
} // namespace

TEST_F (AppStartUp, WithoutSibeliusShowsTheWelcomeWritesThePluginsAndSavesNothing)
{
    ASSERT_TRUE (program.start());

    std::optional<platform::TopLevelWindow> box;
    ASSERT_TRUE (eventually ([&] { return (box = findVisibleWindow ("Quorvane - Tessarel")).has_value(); }, 10s))
        << "no welcome box";
    expectAllPluginFiles (program);
    EXPECT_TRUE (program.isRunning()) << "the program waits for the welcome to be read";

    // OK (the Return key) ends the program. The box may still be settling when it is first
    // listed, so the key is offered a few times.
    auto ended = false;
    for (auto attempt = 0; attempt < 5 && ! ended; ++attempt)
    {
        platform::getWindowSystem().bringToFront (box->handle);
        platform::getWindowSystem().pressAndReleaseKey (0x0D);
        ended = program.waitForExit (2s);
    }
    ASSERT_TRUE (ended) << "the welcome box did not take OK";
    EXPECT_EQ (program.getExitCode(), 0u);

    EXPECT_FALSE (program.getTempFolder().getChildFile ("AppState.xml").exists());
    EXPECT_FALSE (program.getRoot().getChildFile ("App/temp/uiState").exists());
}

TEST_F (AppStartUp, FromTheInstallerWritesThePluginsAndEndsWithoutABox)
{
    for (const auto* argument : { "--FROM-INSTALLER", "x--from-installerx" })
    {
        SCOPED_TRACE (argument);
        ASSERT_TRUE (program.start ({ argument }));
        ASSERT_TRUE (program.waitForExit (10s));
        EXPECT_EQ (program.getExitCode(), 0u);
        expectAllPluginFiles (program);
        EXPECT_FALSE (findVisibleWindow ("Quorvane - Tessarel").has_value());
        EXPECT_FALSE (program.getTempFolder().getChildFile ("AppState.xml").exists());
    }
}

TEST_F (AppStartUp, RunsWhileSibeliusIsOpenAndEndsWhenItCloses)
{
    tsl::test::HostWindowStandIn sibelius ("Song - Sibelius");
    ASSERT_TRUE (sibelius.isShown());

    ASSERT_TRUE (program.start());
    std::this_thread::sleep_for (1500ms);
    ASSERT_TRUE (program.isRunning());
    EXPECT_FALSE (program.getRoot().getChildFile ("TSL.plg").exists()) << "plug-in files only on the welcome path";

    // A second start hands over to the running program and ends at once; the running one
    // then reads what the host wrote meanwhile. (A busy machine may take longer than the
    // wait above to bring the program that far.)
    ASSERT_TRUE (eventually ([&] { return program.getTempFolder().getChildFile ("tessarel.sock").exists(); }, 15s));
    ASSERT_TRUE (program.getTempFolder().getChildFile ("hostOutbox.txt").replaceWithText ("H1:STW.USER_TRIGGER|\r\n"));
    const auto second = program.startAnother();
    ASSERT_NE (second, nullptr);
    ASSERT_TRUE (second->waitForProcessToFinish (5000));
    EXPECT_EQ (second->getExitCode(), 0u);
    EXPECT_TRUE (program.isRunning());
    EXPECT_TRUE (eventually ([&] { return program.getTempFolder().getChildFile ("guestCommState.txt").loadFileAsString().contains ("lastReceived=H1"); }, 5s))
        << program.getTempFolder().getChildFile ("guestCommState.txt").loadFileAsString();

    sibelius.close();
    const auto closedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE (program.waitForExit (5s));
    EXPECT_LT (std::chrono::steady_clock::now() - closedAt, 2500ms);

    const auto appState = program.getTempFolder().getChildFile ("AppState.xml");
    ASSERT_TRUE (appState.existsAsFile());
    struct stat info {};
    ASSERT_EQ (::stat (appState.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0600u);
}

// When Tessarel cannot write its state where it runs, no instance can claim the mailbox: each
// start shows one box naming the folder and ends once it is read, and none reads the host's
// lines or opens the editor.
TEST_F (AppStartUp, WhereTheStateCannotBeWrittenOneBoxSaysSoAndNothingIsProcessed)
{
    tsl::test::HostWindowStandIn sibelius ("Song - Sibelius");
    ASSERT_TRUE (sibelius.isShown());

    // AppState.xml cannot be replaced: a folder has its name. The host has written a line.
    const auto temp = program.getTempFolder();
    ASSERT_TRUE (temp.getChildFile ("AppState.xml").createDirectory());
    ASSERT_TRUE (temp.getChildFile ("hostOutbox.txt").replaceWithText ("H1:USER_TRIGGER|{\"default\",\"s\",1,0,B[],{1,1},T{0,[]},[],S[]}\r\n"));

    ASSERT_TRUE (program.start());
    std::optional<platform::TopLevelWindow> box;
    ASSERT_TRUE (eventually ([&] { return (box = findVisibleWindow ("Quorvane - Tessarel")).has_value(); }, 10s))
        << "no box";

    // A second start does not hand over (there is no socket to hand over to): it says the
    // same and ends too.
    const auto second = program.startAnother();
    ASSERT_NE (second, nullptr);
    std::this_thread::sleep_for (2s);
    auto boxes = 0;
    for (const auto& window : platform::getWindowSystem().getTopLevelWindows())
        if (window.visible && window.title == "Quorvane - Tessarel")
            ++boxes;
    EXPECT_EQ (boxes, 2) << "one box for each start";
    EXPECT_FALSE (findVisibleWindow ("TSL").has_value()) << "no editor window";
    EXPECT_FALSE (temp.getChildFile ("guestCommState.txt").exists()) << "no host line was processed";
    EXPECT_FALSE (temp.getChildFile ("tessarel.sock").exists());

    for (const auto& window : platform::getWindowSystem().getTopLevelWindows())
        if (window.visible && window.title == "Quorvane - Tessarel")
        {
            platform::getWindowSystem().bringToFront (window.handle);
            platform::getWindowSystem().pressAndReleaseKey (0x0D);
        }

    EXPECT_TRUE (program.waitForExit (5s) || (platform::getWindowSystem().pressAndReleaseKey (0x0D), program.waitForExit (5s)));
    EXPECT_TRUE (second->waitForProcessToFinish (5000) || (platform::getWindowSystem().pressAndReleaseKey (0x0D), second->waitForProcessToFinish (5000)));
    EXPECT_FALSE (temp.getChildFile ("guestCommState.txt").exists());
}

TEST (CannotRunHere, TheBoxNamesTheFolder)
{
    EXPECT_EQ (app::cannotRunHereText (juce::File ("/opt/tools/Tessarel/bin/temp")),
               "Tessarel cannot write to the folder\n/opt/tools/Tessarel/bin/temp\n\nand cannot run there. "
               "Move Tessarel to a folder where you can write, or allow writing there.");
}

// Temporary files of a run that was killed while writing are gone once the program runs.
TEST_F (AppStartUp, LeftoverTemporaryFilesAreRemovedAtStart)
{
    tsl::test::HostWindowStandIn sibelius ("Song - Sibelius");
    ASSERT_TRUE (sibelius.isShown());

    const juce::File leftovers[] = {
        program.getTempFolder().getChildFile (".AppState_temp3fa2b1c0.xml"),
        program.getTempFolder().getChildFile ("Tessarel/.tsl-state_temp42.xml"),
        program.getRoot().getChildFile ("Preferences/.general_temp7b2c.txt"),
        program.getRoot().getChildFile ("App/temp/.uiState_tempffffffff.txt"),
    };
    const auto kept = program.getRoot().getChildFile ("Preferences/general.txt");
    for (const auto& file : leftovers)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("x"));
        ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (5)));
    }
    ASSERT_TRUE (kept.replaceWithText ("[general]\r\n"));

    ASSERT_TRUE (program.start());
    for (const auto& file : leftovers)
        EXPECT_TRUE (eventually ([&] { return ! file.exists(); }, 5s)) << file.getFullPathName();
    EXPECT_TRUE (kept.existsAsFile());

    // The leftovers go before the program looks for Sibelius; closed at once, Sibelius would
    // be gone when it looks, and the program would take the welcome path and wait there.
    std::this_thread::sleep_for (1500ms);
    ASSERT_TRUE (program.isRunning());

    sibelius.close();
    EXPECT_TRUE (program.waitForExit (5s));
}

// The start-up measurement: with the host's request for the editor waiting, the program
// prints when the editor window was first painted (steady clock, microseconds) and ends.
TEST_F (AppStartUp, ReportFirstPaintPrintsWhenTheEditorWindowWasFirstPaintedAndEnds)
{
    tsl::test::HostWindowStandIn sibelius ("Song - Sibelius");
    ASSERT_TRUE (sibelius.isShown());
    ASSERT_TRUE (program.getTempFolder().createDirectory());
    ASSERT_TRUE (program.getTempFolder().getChildFile ("hostOutbox.txt").replaceWithText ("H1:USER_TRIGGER|{\"default\",\"s\",1,0,B[],{1,1},T{0,[]},[],S[]}\r\n"));

    const auto microsecondsNow = []
    { return std::chrono::duration_cast<std::chrono::microseconds> (std::chrono::steady_clock::now().time_since_epoch()).count(); };

    const auto startedAt = microsecondsNow();
    juce::ChildProcess process;
    ASSERT_TRUE (process.start ({ program.getProgramFolder().getChildFile ("Tessarel").getFullPathName(), app::reportFirstPaintOption },
                                juce::ChildProcess::wantStdOut));
    const auto output = process.readAllProcessOutput();
    const auto endedAt = microsecondsNow();

    EXPECT_EQ (process.getExitCode(), 0u);
    const auto line = output.fromFirstOccurrenceOf ("first paint at ", false, false).upToFirstOccurrenceOf (" us", false, false);
    ASSERT_TRUE (line.isNotEmpty() && line.containsOnly ("0123456789")) << output;
    EXPECT_GT (line.getLargeIntValue(), startedAt);
    EXPECT_LT (line.getLargeIntValue(), endedAt);
}
