#pragma once

#include "hostsim/SibeliusConnectServer.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>

namespace hostsim
{
/** The sample score as Reelcast's host side sends it in answer to "init". */
const std::string& getReelcastSampleScoreJson();

/**
    Reelcast's host side, as Sibelius answers the plug-in "TSL_Reelcast": "init" returns the
    sample score, "transport" drives a simulated playback and "updatePlaybackState" tells
    where it is.

    Playback runs at 512 ticks a second (a quarter note at 120 a minute) through the four
    bars of 1024 ticks and stops at the end of the score. "PlayStop" starts it (from the
    start when it had reached the end) or stops it; "Rewind" puts the line back at the start
    of bar 1; "FastForward" moves it to the start of the next bar; anything else leaves it.
    Every answer is {"playing", "currentPlaybackPosBar", "currentPlaybackPosSr"}.

    "exportAudio" renders the score's audio as Sibelius does: a 44.1 kHz 16-bit stereo WAV
    (a quiet sine) three seconds longer than the score, "<score name>.wav" in the folder
    "tempDir" names, answered {"success":true,"destFile":<its path>}; {"success":false}
    when there is no such folder or the file could not be written.

    Thread-safe: the server calls it on its own thread.
*/
class ReelcastHost
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr int ticksPerSecond = 512;
    static constexpr int barLength = 1024;
    static constexpr int barCount = 4;
    static constexpr int scoreEnd = barLength * barCount;

    explicit ReelcastHost (Clock clock = []
                           { return std::chrono::steady_clock::now(); });

    /** Answers "init", "transport", "updatePlaybackState" and "exportAudio" of "TSL_Reelcast"
        on the server. */
    void install (SibeliusConnectServer& server);

    /** The answers, as JSON texts. */
    std::string init() const;
    std::string transport (const std::string& argsJson);
    std::string updatePlaybackState();
    std::string exportAudio (const std::string& argsJson) const;

    static constexpr int scoreDurationMs = 8000;
    static constexpr int audioSampleRate = 44100;
    static constexpr int audioTailMs = 3000;

    struct PlayState
    {
        bool playing = false;
        int bar = 1;
        int pos = 0;
    };

    PlayState getPlayState();

private:
    // Global ticks now; ends playback at the end of the score.
    int advance();
    PlayState playStateNow();
    std::string stateJson();

    const Clock clock;
    std::mutex mutex;
    bool playing = false;
    int ticksAtAnchor = 0;
    std::chrono::steady_clock::time_point anchor;
};

} // namespace hostsim
