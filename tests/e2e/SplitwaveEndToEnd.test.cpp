// Splitwave in the real program: Sibelius (the host simulator) starts the tool with the
// stem list stored in the score, renders a stem as WAV and reports it; the program
// rewrites it as AIFF, as the saved options ask, and shows the folder on the desktop.

#include "EndToEndSupport.h"

#include "hostsim/SibeliusSimulator.h"
#include "hostsim/StemExport.h"
#include "support/HostWindowStandIn.h"
#include "support/ProgramUnderTest.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

using namespace std::chrono_literals;
using tsl::test::eventually;

namespace
{
const juce::File builtProgram { TSL_PROGRAM_EXECUTABLE };

juce::String runCommand (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (! process.start (command))
        return {};
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (5000);
    return output;
}

bool hasTopLevelWindowOfSize (int width, int height)
{
    const auto size = juce::String (width) + "x" + juce::String (height) + "+";
    return runCommand (juce::StringArray { "xwininfo", "-root", "-children" }).contains (size);
}

juce::int64 countFrames (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader { formats.createReaderFor (file) };
    return reader != nullptr ? reader->lengthInSamples : -1;
}

// Puts a folder in front of PATH for the programs started while it lives.
class ScopedPathPrefix
{
public:
    explicit ScopedPathPrefix (const juce::File& folder)
    {
        if (const auto* path = std::getenv ("PATH"))
            previous = path;
        ::setenv ("PATH", (folder.getFullPathName() + ":" + previous).toRawUTF8(), 1);
    }

    ~ScopedPathPrefix() { ::setenv ("PATH", previous.toRawUTF8(), 1); }

private:
    juce::String previous;
};

class SplitwaveEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! tsl::test::hasDisplay())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        if (! juce::File ("/usr/bin/xwininfo").existsAsFile())
            GTEST_SKIP() << "needs xwininfo";
    }

    void TearDown() override { simulator.reset(); }

    tsl::test::ProgramUnderTest program { builtProgram };
    std::unique_ptr<hostsim::SibeliusSimulator> simulator;
};
} // namespace

TEST_F (SplitwaveEndToEnd, AnExportedStemIsRewrittenAsAiffAndItsFolderShown)
{
    // A recording xdg-open, found first on the program's PATH.
    const auto fakeBin = program.getRoot().getChildFile ("fake-bin");
    const auto openerLog = program.getRoot().getChildFile ("xdg-open.log");
    ASSERT_TRUE (fakeBin.createDirectory());
    const auto opener = fakeBin.getChildFile ("xdg-open");
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + openerLog.getFullPathName() + "'\n", false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));
    ScopedPathPrefix path (fakeBin);

    const auto stems = program.getRoot().getChildFile ("Stems");
    ASSERT_TRUE (stems.createDirectory());
    const auto options = program.getTempFolder().getChildFile ("Splitwave/Splitwave.xml");
    ASSERT_TRUE (options.getParentDirectory().createDirectory());
    ASSERT_TRUE (options.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<SPW_STATE audioFormat=\"Aiff\"/>\r\n"));

    hostsim::SimulatorOptions simulatorOptions;
    simulatorOptions.program = program.getProgramFolder().getChildFile ("Tessarel").getFullPathName().toStdString();
    simulatorOptions.hostVersion = 20240300;
    simulatorOptions.port = 0;
    simulator = std::make_unique<hostsim::SibeliusSimulator> (simulatorOptions);

    const auto settings = program.getRoot().getChildFile ("Preferences/general.txt");
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());
    ASSERT_TRUE (settings.replaceWithText ("[COMM]\r\nwebSocketPort=" + juce::String (simulator->getPort())
                                           + "\r\n\r\n[general]\r\npluginKey=F5\r\n"));

    const auto storedState = R"(<?xml version="1.0" encoding="UTF-8"?> <SCORE_STATE><STEM_LIST stemIdAutoIncr="2"><STEM id="2" name="Vln"/></STEM_LIST></SCORE_STATE>)";
    ASSERT_GT (simulator->invokeTool ("SPW", stems.getFullPathName().toStdString() + "|" + storedState), 0);

    const auto connectRequests = [this]
    {
        auto count = 0;
        for (const auto& call : simulator->getServer().getCalls())
            count += call.pluginName == "TSE" && call.methodName == "connectRequest" && call.argsJson == "null" ? 1 : 0;
        return count;
    };
    ASSERT_TRUE (eventually ([&]
                             { return connectRequests() == 1; },
                             15s))
        << "no connect request reached Sibelius";
    ASSERT_TRUE (eventually ([]
                             { return hasTopLevelWindowOfSize (610, 286); },
                             10s))
        << "no 610 x 286 panel on the display";
    std::this_thread::sleep_for (300ms);
    EXPECT_TRUE (tsl::test::saveScreenshot ("SplitwavePanel"));

    // Sibelius renders the stem and reports it.
    const auto wav = stems.getChildFile ("Vln.wav");
    const auto aiff = stems.getChildFile ("Vln.aiff");
    ASSERT_TRUE (hostsim::writeStemWav (wav.getFullPathName().toStdString(), 44100, 16, 2, 44100));
    ASSERT_GT (simulator->sendStemExportStatus (2, "Processing", wav.getFullPathName().toStdString()), 0);
    ASSERT_GT (simulator->sendStemExportStatus (2, "Exported", wav.getFullPathName().toStdString()), 0);

    ASSERT_TRUE (eventually ([&]
                             { return aiff.existsAsFile() && ! wav.exists(); },
                             15s))
        << "Vln.aiff " << (aiff.exists() ? "exists" : "missing") << ", Vln.wav " << (wav.exists() ? "still there" : "gone");
    EXPECT_EQ (countFrames (aiff), 44100);
    ASSERT_TRUE (eventually ([&]
                             { return openerLog.existsAsFile(); },
                             10s))
        << "xdg-open was not started";
    std::this_thread::sleep_for (300ms);
    EXPECT_EQ (juce::StringArray::fromLines (openerLog.loadFileAsString().trimEnd()),
               juce::StringArray { stems.getFullPathName() });
}
