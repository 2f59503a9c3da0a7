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
// The whole file as raw bytes, so the "\r\n" line ends stay visible to the caller. A file that
// does not exist reads as an empty text, which lets newHostLines() run before anything has been
// written to the outbox.
std::string readFile (const std::filesystem::path& file)
{
    std::ifstream in (file, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), {} };
}

std::string pluginText (const std::string& name) { return readFile (std::filesystem::path (TSL_PLUGIN_TEXTS_DIR) / (name + ".plg")); }

// One line of the host outbox split at its first ':' and first '|': "H1:REFRESH|x" gives target
// "REFRESH" and payload "x". The message id before the colon is not kept.
struct HostLine
{
    std::string target;
    std::string payload;
};

using Load = std::pair<std::string, int>;

// The score's model as XML after loading host score texts, each in its mode.
std::string modelXml (const std::vector<Load>& loads)
{
    // All loads go into one score, so a refresh or region update lands on what the earlier texts
    // left there, as it does in an editor that stays open. The order of the loads therefore
    // matters.
    juce::ValueTree styles (ids::TRACKSTYLES);
    trackStyles::getDefaultStyle (styles);
    model::Score score { juce::ValueTree (ids::SCORE) };
    model::Transport transport;
    for (const auto& [text, mode] : loads)
    {
        // Each text gets a reader and a loader of its own, while the score, transport and styles
        // carry over. A failed load returns a text starting with "not loaded" instead of throwing;
        // callers test for that prefix with rfind (..., 0).
        StructuredTextReader reader { juce::String (text) };
        HostScoreLoader loader (reader, score);
        if (! loader.load (mode, transport, styles))
            return "not loaded: " + loader.getLastError().toStdString();
    }
    return score.getTree().toXmlString().toStdString();
}

std::string modelXml (const std::string& text) { return modelXml ({ { text, HostScoreLoader::fullLoad } }); }

// TSE and TSL loaded from the root of a Tessarel tree of their own, the sample score active.
class EditorHostPlugin : public ::testing::Test
{
protected:
    // The members below are already initialised when this body runs. Leftovers of an earlier
    // process with the same id are removed first, and the mailbox folder is created because
    // opening a file for writing does not create its folders.
    EditorHostPlugin()
    {
        std::filesystem::remove_all (root);
        std::filesystem::create_directories (mailbox);
        sibelius->activeScore = score;
        // Stands in for starting a program: it reports success and starts nothing. The tests read
        // the requested paths from sibelius->launched.
        sibelius->launcher = [] (const std::string&)
        { return true; };
        interpreter.setSibelius (sibelius);
        // The third argument places the plug-in file at the root of the temporary tree, which is
        // how the paths the tests look at, <root>/bin/temp and <root>/bin/Tessarel, come to lie in
        // that tree.
        interpreter.load ("TSE", pluginText ("TSE"), (root / "TSE.plg").string());
        interpreter.load ("TSL", pluginText ("TSL"), (root / "TSL.plg").string());
    }

    ~EditorHostPlugin() override { std::filesystem::remove_all (root); }

