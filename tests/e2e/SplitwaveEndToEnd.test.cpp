// Splitwave in the real program: Sibelius (the host simulator) starts the tool with the
// stem list stored in the score, renders a stem as WAV and reports it; the program
// rewrites it as AIFF, as the saved options ask, and shows the folder on the desktop.

#include "EndToEndSupport.h"

#include "hostsim/StemExport.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

using namespace std::chrono_literals;
using tsl::test::countWindowsOfSize;
using tsl::test::eventually;
using tsl::test::waitForWindowOfSize;

namespace
{
// Takes display coordinates, so callers add the panel's position to an offset inside it. The
// pauses let the program notice the pointer before the press, and the press before the next step.
void clickAt (juce::Point<int> where)
{
    tsl::test::runCommand (juce::StringArray { "xdotool", "mousemove", juce::String (where.x), juce::String (where.y) });
    std::this_thread::sleep_for (200ms);
    tsl::test::runCommand (juce::StringArray { "xdotool", "click", "1" });
    std::this_thread::sleep_for (300ms);
}

// Counts sample frames, not single samples of each channel. A file that no registered format can
// read gives -1, which cannot equal an expected length.
juce::int64 countFrames (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader { formats.createReaderFor (file) };
    return reader != nullptr ? reader->lengthInSamples : -1;
}

class SplitwaveEndToEnd : public tsl::test::EndToEndTest
{
protected:
    SplitwaveEndToEnd()
        : EndToEndTest (XTools::xwininfoOnly)
    {
    }
};
} // namespace

// The stem list and the AIFF option are both in place before the tool starts, so this run needs no
// click: the export statuses alone must set off the rewriting and the opening of the folder.
TEST_F (SplitwaveEndToEnd, AnExportedStemIsRewrittenAsAiffAndItsFolderShown)
{
    // A recording xdg-open, found first on the program's PATH.
    const auto fakeBin = program.getRoot().getChildFile ("fake-bin");
    const auto openerLog = program.getRoot().getChildFile ("xdg-open.log");
    ASSERT_TRUE (fakeBin.createDirectory());
    const auto opener = fakeBin.getChildFile ("xdg-open");
    // Each argument is appended on a line of its own, so a second start of the opener would show
    // as an extra line. The file is written with plain "\n" and no byte order mark, because either
    // would spoil the "#!" line.
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + openerLog.getFullPathName() + "'\n", false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));
    // Set before anything is started, since a process takes its environment at launch.
    tsl::test::ScopedPathPrefix path (fakeBin);

    const auto stems = program.getRoot().getChildFile ("Stems");
    ASSERT_TRUE (stems.createDirectory());
    const auto options = program.getTempFolder().getChildFile ("Splitwave/Splitwave.xml");
    ASSERT_TRUE (options.getParentDirectory().createDirectory());
    ASSERT_TRUE (options.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<SPW_STATE audioFormat=\"Aiff\"/>\r\n"));

    startSimulator();
    ASSERT_NO_FATAL_FAILURE (writeProgramSettings());

    const auto storedState = R"(<?xml version="1.0" encoding="UTF-8"?> <SCORE_STATE><STEM_LIST stemIdAutoIncr="2"><STEM id="2" name="Vln"/></STEM_LIST></SCORE_STATE>)";
    // The text after the tool's code is the export folder, a "|" and the stored state. The stem's
    // id 2 is the one the export statuses below refer to.
    ASSERT_GT (simulator->invokeTool ("SPW", stems.getFullPathName().toStdString() + "|" + storedState), 0);

    const auto connectRequests = [this]
    {
        auto count = 0;
        // The conditional binds more loosely than &&, so a call adds 1 only when all three
        // comparisons hold.
        for (const auto& call : simulator->getServer().getCalls())
            count += call.pluginName == "TSE" && call.methodName == "connectRequest" && call.argsJson == "null" ? 1 : 0;
        return count;
    };
    ASSERT_TRUE (eventually ([&]
                             { return connectRequests() == 1; },
                             15s))
        << "no connect request reached Sibelius";
    ASSERT_TRUE (eventually ([]
                             { return countWindowsOfSize (610, 286) > 0; },
                             10s))
        << "no 610 x 286 panel on the display";
    std::this_thread::sleep_for (300ms);
    EXPECT_TRUE (tsl::test::saveScreenshot ("SplitwavePanel"));

    // Sibelius renders the stem and reports it.
    const auto wav = stems.getChildFile ("Vln.wav");
    const auto aiff = stems.getChildFile ("Vln.aiff");
    // The WAV is complete before a status names it, so the program never meets a missing or
    // half-written file.
    ASSERT_TRUE (hostsim::writeStemWav (wav.getFullPathName().toStdString(), 44100, 16, 2, 44100));
    ASSERT_GT (simulator->sendStemExportStatus (2, "Processing", wav.getFullPathName().toStdString()), 0);
    ASSERT_GT (simulator->sendStemExportStatus (2, "Exported", wav.getFullPathName().toStdString()), 0);

    // An AIFF beside a WAV that still stands does not end the wait: the rewriting must also remove
    // its source.
    ASSERT_TRUE (eventually ([&]
                             { return aiff.existsAsFile() && ! wav.exists(); },
                             15s))
        << "Vln.aiff " << (aiff.exists() ? "exists" : "missing") << ", Vln.wav " << (wav.exists() ? "still there" : "gone");
    EXPECT_EQ (countFrames (aiff), 44100);
    ASSERT_TRUE (eventually ([&]
                             { return openerLog.existsAsFile(); },
                             10s))
        << "xdg-open was not started";
    // The shell creates the log when it opens the redirection, before printf writes to it, so the
    // file can exist while still empty.
    std::this_thread::sleep_for (300ms);
    // The trailing line end is trimmed, leaving exactly one line if the folder was opened once and
    // with no other argument.
    EXPECT_EQ (juce::StringArray::fromLines (openerLog.loadFileAsString().trimEnd()),
               juce::StringArray { stems.getFullPathName() });
}

