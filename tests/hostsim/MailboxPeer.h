#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace hostsim
{
#if defined(_WIN32)
// UTF-8 text as the wide characters of the Win32 calls.
std::wstring widened (const std::string& utf8);
#endif

/** One hit point of the host score, as the editor's host plug-in lists it. */
struct HostHitPoint
{
    int id = 0;
    int barId = 0;
    int pos = 0;
    int timeMillis = 0;
    std::string label;

    bool operator== (const HostHitPoint&) const = default;
};

/** The sample score's hit points: hit point 1, "Chorus", at the start of bar 3. */
std::vector<HostHitPoint> sampleHitPoints();

/** The hit points as "TEMPO_REFRESH" carries them: "[{id,bar,pos,ms,'label'},...]". */
std::string hitPointsText (const std::vector<HostHitPoint>& hitPoints);

/** One line of the guest outbox as the host plug-in handled it: "G<id>:<text>". */
struct GuestLine
{
    int id = 0;
    std::string text;
};

/**
    The mailbox half of the host simulator: it plays the host plug-in inside Sibelius.

    - It writes "hostVersion.txt".
    - It appends host lines "H<id>:<target>|<payload>" to "hostOutbox.txt" and starts the
      program again, as the plug-in does; the program then reads the new lines (a later
      start is handed to the running instance). The host outbox is replaced as a whole
      (temporary file, then rename), so the program never reads half a line.
    - Each time the plug-in runs (the plug-in key typed into the Sibelius window, or
      "HandleGuestRequest" over Sibelius Connect) it reads "guestOutbox.txt", handles the
      lines above the last one it handled and records that id in "hostCommState.txt".
      Handling "PLAY" and "STOP" starts and stops the playback; "TEST_PLUGIN_KEY" is
      answered with the host message "RE_TEST_PLUGIN_KEY", "SDL.Fetch" with "SDL.RE_FETCH"
      and the passage of StridelinePassage.h. "ADD_HIT_POINT", "EDIT_HIT_POINT" and
      "DELETE_HIT_POINT" change its hit-point list, which it then sends with
      "TEMPO_REFRESH" (an addition also with "RE_ADD_HIT_POINT|<new id>"); requests whose
      arguments do not split into the expected parts are logged and ignored. Any other line
      stands for a change of the score and is only logged.
    - While it "plays" it reads the guest outbox on its own every tick (Tessarel does not
      wake it then) and keeps "playState.txt" up to date ("T;<bar>,<ticks>;<meter>;<ms>",
      every 100 ms) and tells the program with "START_AUTOM_CONSUME" and
      "STOP_AUTOM_CONSUME". Stopped, "SET_PLAY_LINE_POS" moves the play line it writes there.

    Host ids continue above every id already in the host outbox and above the program's
    "lastReceived", so that a simulator started again never reuses an id.

    All members are thread-safe: the Sibelius window's thread and the WebSocket server's
    thread run the plug-in while a test or the command line appends lines.
*/
class MailboxPeer
{
public:
    using Log = std::function<void (const std::string&)>;

    static constexpr int playStatePeriodMs = 100;

    /** mailboxFolder is the "temp" folder beside the program's executable; program is
        that executable (empty: lines are written, nothing is started). */
    explicit MailboxPeer (std::filesystem::path mailboxFolder, std::filesystem::path program = {});

    /** Stops the playback. Programs it started that still run are given 5 seconds to end
        (they end by themselves within a second once no Sibelius window is left), then
        terminated; every waiting thread is joined. */
    ~MailboxPeer();

    MailboxPeer (const MailboxPeer&) = delete;
    MailboxPeer& operator= (const MailboxPeer&) = delete;

    /** Receives one line for each event, on the thread of the event. Set it first. */
    void setLog (Log log);

    /** Takes the guest lines the plug-in reads (the text after "G<id>:") before the peer
        handles them itself; true when it handled the line. A "STOP" read while playing is
        always the play loop's. Set it before the plug-in first runs. */
    using GuestLineHandler = std::function<bool (const std::string& text)>;
    void setGuestLineHandler (GuestLineHandler handler);

    const std::filesystem::path& getMailboxFolder() const noexcept { return mailboxFolder; }
    std::filesystem::path fileInMailbox (const std::string& name) const { return mailboxFolder / name; }

    //==============================================================================
    /** Writes "hostVersion.txt" (creating the mailbox folder). False when it failed. */
    bool writeHostVersion (int version);

    /** Appends one host line and returns its id; -1 when the file could not be written. */
    int appendHostLine (const std::string& target, const std::string& payload);

    /** Appends the lines in one write; returns the id of the last one (-1 on failure). */
    int appendHostLines (const std::vector<std::pair<std::string, std::string>>& targetsAndPayloads);

    /** Reads the host ids again after another writer (the interpreted host plug-in)
        appended lines; returns the highest id now in use. */
    int rereadHostIds();

    /** appendHostLine, then startProgram: what the plug-in does when the user invokes a
        product in Sibelius. Returns the line's id; -1 when either step failed. */
    int sendHostMessage (const std::string& target, const std::string& payload);

    //==============================================================================
    /** Starts the program once more with the arguments; returns the index of the started
        process, or nothing when it could not be started. */
    std::optional<std::size_t> startProgram (const std::vector<std::string>& arguments = {});

    std::size_t getNumStartedPrograms() const;
    int getProgramPid (std::size_t index) const;
    bool isProgramRunning (std::size_t index) const;

    /** Waits for a started process to end; its exit code (128 + the signal when a signal
        ended it), or nothing on time-out. */
    std::optional<int> waitForProgram (std::size_t index, std::chrono::milliseconds timeout);

    /** Sends a signal to a started process that has not ended yet (on Windows it ends the
        process with the exit code 128 + signal). */
    bool signalProgram (std::size_t index, int signal);

    /** Keyshift's host plug-in run on a passage in that key: it keeps the key and sends
        "KSH.USER_TRIGGER" with the key as its payload. Each "KSH.Apply" it handles later
        with "InsertSignature" sets the key it names (keeping the key type in interval mode)
        and reports it with "KSH.UPDATE_SOURCE_KEY". Returns the trigger's id. */
    int runKeyshift (const std::string& keyName, bool isMajor);

    //==============================================================================
    /** One run of the plug-in; trigger names what started it (for the log). Returns the
        guest lines handled in this run. */
    std::vector<GuestLine> runHostPlugin (const std::string& trigger);

    /** The id of the last guest line handled (from "hostCommState.txt" at construction). */
    int getLastHandledId() const;
    /** Every guest line handled since construction, in order. */
    std::vector<GuestLine> getHandledLines() const;
    /** How often the plug-in ran since construction. */
    int getNumRuns() const;

    //==============================================================================
    /** The host score's hit points, in time order (the sample score's at first). */
    std::vector<HostHitPoint> getHitPoints() const;
    void setHitPoints (std::vector<HostHitPoint> hitPoints);

    //==============================================================================
    void startPlayback();
    void stopPlayback();
    bool isPlaying() const;
    // "|<bar>,<ticks>" of "SET_PLAY_LINE_POS" while stopped: the play line moves there, so
    // that "playState.txt" names it.
    void movePlayLine (const std::string& arguments);

private:
    struct StartedProgram;

    // Ends a started process with the signal (on Windows: with the exit code 128 + signal).
    static bool terminate (StartedProgram& started, int signal);
    static int waitForExitCode (const StartedProgram& started);

    void log (const std::string& line) const;
    // Keyshift's "Apply" for the named values of its request.
    void applyKeyshift (const std::string& argumentText);
    // A hit-point request; the host lines that answer it (none when it was refused).
    std::vector<std::pair<std::string, std::string>> applyHitPointRequest (const std::string& method,
                                                                           const std::string& arguments);
    // "EXPAND_REGION": the partial-region sample score's update for the bar asked for.
    void expandRegion (const std::string& arguments);
    int nextHostIdLocked();
    // Writes a temporary file and renames it over the file; on failure says why in whyNot.
    bool replaceFile (const std::filesystem::path& file, const std::string& text, std::string* whyNot = nullptr) const;
    std::vector<GuestLine> readNewGuestLines (const std::string& trigger, bool isPlaybackPoll);
    // One reading of the guest outbox by the playing plug-in; true when a "STOP" was read.
    bool runHostPluginWhilePlaying();
    void playLoop();
    void endPlayback (bool tellTheProgram);

    const std::filesystem::path mailboxFolder;
    const std::filesystem::path program;

    mutable std::mutex mutex;
    Log logSink;
    GuestLineHandler guestLineHandler;
    int lastHostId = -1; // unknown until the first append
    int lastHandledId = 0;
    int runs = 0;
    std::vector<GuestLine> handledLines;
    std::vector<HostHitPoint> hitPoints = sampleHitPoints();
    std::string keyshiftKeyName;
    bool keyshiftKeyIsMajor = true;

    mutable std::mutex programsMutex;
    std::condition_variable programEnded;
    std::vector<std::shared_ptr<StartedProgram>> programs;

    // Held across a whole start or stop of the playback; playMutex guards the flag.
    std::mutex playControlMutex;
    mutable std::mutex playMutex;
    std::condition_variable playWake;
    bool playing = false;
    std::chrono::steady_clock::time_point playStart;
    std::thread playThread;
};

/** Reads the decimal number after "<key>=" and one tag letter in the first line of a
    mailbox state file that starts with key ("lastReceived=H12" gives 12); nothing when the
    file or the line is missing. */
std::optional<int> readTaggedNumber (const std::filesystem::path& file, const std::string& key);

/** The whole file as text; empty when it is missing. */
std::string readWholeFile (const std::filesystem::path& file);

/** The file's lines without their line ends; empty lines are kept. */
std::vector<std::string> readLines (const std::filesystem::path& file);

} // namespace hostsim
