/*
 * Answers four calls of a Sibelius Connect plug-in with JSON texts: a fixed sample score, two
 * calls about a simulated playback, and an audio export. No thread or timer drives the playback.
 * The position is an anchor, made of a tick count and the clock time it was valid at, and
 * advance() works out the current tick from it whenever somebody asks. transport() changes the
 * anchor, and its answer takes the same route as a plain poll: stateJson() to playStateNow() to
 * advance(). These private helpers take no lock themselves, so each public method that reaches
 * them locks the mutex first.
 */
#include "hostsim/ReelcastHost.h"

#include "hostsim/SampleScore.h"
#include "hostsim/StemExport.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace hostsim
{
namespace json = boost::json;

namespace
{
// Positions count from the start of the note's own bar, in the ticks of ReelcastHost::barLength,
// so a quarter note is 256. diatonicPitch counts scale steps, seven to an octave: C3 is 28 and C5
// is 42.
struct SampleNote
{
    int position;
    int duration;
    int diatonicPitch;
    const char* name;
};

// The notes of the sample score, bar by bar (the same tunes the editor gets).
const std::vector<std::vector<SampleNote>> fluteBars {
    { { 0, 256, 42, "C5" }, { 256, 256, 43, "D5" }, { 512, 512, 44, "E5" } },
    { { 0, 512, 45, "F5" }, { 512, 512, 44, "E5" } },
    { { 0, 256, 43, "D5" }, { 256, 256, 42, "C5" }, { 512, 512, 41, "B4" } },
    { { 0, 1024, 42, "C5" } },
};

// Two notes with the same position sound together, as C3 and G3 do in the first bar.
const std::vector<std::vector<SampleNote>> celloBars {
    { { 0, 1024, 28, "C3" }, { 0, 1024, 32, "G3" } },
    { { 0, 1024, 31, "F3" } },
    { { 0, 512, 32, "G3" }, { 512, 512, 25, "G2" } },
    { { 0, 1024, 28, "C3" } },
};

json::object makeStaff (int staffNum, const char* instrumentName, const std::vector<std::vector<SampleNote>>& bars)
{
    json::array staffBars;
    for (size_t i = 0; i < bars.size(); ++i)
    {
        json::array notes;
        for (const auto& note : bars[i])
            notes.push_back (json::object { { "position", note.position },
                                            { "duration", note.duration },
                                            { "diatonicPitch", note.diatonicPitch },
                                            { "accidental", 0 },
                                            { "name", note.name } });

        staffBars.push_back (json::object { { "barNumber", static_cast<int> (i) + 1 },
                                            { "noteList", std::move (notes) },
                                            { "lyricItemList", json::array() } });
    }

    return { { "staffNum", staffNum }, { "instrumentName", instrumentName }, { "staffBarList", std::move (staffBars) } };
}

// Each bar starts 2000 ms after the one before, because 1024 ticks at 512 a second last two
// seconds; four of them make up scoreDurationMs. A change to the bar length, bar count or tick
// rate has to be carried into these times as well.
std::string makeSampleScore()
{
    json::array bars;
    for (int i = 0; i < ReelcastHost::barCount; ++i)
        bars.push_back (json::object { { "length", ReelcastHost::barLength },
                                       { "barNumber", i + 1 },
                                       { "keySignature", "C" },
                                       { "time", i * 2000 } });

    const json::object score {
        { "duration", ReelcastHost::scoreDurationMs },
        { "title", sampleScoreName },
        { "fileName", "C:\\Users\\Composer\\Documents\\Scores\\" + sampleScoreName + ".sib" },
        { "soundSet", "Sibelius Player" },
        { "playbackState", json::object { { "playing", false }, { "currentPlaybackPosBar", 1 }, { "currentPlaybackPosSr", 0 } } },
        { "barList", std::move (bars) },
        { "staffList", json::array { makeStaff (1, "Flute", fluteBars), makeStaff (2, "Cello", celloBars) } },
    };

    return json::serialize (score);
}

// Malformed JSON, a missing member or a value that is not a string all give an empty text, which
// transport() matches to no action.
std::string transportActionOf (const std::string& argsJson)
{
    boost::system::error_code error;
    const auto args = json::parse (argsJson, error);
    if (error || ! args.is_object())
        return {};

    const auto* action = args.get_object().if_contains ("transportAction");
    return action != nullptr && action->is_string() ? std::string (action->get_string()) : std::string();
}

std::string tempDirOf (const std::string& argsJson)
{
    boost::system::error_code error;
    const auto args = json::parse (argsJson, error);
    if (error || ! args.is_object())
        return {};

    const auto* folder = args.get_object().if_contains ("tempDir");
    return folder != nullptr && folder->is_string() ? std::string (folder->get_string()) : std::string();
}
} // namespace

const std::string& getReelcastSampleScoreJson()
{
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const std::string text = makeSampleScore();
    return text;
}

//==============================================================================
ReelcastHost::ReelcastHost (Clock c)
    : clock (std::move (c))
    , anchor (clock())
{
}

// The handlers keep a plain pointer to this object, so it must outlive every call the server can
// still make to them.
void ReelcastHost::install (SibeliusConnectServer& server)
{
    server.setHandler ("TSL_Reelcast", "init", [this] (const ReceivedCall&)
                       { return ScriptedReply { init() }; });
    server.setHandler ("TSL_Reelcast", "transport", [this] (const ReceivedCall& call)
                       { return ScriptedReply { transport (call.argsJson) }; });
    server.setHandler ("TSL_Reelcast", "updatePlaybackState", [this] (const ReceivedCall&)
                       { return ScriptedReply { updatePlaybackState() }; });
    server.setHandler ("TSL_Reelcast", "exportAudio", [this] (const ReceivedCall& call)
                       { return ScriptedReply { exportAudio (call.argsJson) }; });
}

std::string ReelcastHost::init() const
{
    return getReelcastSampleScoreJson();
}

std::string ReelcastHost::transport (const std::string& argsJson)
{
    const auto action = transportActionOf (argsJson);

    const std::scoped_lock lock (mutex);
    // Time that has passed is settled before the action is applied. If playback ran past the end
    // unnoticed, this clears the playing flag, so "PlayStop" starts again from 0 instead of
    // stopping.
    auto ticks = advance();

    if (action == "PlayStop")
    {
        playing = ! playing;
        if (playing && ticks >= scoreEnd)
            ticks = 0;
    }
    else if (action == "Rewind")
    {
        ticks = 0;
    }
    else if (action == "FastForward")
    {
        // From tick 1500 this gives (1 + 1) * 1024 = 2048; a line exactly on a bar start, such as
        // 1024, also moves on to 2048. In the last bar the result is the score's end.
        ticks = std::min (scoreEnd, (ticks / barLength + 1) * barLength);
        if (ticks >= scoreEnd)
            playing = false;
    }

    // Both halves of the anchor change together, even while stopped; otherwise the next start
    // would count the time spent stopped as played.
    ticksAtAnchor = ticks;
    anchor = clock();
    return stateJson();
}

std::string ReelcastHost::updatePlaybackState()
{
    const std::scoped_lock lock (mutex);
    return stateJson();
}

// Takes no lock, since it uses only its argument and constants, so a long export does not hold up
// the playback calls.
std::string ReelcastHost::exportAudio (const std::string& argsJson) const
{
    static const std::string failure = R"({"success":false})";

    const std::filesystem::path folder (tempDirOf (argsJson));
    std::error_code error;
    // An empty folder text also stands for unreadable arguments. The error_code overload makes a
    // missing folder a plain false instead of an exception.
    if (folder.empty() || ! folder.is_absolute() || ! std::filesystem::is_directory (folder, error))
        return failure;

    // Written beside its final name, then renamed: the program never sees half a file.
    const auto file = folder / (sampleScoreName + ".wav");
    auto partial = file;
    partial += ".part";
    // (8000 + 3000) ms * 44100 / 1000 gives 485100 frames.
    const auto frames = static_cast<int> (static_cast<long long> (scoreDurationMs + audioTailMs) * audioSampleRate / 1000);
    if (! writeStemWav (partial, audioSampleRate, 16, 2, frames))
    {
        std::filesystem::remove (partial, error);
        return failure;
    }

    std::filesystem::rename (partial, file, error);
    if (error)
    {
        std::filesystem::remove (partial, error);
        return failure;
    }

    return json::serialize (json::object { { "success", true }, { "destFile", file.string() } });
}

ReelcastHost::PlayState ReelcastHost::getPlayState()
{
    const std::scoped_lock lock (mutex);
    return playStateNow();
}

// Call with the mutex held. While playing inside the score it leaves the anchor alone, so frequent
// polls do not add up rounding losses: 3000 ms after an anchor at 0 it gives 1536, however often
// it was asked before.
int ReelcastHost::advance()
{
    if (! playing)
        return ticksAtAnchor;

    const auto elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds> (clock() - anchor).count();
    // A clock reading earlier than the anchor counts as no time passed, so the line never moves
    // back behind it.
    const auto ticks = ticksAtAnchor + static_cast<long long> (std::max<long long> (0, elapsedMs)) * ticksPerSecond / 1000;
    if (ticks < scoreEnd)
        return static_cast<int> (ticks);

    // The end is stored as a stopped position, so later calls return it from the first branch.
    playing = false;
    ticksAtAnchor = scoreEnd;
    anchor = clock();
    return scoreEnd;
}

ReelcastHost::PlayState ReelcastHost::playStateNow()
{
    const auto ticks = advance();
    // At the end, 4096 / 1024 + 1 would name a fifth bar; the cap keeps bar 4, and the position is
    // then 1024, one full bar length.
    const auto bar = std::min (ticks / barLength + 1, barCount);
    return { playing, bar, ticks - (bar - 1) * barLength };
}

std::string ReelcastHost::stateJson()
{
    const auto state = playStateNow();
    return json::serialize (json::object { { "playing", state.playing },
                                           { "currentPlaybackPosBar", state.bar },
                                           { "currentPlaybackPosSr", state.pos } });
}

} // namespace hostsim