    // The host lines written since the last call.
    std::vector<HostLine> newHostLines()
    {
        // Reads the outbox from its start each time and skips the lines already returned. This
        // relies on the file only growing: with one line seen and three in the file, n = 0 is
        // skipped, two lines are returned and linesSeen becomes 3.
        std::vector<HostLine> lines;
        std::istringstream in (readFile (mailbox / "hostOutbox.txt"));
        std::string line;
        for (std::size_t n = 0; std::getline (in, line); ++n)
        {
            if (n < linesSeen)
                continue;
            // std::getline removes only the '\n'; the '\r' of the "\r\n" ending would otherwise
            // stay at the end of the payload and break the exact comparisons.
            if (! line.empty() && line.back() == '\r')
                line.pop_back();
            // The first colon and the first bar are the separators; later ones belong to the
            // payload. For "H1:REFRESH|x" they are at 2 and 10, so the target is the 7 characters
            // from index 3 and the payload starts at 11.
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
        // Run must add exactly one line, so a test has to collect earlier answers with
        // newHostLines() first, or they are counted here too. The check is an EXPECT because a
        // fatal assertion cannot be used in a function that returns a value; hence the guard
        // before back().
        interpreter.call ("TSL", "Run");
        const auto lines = newHostLines();
        EXPECT_EQ (lines.size(), 1u);
        return lines.empty() ? std::string() : lines.back().payload;
    }

    // The guest lines, handled by TSE's run as Tessarel wakes it.
    void handle (const std::vector<std::string>& guestLines)
    {
        // The ids go on counting over all calls of one test (G1, G2, ...). TSE remembers the last
        // id it has handled and passes over lines up to it, so restarting the count would make new
        // lines look old.
        std::string text;
        for (const auto& line : guestLines)
            text += "G" + std::to_string (++guestId) + ":" + line + "\r\n";
        // Appends, so lines of earlier calls stay in the file. The unnamed stream is closed at the
        // end of this statement, which puts the text on disk before TSE reads it in the next one.
        std::ofstream (mailbox / "guestOutbox.txt", std::ios::binary | std::ios::app) << text;
        interpreter.call ("TSE", "Run");
    }

    // The process id keeps test processes that run side by side out of each other's folders. Must
    // be declared before mailbox, which is built from it.
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("tsl-host-" + std::to_string (::getpid()));
    const std::filesystem::path mailbox = root / "bin" / "temp";
    // Tests that put another score here must also assign it to sibelius->activeScore; the plug-in
    // sees only that one, and the constructor's assignment does not follow a later change.
    std::shared_ptr<manuscript::FakeScore> score = manuscript::makeSampleScore();
    std::shared_ptr<manuscript::FakeSibelius> sibelius = std::make_shared<manuscript::FakeSibelius>();
    manuscript::Interpreter interpreter;
    std::size_t linesSeen = 0;
    int guestId = 0;
};
} // namespace

TEST_F (EditorHostPlugin, PassesThePluginLintAndAddsItsMenuEntry)
{
    // The lint findings are joined into one text and compared with "", so a failure prints the
    // findings themselves and not just their number.
    EXPECT_EQ (tsl::test::lintHostPlugin (pluginText ("TSL")).joinIntoString ("\n"), "");
    interpreter.call ("TSL", "Initialize");
    ASSERT_EQ (interpreter.getMenuEntries().size(), 1u);
    EXPECT_EQ (interpreter.getMenuEntries()[0].name, "Tessarel 2025.12.31");
    EXPECT_EQ (interpreter.getMenuEntries()[0].method, "Run");
}

TEST_F (EditorHostPlugin, RunSendsTheSampleScoreAsTheSimulatorWritesIt)
{
    const auto text = runText();
    // Compared character by character, so a change to the format has to be made in the plug-in
    // text and in the simulator's sample text together.
    EXPECT_EQ (text, hostsim::sampleScoreText);
    EXPECT_EQ (modelXml (text), modelXml (hostsim::sampleScoreText));
    ASSERT_EQ (sibelius->launched.size(), 1u);
    EXPECT_EQ (sibelius->launched[0], (root / "bin" / "Tessarel").string());
}

