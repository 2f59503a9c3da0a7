// The editor's host plug-in "TSL" run in the ManuScript interpreter beside "TSE", against
// the sample score as a fake Sibelius score: the score texts it sends load into the same
// model as the simulator's hand-written text, and the guest lines it handles change the
// score so that the next refresh shows the edit.

#include "comm/HostScoreLoader.h"
#include "hostsim/SampleScore.h"
#include "hostsim/manuscript/FakeSibelius.h"
#include "hostsim/manuscript/Interpreter.h"
#include "model/Identifiers.h"
#include "model/TrackStyles.h"
#include "support/PluginLint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using manuscript::Value;

namespace
{
std::string readFile (const std::filesystem::path& file)
{
    std::ifstream in (file, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), {} };
}

std::string pluginText (const std::string& name) { return readFile (std::filesystem::path (TSL_PLUGIN_TEXTS_DIR) / (name + ".plg")); }

struct HostLine
{
    std::string target;
    std::string payload;
};

// The score's model as XML after loading a host score text in a mode.
std::string modelXml (const std::string& text, int mode = HostScoreLoader::fullLoad, const std::string& before = {})
{
    juce::ValueTree styles (ids::TRACKSTYLES);
    trackStyles::getDefaultStyle (styles);
    model::Score score { juce::ValueTree (ids::SCORE) };
    model::Transport transport;
    for (const auto& [loadText, loadMode] : { std::make_pair (before, static_cast<int> (HostScoreLoader::fullLoad)), std::make_pair (text, mode) })
    {
        if (loadText.empty())
            continue;
        StructuredTextReader reader { juce::String (loadText) };
        HostScoreLoader loader (reader, score);
        if (! loader.load (loadMode, transport, styles))
            return "not loaded: " + loader.getLastError().toStdString();
    }
    return score.getTree().toXmlString().toStdString();
}

// TSE and TSL loaded from the root of a Tessarel tree of their own, the sample score active.
class EditorHostPlugin : public ::testing::Test
{
protected:
    EditorHostPlugin()
    {
        std::filesystem::remove_all (root);
        std::filesystem::create_directories (mailbox);
        sibelius->activeScore = score;
        sibelius->launcher = [] (const std::string&)
        { return true; };
        interpreter.setSibelius (sibelius);
        interpreter.load ("TSE", pluginText ("TSE"), (root / "TSE.plg").string());
        interpreter.load ("TSL", pluginText ("TSL"), (root / "TSL.plg").string());
    }

    ~EditorHostPlugin() override { std::filesystem::remove_all (root); }

    // The host lines written since the last call.
    std::vector<HostLine> newHostLines()
    {
        std::vector<HostLine> lines;
        std::istringstream in (readFile (mailbox / "hostOutbox.txt"));
        std::string line;
        for (std::size_t n = 0; std::getline (in, line); ++n)
        {
            if (n < linesSeen)
                continue;
            if (! line.empty() && line.back() == '\r')
                line.pop_back();
            const auto colon = line.find (':');
            const auto bar = line.find ('|');
            lines.push_back ({ line.substr (colon + 1, bar - colon - 1), line.substr (bar + 1) });
        }
        linesSeen += lines.size();
        return lines;
    }

    // The score text of the user's Run.
    std::string runText()
    {
        interpreter.call ("TSL", "Run");
        const auto lines = newHostLines();
        EXPECT_EQ (lines.size(), 1u);
        return lines.empty() ? std::string() : lines.back().payload;
    }

    // The guest lines, handled by TSE's run as Tessarel wakes it.
    void handle (const std::vector<std::string>& guestLines)
    {
        std::string text;
        for (const auto& line : guestLines)
            text += "G" + std::to_string (++guestId) + ":" + line + "\r\n";
        std::ofstream (mailbox / "guestOutbox.txt", std::ios::binary | std::ios::app) << text;
        interpreter.call ("TSE", "Run");
    }

    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("tsl-host-" + std::to_string (::getpid()));
    const std::filesystem::path mailbox = root / "bin" / "temp";
    std::shared_ptr<manuscript::FakeScore> score = manuscript::makeSampleScore();
    std::shared_ptr<manuscript::FakeSibelius> sibelius = std::make_shared<manuscript::FakeSibelius>();
    manuscript::Interpreter interpreter;
    std::size_t linesSeen = 0;
    int guestId = 0;
};
} // namespace

TEST_F (EditorHostPlugin, PassesThePluginLintAndAddsItsMenuEntry)
{
    EXPECT_EQ (tsl::test::lintHostPlugin (pluginText ("TSL")).joinIntoString ("\n"), "");
    interpreter.call ("TSL", "Initialize");
    ASSERT_EQ (interpreter.getMenuEntries().size(), 1u);
    EXPECT_EQ (interpreter.getMenuEntries()[0].name, "Tessarel 2025.12.31");
    EXPECT_EQ (interpreter.getMenuEntries()[0].method, "Run");
}

TEST_F (EditorHostPlugin, RunSendsTheSampleScoreAsTheSimulatorWritesIt)
{
    const auto text = runText();
    EXPECT_EQ (text, hostsim::sampleScoreText);
    EXPECT_EQ (modelXml (text), modelXml (hostsim::sampleScoreText));
    ASSERT_EQ (sibelius->launched.size(), 1u);
    EXPECT_EQ (sibelius->launched[0], (root / "bin" / "Tessarel").string());
}

TEST_F (EditorHostPlugin, RunOnAPassageSendsItsBarsAndTheCurveNodesAroundIt)
{
    const struct
    {
        const char* name;
        int firstBar;
        int lastBar;
        std::string region;
        std::string fluteWings;
    } cases[] = {
        { "bars 2 to 3: the node of bar 1 is the left wing", 2, 3, "{2,3}", "[{1,256,1,768,60,,,,,J}]" },
        { "bar 1: no node beyond it", 1, 1, "{1,1}", "[]" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        score->selectPassage (1, 2, c.firstBar, c.lastBar);
        const auto text = runText();
        EXPECT_NE (text.find ("},[{1,3,0,4000,'Chorus'}],"), std::string::npos) << text;
        EXPECT_NE (text.find ("B[{1,1,4/4,1024},{2,2,,1024},{3,3,,1024},{4,4,,1024}]," + c.region + ",T{"), std::string::npos) << text;
        EXPECT_NE (text.find ("\"instrument.wind.flute\",F,N," + c.fluteWings + ",[{" + std::to_string (c.firstBar) + ",["), std::string::npos) << text;
        const auto xml = modelXml (text);
        for (int bar = 1; bar <= 4; ++bar)
        {
            const auto held = xml.find ("NOTE barId=\"" + std::to_string (bar) + "\"") != std::string::npos;
            EXPECT_EQ (held, bar >= c.firstBar && bar <= c.lastBar) << "bar " << bar;
        }
    }
}

TEST_F (EditorHostPlugin, QuotesAndLineBreaksNeverBreakTheScoreText)
{
    score->staves[0]->fullName = "Flute \"solo\"\r\nI";
    score->hitPoints->items[0]->label = "Chorus 'big'\nend";
    score->fileName = "C:\\Scores\\My \"best\" Score.SIB";
    const auto text = runText();
    EXPECT_EQ (text.rfind ("{\"default\",\"My best Score.SIB\",", 0), 0u) << text;
    EXPECT_NE (text.find ("'Chorus big end'"), std::string::npos) << text;
    EXPECT_NE (text.find ("{0,\"Flute solo  I\",\"Fl.\""), std::string::npos) << text;
    EXPECT_EQ (modelXml (text).rfind ("not loaded", 0), std::string::npos);
}