// Here the stem list starts empty and every choice is made by mouse, so each click depends on the
// state left by the one before.
TEST_F (SplitwaveEndToEnd, ClicksAddAStemChooseAiffAndExportIt)
{
    // The fixture asks for xwininfo only, so this test checks for xdotool itself, before it sets
    // anything up.
    if (! tsl::test::hasXdotool())
        GTEST_SKIP() << "needs xdotool";

    const auto fakeBin = program.getRoot().getChildFile ("fake-bin");
    ASSERT_TRUE (fakeBin.createDirectory());
    const auto opener = fakeBin.getChildFile ("xdg-open");
    // This opener does nothing, so no folder window can cover the panel while it is clicked or its
    // pixels are read.
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nexit 0\n", false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));
    tsl::test::ScopedPathPrefix path (fakeBin);

    const auto stems = program.getRoot().getChildFile ("Stems");
    ASSERT_TRUE (stems.createDirectory());

    startSimulator();
    // The reply has to be ready before "Add" is clicked. Its name joins two staves with "|"; the
    // export request below must carry it as "Vln-I_Vln-II", with ". " turned into "-" and "|" into
    // "_".
    simulator->getServer().setReply ("TSL_Splitwave", "addStemFromSelection", { R"({"stemId":1,"name":"Vln. I|Vln. II","staffCount":2})" });
    ASSERT_NO_FATAL_FAILURE (writeProgramSettings());

    // Nothing follows the "|", so there is no stored stem and the first one added gets id 1.
    ASSERT_GT (simulator->invokeTool ("SPW", stems.getFullPathName().toStdString() + "|"), 0);
    const auto panel = waitForWindowOfSize (610, 286);
    ASSERT_TRUE (panel.has_value()) << "no panel";
    std::this_thread::sleep_for (800ms);

    // Gives the arguments of the matching calls in the order the server lists them, so the size is
    // the number of calls so far.
    const auto callsOf = [this] (const std::string& method)
    {
        std::vector<std::string> found;
        for (const auto& call : simulator->getServer().getCalls())
            if (call.pluginName == "TSL_Splitwave" && call.methodName == method)
                found.push_back (call.argsJson);
        return found;
    };

    clickAt (*panel + juce::Point<int> { 50, 186 }); // "Add"
    ASSERT_TRUE (eventually ([&]
                             { return callsOf ("addStemFromSelection").size() == 1; },
                             10s));
    EXPECT_EQ (callsOf ("addStemFromSelection")[0], R"({"newStemId":1})");

    clickAt (*panel + juce::Point<int> { 560, 256 }); // "Options >"
    std::this_thread::sleep_for (700ms);              // the drawer slides out
    // At x = 680 this point lies 70 pixels beyond the 610-pixel panel, so the click lands on the
    // drawer only once it has slid out.
    clickAt (*panel + juce::Point<int> { 680, 155 }); // the file-format drop-down
    clickAt (*panel + juce::Point<int> { 680, 215 }); // its third item, "AIFF"
    clickAt (*panel + juce::Point<int> { 490, 186 }); // the export button

    ASSERT_TRUE (eventually ([&]
                             { return callsOf ("exportStems").size() == 1; },
                             10s))
        << "no export request";
    // The comparison is of text, so key order and spacing count. JSON::toString adds the quotes
    // and escapes around the folder, which is why the literal before it ends at the colon.
    EXPECT_EQ (callsOf ("exportStems")[0],
               R"({"exportFolder":)" + juce::JSON::toString (stems.getFullPathName()).toStdString()
                   + R"(,"stemList":[{"id":1,"name":"Vln-I_Vln-II"}],"sampleRate":"Default","bitDepth":"Default","bitRate":"Default","audioFormat":"Aiff"})");

    const auto wav = stems.getChildFile ("Vln-I_Vln-II.wav");
    const auto aiff = stems.getChildFile ("Vln-I_Vln-II.aiff");
    // The test writes no WAV and sends no status itself in this case; both have to follow from the
    // export request.
    ASSERT_TRUE (eventually ([&]
                             { return aiff.existsAsFile() && ! wav.exists(); },
                             15s))
        << "the WAV was not rewritten";
    EXPECT_EQ (countFrames (aiff), 44100);

    // The row's light (at 340, 118 in the panel) is green.
    std::this_thread::sleep_for (500ms);
    ASSERT_TRUE (tsl::test::saveScreenshot ("SplitwaveExported"));
    const auto shot = juce::ImageFileFormat::loadFrom (juce::File (TSL_E2E_SCREENSHOT_DIR).getChildFile ("SplitwaveExported.png"));
    ASSERT_TRUE (shot.isValid());
    // The screenshot is read in display coordinates, so the panel's position is added. The limits
    // leave room for shades of green, while a yellow light fails on red and a dark one on green.
    const auto light = shot.getPixelAt (panel->x + 340, panel->y + 118);
    EXPECT_GT (light.getGreen(), 150) << light.toDisplayString (true);
    EXPECT_LT (light.getRed(), 100) << light.toDisplayString (true);
}