TEST_F (EditorHostPlugin, RunOnAPassageSendsItsBarsAndTheCurveNodesAroundIt)
{
    // The wings hold the nearest curve node on either side of the region, each with its distance
    // from the region's edge. The left node, bar 1 at 768, is 1024 - 768 = 256 ticks before bar 2.
    // For region {1,1} the right node, bar 4 at 256, is two bars and 256 ticks on: 2048 + 256 =
    // 2304.
    const struct
    {
        const char* name;
        int firstBar;
        int lastBar;
        std::string region;
        std::string fluteWings;
        bool withRampInBar4 = false;
    } cases[] = {
        { "bars 2 to 3: the node of bar 1 is the left wing", 2, 3, "{2,3}", "[{1,256,1,768,60,,,,,J}]" },
        { "bar 1: no node beyond it", 1, 1, "{1,1}", "[]" },
        { "bars 2 to 3 with a ramp in bar 4: both wings", 2, 3, "{2,3}", "[{1,256,1,768,60,256,4,256,90,R}]", true },
        { "bar 1 with a ramp in bar 4: the right wing three bars on", 1, 1, "{1,1}", "[{1,,,,,2304,4,256,90,R}]", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The ramp is written into the score itself, so each case starts from a new sample score;
        // otherwise the node of one case would show up in the wings of the next.
        score = manuscript::makeSampleScore();
        if (c.withRampInBar4)
            score->staves[0]->bars[3]->addText (256, "~-C1,90", "text.staff.technique");
        sibelius->activeScore = score;
        score->selectPassage (1, 2, c.firstBar, c.lastBar);
        const auto text = runText();
        // The hit points and the list of bars cover the whole score whatever is selected: the hit
        // point in bar 3 is sent even when the region is bar 1. Only the staves' contents are cut
        // down to the region.
        EXPECT_NE (text.find ("},[{1,3,0,4000,'Chorus'}],"), std::string::npos) << text;
        EXPECT_NE (text.find ("B[{1,1,4/4,1024},{2,2,,1024},{3,3,,1024},{4,4,,1024}]," + c.region + ",T{"), std::string::npos) << text;
        EXPECT_NE (text.find ("\"instrument.wind.flute\",F,N," + c.fluteWings + ",[{" + std::to_string (c.firstBar) + ",["), std::string::npos) << text;
        const auto xml = modelXml (text);
        // The sample has notes in all four bars, so the loaded model must hold notes for the bars
        // of the region and for no other bar.
        for (int bar = 1; bar <= 4; ++bar)
        {
            const auto held = xml.find ("NOTE barId=\"" + std::to_string (bar) + "\"") != std::string::npos;
            EXPECT_EQ (held, bar >= c.firstBar && bar <= c.lastBar) << "bar " << bar;
        }
    }
}

TEST_F (EditorHostPlugin, QuotesAndLineBreaksNeverBreakTheScoreText)
{
    // Names reach the text without their quotes, and each line break character becomes one space.
    // "\r\n" therefore leaves the two spaces in "Flute solo  I". A break that got through would
    // split the message, since a host message is one line of the outbox.
    score->staves[0]->fullName = "Flute \"solo\"\r\nI";
    score->hitPoints->items[0]->label = "Chorus 'big'\nend";
    // Only the part after the last backslash is expected in the text, again without the quotes:
    // "My best Score.SIB".
    score->fileName = "C:\\Scores\\My \"best\" Score.SIB";
    const auto text = runText();
    EXPECT_EQ (text.rfind ("{\"default\",\"My best Score.SIB\",", 0), 0u) << text;
    EXPECT_NE (text.find ("'Chorus big end'"), std::string::npos) << text;
    EXPECT_NE (text.find ("{0,\"Flute solo  I\",\"Fl.\""), std::string::npos) << text;
    EXPECT_EQ (modelXml (text).rfind ("not loaded", 0), std::string::npos);
}

namespace
{
// A phantom note of the flute: C4 from bar 2 to the middle of bar 2, written as MIDI messages.
void addFlutePhantom (manuscript::FakeScore& score)
{
    // The bars are indexed from 0, so bars[1] is bar 2. The text with velocity 0 ends the note
    // that the first one starts, giving the length 512 by which the guest lines address it
    // ("0,2,C,0,60,512").
    score.staves[0]->bars[1]->addText (0, "~N60,100", "text.staff.technique");
    score.staves[0]->bars[1]->addText (512, "~N60,0", "text.staff.technique");
}

// Keeps order and repeats, so comparing the result checks which answers came, how many and in what
// sequence.
std::vector<std::string> targetsOf (const std::vector<HostLine>& lines)
{
    std::vector<std::string> targets;
    for (const auto& line : lines)
        targets.push_back (line.target);
    return targets;
}
} // namespace

TEST_F (EditorHostPlugin, EveryEditReachesTheScoreAndTheNextScoreText)
{
    using Targets = std::vector<std::string>;
    const Targets refresh { "REFRESH" };
    // A tempo change also resends the hit points, because they keep their time and not their bar.
    // With 90 from bar 2 on, Chorus stays at 4000 ms: bar 1 at 120 takes 2000 ms, the other 2000
    // ms are three quarters of 667 ms, so it moves from bar 3 to bar 2 at 768.
    const Targets refreshWithHitPoints { "REFRESH", "TEMPO_REFRESH" };
    // Each case sends its guest lines together in one TSE run. Every text in shown must occur in
    // the score text of the next Run, and no text in gone may. A hit point's time follows from its
    // place: bar 3 at 700 is 4000 + 700 / 256 * 500, which is 5367 ms.
    const struct
    {
        const char* name;
        bool withPhantom;
        std::vector<std::string> guestLines;
        Targets sent;
        std::vector<std::string> shown;
        std::vector<std::string> gone;
    } cases[] = {
        { "velocity of the cello's chord", false, { "NOTE_VEL|1,1,W,1,0,,T,127;1,1,W,1,1,,T,127" }, refresh, { "{1,[{1,0,1024,[{48,127,,},{55,127,,}]}],[]}" }, { "{1,[{1,0,1024,[{48,,,}" } },
        { "velocity of a phantom note", true, { "NOTE_VEL|0,2,C,0,60,512,F,80" }, refresh, { "[{0,\"~N60,80\"},{512,\"~N60,0\"}]" }, { "~N60,100" } },
        { "playback offset and duration of a score note", false, { "NOTE_SOUND|W,0,2,2,0,,-20,300" }, refresh, { "{2,512,512,[{76,,300,-20}]}" }, {} },
        { "overrides taken back", false, { "NOTE_SOUND|W,0,2,2,0,,-20,300", "NOTE_SOUND|W,0,2,2,0,,F,F" }, Targets { "REFRESH", "REFRESH" }, { "{2,512,512,[{76,,,}]}" }, { "-20" } },
        { "a phantom note moved and made shorter", true, { "NOTE_SOUND|C,0,2,0,60,512,3,256,256" }, refresh, { "{2,[{1,0,512,[{77,,,}]},{2,512,512,[{76,,,}]}],[]}", "[{256,\"~N60,100\"},{512,\"~N60,0\"}]" }, {} },
        { "a note inserted", false, { "COMMAND_NOTE_INSERT|0,4,512,79,90,256" }, refresh, { "{4,[{1,0,1024,[{72,,,}]},{2,512,256,[{79,90,,}]}],[]}" }, {} },
        { "a score note erased", false, { "NOTE_ERASE|1,3,W,2,0," }, refresh, { "{3,[{1,0,512,[{55,,,}]}],[]}" }, { "{43,,,}" } },
        { "both notes of a chord erased at once", false, { "NOTE_ERASE|1,1,W,1,0,;1,1,W,1,1," }, refresh, { "\"instrument.strings.cello\",F,N,[],[{1,[],[]}" }, {} },
        { "a phantom note erased", true, { "NOTE_ERASE|0,2,C,0,60,512" }, refresh, { "{2,[{1,0,512,[{77,,,}]},{2,512,512,[{76,,,}]}],[]}" }, { "~N60" } },
        { "a volume node drawn", false, { "EDIT_CURVE|7;0;;1,64,127,1;1,64,127,1;;1:64,127,1" }, refresh, { "[{0,\"~C1,20\"},{64,\"~-C7,127\"},{768,\"~C1,60\"}]" }, {} },
        { "drawn, then erased", false, { "EDIT_CURVE|7;0;;1,64,127,1;1,64,127,1;;1:64,127,1", "ERASE_CURVE|7;0;1,64,127:0:1,64,127:0" }, Targets { "REFRESH", "REFRESH" }, { "[{0,\"~C1,20\"},{768,\"~C1,60\"}]" }, { "C7" } },
        { "nodes redrawn over a range", false, { "EDIT_CURVE|1;0;;1,0,30,0;2,0,90,0;;1:0,30,0|512,45,1#2:0,90,0" }, refresh, { "[{0,\"~C1,30\"},{512,\"~-C1,45\"}]},{2,[{1,0,512,[{77,,,}]},{2,512,512,[{76,,,}]}],[{0,\"~C1,90\"}]}" }, { "~C1,20", "~C1,60" } },
        { "modulation erased between kept nodes", false, { "EDIT_CURVE|1;0;;1,0,20,0;1,768,60,0;;1:0,20,0|256,40,0|768,60,0", "ERASE_CURVE|1;0;1,0,20:1:1,768,60:1" }, Targets { "REFRESH", "REFRESH" }, { "[{0,\"~C1,20\"},{768,\"~C1,60\"}]" }, { "~C1,40" } },
        { "modulation erased to its ends", false, { "ERASE_CURVE|1;0;1,0,20:0:1,768,60:0" }, refresh, { "{1,[{1,0,256,[{72,,,}]},{2,256,256,[{74,,,}]},{3,512,512,[{76,,,}]}],[]}" }, { "~C1" } },
        { "nothing erased", false, { "ERASE_CURVE|1;0;" }, {}, { "~C1,20", "~C1,60" }, {} },
        { "a tempo point drawn", false, { "EDIT_TEMPO_CURVE|1,0;;1,0,120.00;2,0,90.00,J;2,0,90.00,J;;2:0,90.00,J" }, refreshWithHitPoints, { "T{120,[N|1|0|120|J,N|2|0|90|J]}", "[{1,2,768,4000,'Chorus'}]" }, {} },
        { "a tempo point drawn, then erased", false, { "EDIT_TEMPO_CURVE|1,0;;1,0,120.00;2,0,97.50,J;2,0,97.50,J;;2:0,97.50,J", "ERASE_TEMPO_CURVE|1,0;1,0,120,;E;2,0,97.5,J;I" }, Targets { "REFRESH", "TEMPO_REFRESH", "REFRESH", "TEMPO_REFRESH" }, { "T{120,[N|1|0|120|J]}", "[{1,3,0,4000,'Chorus'}]" }, { "97.5" } },
        { "a hit point added", false, { "ADD_HIT_POINT|New hit point;3,700" }, Targets { "TEMPO_REFRESH", "RE_ADD_HIT_POINT" }, { "[{1,3,0,4000,'Chorus'},{2,3,700,5367,'New hit point'}]" }, {} },
        { "a hit point renamed", false, { "EDIT_HIT_POINT|1;Verse;" }, Targets { "TEMPO_REFRESH" }, { "[{1,3,0,4000,'Verse'}]" }, { "Chorus" } },
        { "a hit point moved", false, { "EDIT_HIT_POINT|1;Intro;2,512" }, Targets { "TEMPO_REFRESH" }, { "[{1,2,512,3000,'Intro'}]" }, {} },
        { "a hit point deleted", false, { "DELETE_HIT_POINT|1" }, Targets { "TEMPO_REFRESH" }, { "T{120,[N|1|0|120|J]},[],S[" }, {} },
        { "the flute muted", false, { "STAFF_MUTE|0,M" }, {}, { "\"instrument.wind.flute\",F,M," }, {} },
        { "the cello half muted", false, { "STAFF_MUTE|1,H" }, {}, { "\"instrument.strings.cello\",F,H," }, {} },
        { "the cello soloed", false, { "STAFF_SOLO|1;T;0,1" }, {}, { "\"instrument.strings.cello\",T,N," }, {} },
        { "the cello renamed", false, { "TSL.GM_SetTrackProps|staffIndex:1|name:Viola|shortName:Vla." }, {}, { "{1,\"Viola\",\"Vla.\",\"instrument.strings.cello\"" }, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        score = manuscript::makeSampleScore();
        if (c.withPhantom)
            addFlutePhantom (*score);
        sibelius->activeScore = score;
        // The text the editor opens with, kept as the base for the refreshes below. Calling Run
        // here also consumes its outbox line, so that the next newHostLines() returns the answers
        // to the guest lines alone.
        const auto before = runText();

        handle (c.guestLines);
        // Must be collected before the second Run, which expects its own line to be the only new
        // one.
        const auto sent = newHostLines();
        EXPECT_EQ (targetsOf (sent), c.sent);

        const auto after = runText();
        for (const auto& text : c.shown)
            EXPECT_NE (after.find (text), std::string::npos) << text << " is not in " << after;
        for (const auto& text : c.gone)
            EXPECT_EQ (after.find (text), std::string::npos) << text << " is still in " << after;

        // The texts sent load, in their modes, over the score the editor opened; the last
        // refresh shows the score as it is now.
        std::string lastRefresh;
        std::string lastHitPoints;
        for (const auto& line : sent)
        {
            if (line.target == "REFRESH")
            {
                lastRefresh = line.payload;
                // A case with two guest lines also sends a refresh for the state in between, which
                // differs from the final score. Such a refresh is only required to load.
                EXPECT_EQ (modelXml ({ { before, HostScoreLoader::fullLoad }, { line.payload, HostScoreLoader::refresh } }).rfind ("not loaded", 0), std::string::npos);
            }
            if (line.target == "TEMPO_REFRESH")
                lastHitPoints = line.payload;
        }
        if (! lastRefresh.empty())
        {
            // The last refresh has to equal the full text of the score. Loaded as a refresh over
            // the old model, it must also give the same model as a full load, so nothing of the
            // state before the edit may survive.
            EXPECT_EQ (lastRefresh, after);
            EXPECT_EQ (modelXml ({ { before, HostScoreLoader::fullLoad }, { lastRefresh, HostScoreLoader::refresh } }), modelXml (after));
        }
        if (! lastHitPoints.empty())
        {
            // A TEMPO_REFRESH payload is the bare hit point list, which stands in the full text
            // between the tempo section and ",S[". With the last hit point deleted the payload is
            // "[]", which is not empty and so is checked as well.
            EXPECT_NE (after.find ("}," + lastHitPoints + ",S["), std::string::npos) << lastHitPoints;
        }
        // Refused lines are recorded as traces, so an edit that was carried out must leave none.
        EXPECT_EQ (interpreter.getTraces(), std::vector<std::string>());
    }
}

TEST_F (EditorHostPlugin, TransportLinesPlayAndStopAndWhatManuScriptCannotDoIsRecorded)
{
    const std::string cannot = "TSL cannot do this in ManuScript: ";
    // Playback calls, answers and traces are listed separately because a line can be carried out
    // in part: PLAY_FROM starts playback and still records that the playback line could not be
    // placed.
    const struct
    {
        const char* line;
        std::vector<std::string> playback;
        std::vector<std::string> sent;
        std::vector<std::string> traces;
    } cases[] = {
        { "PLAY|", { "Play" }, {}, {} },
        { "STOP|", { "Stop" }, {}, {} },
        { "PLAY_FROM|4,512", { "Play" }, {}, { cannot + "placing the playback line at 4,512" } },
        { "SET_PLAY_LINE_POS|1,512", {}, {}, { cannot + "placing the playback line at 1,512" } },
        { "UNDO|", {}, {}, { cannot + "undo" } },
        { "REDO|", {}, {}, { cannot + "redo" } },
        { "RESTORE_MARK|3,0;2|512", {}, {}, { cannot + "restoring a muted tempo mark 3,0;2|512" } },
        { "TEST_PLUGIN_KEY|", {}, { "RE_TEST_PLUGIN_KEY" }, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        sibelius->playbackCalls.clear();
        // The traces pile up over the whole test, so only those added after this point are
        // compared with the case.
        const auto tracesBefore = interpreter.getTraces().size();
        handle ({ c.line });
        EXPECT_EQ (sibelius->playbackCalls, c.playback);
        EXPECT_EQ (targetsOf (newHostLines()), c.sent);
        EXPECT_EQ (std::vector<std::string> (interpreter.getTraces().begin() + static_cast<long> (tracesBefore), interpreter.getTraces().end()), c.traces);
    }
    // Eight cases sent one line each, so the last id is G8. Lines that could not be carried out
    // count as received too; they are not left waiting for another run.
    EXPECT_EQ (readFile (mailbox / "hostCommState.txt"), "lastReceived=G8");
}

TEST_F (EditorHostPlugin, ExpandRegionAnswersWithTheNewBarAndLaterRefreshesKeepTheWiderRegion)
{
    score->selectPassage (1, 2, 2, 3);
    const auto opened = runText();

    // The cases build on each other: the first widens bars 2 to 3 to the right, and the second
    // starts from the resulting 2 to 4 and widens it to the left. They cannot be reordered or run
    // alone.
    const struct
    {
        const char* line;
        std::string region;
        int newBar;
        int first;
        int last;
    } cases[] = {
        { "EXPAND_REGION|1|4|2-4", "{2,4}", 4, 2, 4 },
        { "EXPAND_REGION|1|1|1-4", "{1,4}", 1, 1, 4 },
    };
    std::vector<Load> loads { { opened, HostScoreLoader::fullLoad } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        handle ({ c.line });
        const auto sent = newHostLines();
        ASSERT_EQ (targetsOf (sent), std::vector<std::string> { "RE_EXPAND_REGION" });
        const auto& answer = sent[0].payload;
        EXPECT_NE (answer.find ("}]," + c.region + ",T{"), std::string::npos) << answer;
        // Every staff, the flute (track 0) too, gets the new bar and only that bar.
        const auto flute = answer.find ("\"instrument.wind.flute\"");
        const auto cello = answer.find ("\"instrument.strings.cello\"");
        // The end of the wing list followed directly by the new bar, such as "],[{4,[". It matches
        // only where the new bar is the first one listed for the track.
        const auto trackBars = "],[{" + std::to_string (c.newBar) + ",[";
        // The match has to lie before the cello's part, or the cello's own bars would satisfy the
        // search for the flute. If nothing is found, npos is larger than the cello's position and
        // the check fails as well.
        EXPECT_LT (answer.find (trackBars, flute), cello) << answer;
        EXPECT_NE (answer.find (trackBars, cello), std::string::npos) << answer;

        // Loaded as a region update over what the editor holds, the notes of bars
        // first..last are there once.
        loads.emplace_back (answer, HostScoreLoader::regionUpdate);
        // The model is rebuilt from the opening text and all answers so far, so the second case
        // also shows that two region updates in a row fit together.
        const auto xml = modelXml (loads);
        for (int bar = 1; bar <= 4; ++bar)
        {
            const auto held = xml.find ("NOTE barId=\"" + std::to_string (bar) + "\"") != std::string::npos;
            EXPECT_EQ (held, bar >= c.first && bar <= c.last) << "bar " << bar;
        }
        // A second copy of the note would make the searches from the front and from the back stop
        // at different places.
        EXPECT_EQ (xml.find ("pitch=\"53\""), xml.rfind ("pitch=\"53\"")) << "bar 2's cello note is held once";
    }

    // An ordinary edit after the expansions: its refresh must carry region {1,4}, not the selected
    // bars 2 to 3, so the widened region has to outlast the run that set it.
    handle ({ "NOTE_VEL|1,2,W,1,0,,T,100" });
    const auto sent = newHostLines();
    ASSERT_EQ (targetsOf (sent), std::vector<std::string> { "REFRESH" });
    EXPECT_NE (sent[0].payload.find ("}],{1,4},T{"), std::string::npos) << sent[0].payload;
    EXPECT_NE (sent[0].payload.find ("{2,[{1,0,1024,[{53,100,,}]}],[]}"), std::string::npos) << sent[0].payload;
}

TEST_F (EditorHostPlugin, MalformedOrUnknownGuestLinesChangeNothing)
{
    // The refused NOTE_ lines are still answered with a refresh of the unchanged score; the other
    // lines in the table get no answer.
    const std::vector<std::string> refresh { "REFRESH" };
    const struct
    {
        const char* line;
        std::vector<std::string> sent;
    } cases[] = {
        { "NOTE_VEL|x", refresh },
        { "NOTE_VEL|9,1,W,1,0,,T,127", refresh },
        { "NOTE_VEL|0,1,W,7,0,,T,127", refresh },
        { "NOTE_VEL|0,1,W,1,3,,T,127", refresh },
        { "NOTE_VEL|0,1,W,1,0,,T,loud", refresh },
        { "NOTE_VEL|0,1,C,0,60,256,F,80", refresh },
        { "NOTE_SOUND|W,0,1,1,0,,x", refresh },
        { "NOTE_SOUND|C,0,1,0,60,256,9,0,256", refresh },
        { "NOTE_ERASE|0,1,W,1,5,", refresh },
        { "NOTE_ERASE|0,-1,W,1,0,", refresh },
        { "COMMAND_NOTE_INSERT|0,9,0,60,80,256", {} },
        { "COMMAND_NOTE_INSERT|0,1,0,60,80", {} },
        { "EDIT_CURVE|7;5;;1,0,1,0;1,0,1,0;;1:0,1,0", {} },
        { "EDIT_CURVE|7;0;;a,b;c,d;;1:0,1,0", {} },
        { "ERASE_CURVE|1;0;1,0,20:0", {} },
        { "ERASE_CURVE|1", {} },
        { "EDIT_TEMPO_CURVE|1,0", {} },
        { "ERASE_TEMPO_CURVE|1,0;x;E;y;E", {} },
        { "ADD_HIT_POINT|Late;9,0", {} },
        { "ADD_HIT_POINT|no position", {} },
        { "EDIT_HIT_POINT|7;Verse;", {} },
        { "EDIT_HIT_POINT|1;Verse;3", {} },
        { "DELETE_HIT_POINT|", {} },
        { "DELETE_HIT_POINT|0", {} },
        { "STAFF_MUTE|5,M", {} },
        { "STAFF_SOLO|x;T;0,1", {} },
        { "TSL.GM_SetTrackProps|staffIndex:1", {} },
        { "EXPAND_REGION|1|x|1-2", {} },
        { "EXPAND_REGION|1|2|3-1", {} },
        { "NO_SUCH_LINE|1,2", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        const auto tracesBefore = interpreter.getTraces().size();
        handle ({ c.line });
        EXPECT_EQ (targetsOf (newHostLines()), c.sent);
        // At least one trace is required, whatever its wording or number, so a refused line cannot
        // pass unnoticed.
        EXPECT_GT (interpreter.getTraces().size(), tracesBefore) << "the refusal is recorded";
        // All cases share one score that is never replaced, so a change made by any refused line
        // would show here. This Run also consumes its own host line, which keeps it out of the
        // next case's answers.
        EXPECT_EQ (runText(), hostsim::sampleScoreText);
    }
}
