#pragma once

#include "hostsim/HostPlugins.h"
#include "hostsim/MailboxPeer.h"
#include "hostsim/ReelcastHost.h"
#include "hostsim/SampleScore.h"
#include "hostsim/SibeliusConnectServer.h"
#include "hostsim/SibeliusStandIn.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hostsim
{
/** The products a user can invoke in the stand-in window, with their keys. */
struct ToolKey
{
    std::string keyName; // X key name
    std::string code;    // product code
    std::string name;
};

const std::vector<ToolKey>& getToolKeys();

struct SimulatorOptions
{
    /** The program the host plug-in starts (<root>/bin/Tessarel). */
    std::filesystem::path program;
    /** The mailbox folder; empty: "temp" beside the program. */
    std::filesystem::path mailboxFolder;
    std::string scoreName = "Sample Score";
    /** Written to "hostVersion.txt": 20240300 and later use Sibelius Connect, older
        versions the plug-in key. */
    int hostVersion = 20240300;
    /** Sibelius Connect's port on 127.0.0.1; 0 picks a free one. */
    std::uint16_t port = 1898;
    /** The X key name of the shortcut the user gave the host plug-in in Sibelius. */
    std::string pluginKey = "F5";
    /** How long the user takes to allow a new Sibelius Connect client, and whether the
        user refuses instead. */
    int approvalDelayMs = 300;
    bool refuseConnections = false;
};

/**
    The Sibelius stand-in: everything of Sibelius that Tessarel meets, simulated. It is a
    simulator, not Sibelius.

    - Its window, titled "<score> - Sibelius" (SibeliusStandIn).
    - Its Sibelius Connect server (SibeliusConnectServer): a call of "HandleGuestRequest"
      on "TSE" runs the host plug-in.
    - The host plug-in on the mailbox side (MailboxPeer): the plug-in key typed into the
      window runs it too.
    - Reelcast's host side (ReelcastHost): the sample score and a simulated playback.
    - The host plug-ins (HostPlugins): when the program's tree holds "TSE.plg" and the
      Stickwise Tool's plug-in file, its key runs that plug-in's "Run" and Sibelius
      Connect's calls of its methods run "TSE"'s "callMethod", all in the interpreter.

    Keys in the window act as the user would in Sibelius: "e" invokes the MIDI editor on
    the sample score, the keys of getToolKeys() invoke a tool, the space bar starts and
    stops the playback, Escape quits (closes the window).

    Every event lands in one log (getLog), shown in the window as it grows; a watcher
    adds the program's progress as it writes "guestCommState.txt".
*/
class SibeliusSimulator
{
public:
    /** Starts the server, writes "hostVersion.txt" and opens the window. Throws
        std::runtime_error when the port is taken. Without a display there is no window. */
    explicit SibeliusSimulator (SimulatorOptions options);
    /** Closes the window, then waits for the programs it started (MailboxPeer). */
    ~SibeliusSimulator();

    SibeliusSimulator (const SibeliusSimulator&) = delete;
    SibeliusSimulator& operator= (const SibeliusSimulator&) = delete;

    const SimulatorOptions& getOptions() const noexcept { return options; }
    SibeliusConnectServer& getServer() noexcept { return server; }
    MailboxPeer& getMailbox() noexcept { return mailbox; }
    /** The host plug-in files of the program's tree, run by the ManuScript interpreter. */
    HostPlugins& getHostPlugins() noexcept { return hostPlugins; }
    /** Reelcast's host side, which answers "TSL_Reelcast" on the server. */
    ReelcastHost& getReelcast() noexcept { return reelcast; }
    std::uint16_t getPort() const { return server.getPort(); }

    bool usesSibeliusConnect() const noexcept { return options.hostVersion >= 20240300; }

    /** The user invokes the MIDI editor: "TSL.USER_TRIGGER" with the sample score (or the
        score text given), and the program starts. With the sample score, when the program's
        tree holds "TSE.plg" and "TSL.plg", the editor's host plug-in runs in the interpreter
        and writes the score text itself, and it handles the editor's guest lines on its
        score (the mailbox peer keeps the playback). Returns the host line's id (-1 on
        failure). */
    int invokeEditor (const std::string& scoreText = sampleScoreText);
    /** The user invokes a tool: "<code>.USER_TRIGGER" (for Keyshift with the sample
        score's key, C major). */
    int invokeTool (const std::string& code);
    /** A tool's host plug-in sends the program a message: "<code>.<method>|<payload>", and
        starts the program. Returns the host line's id (-1 on failure). */
    int sendToolMessage (const std::string& code, const std::string& method, const std::string& payload);
    /** The same with the payload the tool's host plug-in hands over (Splitwave's: the
        score's folder, "|" and the state stored in the score). */
    int invokeTool (const std::string& code, const std::string& payload);

    /** Splitwave's host plug-in reports the progress of a stem's export:
        "SPW.STEM_EXPORT_STATUS" with {"stemId","status","file"}. Returns the line's id. */
    int sendStemExportStatus (int stemId, const std::string& status, const std::string& file);

    bool isWindowShown() const;
    bool isWindowOpen() const;
    std::uint64_t getWindowId() const;
    std::vector<std::string> getKeyPresses() const;
    /** Quits Sibelius: the window goes. */
    void closeWindow();
    /** The score's window opens again after closeWindow(): Sibelius itself never stopped,
        so its Sibelius Connect server still knows the tokens it granted. */
    void reopenWindow();
    bool waitUntilWindowClosed (std::chrono::milliseconds timeout) const;

    std::vector<std::string> getLog() const;
    /** The first log line that contains text; empty when none does. */
    std::string findInLog (const std::string& text) const;
    /** Also hands every log line to the sink (the command line prints them). */
    void setLogSink (std::function<void (const std::string&)> sink);

private:
    void log (const std::string& line);
    // A guest line for the editor, handled by its host plug-in when the tree holds it;
    // false when the mailbox peer is to handle it.
    bool handleEditorLine (const std::string& text);
    // Splitwave's "exportStems": each stem rendered and reported in turn.
    void renderStems (const std::string& argumentsJson);
    void onKeyPressed (const std::string& keyName);
    void watchProgress();
    void openWindow();
    std::vector<std::string> windowText() const;

    const SimulatorOptions options;
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

    mutable std::mutex logMutex;
    std::vector<std::string> logLines;
    std::function<void (const std::string&)> logSink;

    // The server goes first: its thread runs the plug-in of the mailbox peer.
    MailboxPeer mailbox;
    HostPlugins hostPlugins;
    ReelcastHost reelcast;
    SibeliusConnectServer server;

    std::mutex watchMutex;
    std::condition_variable watchWake;
    bool stopWatching = false;
    std::thread watcher;

    // Guarded by logMutex: the log draws into it from any thread.
    std::unique_ptr<SibeliusStandIn> window;
};

} // namespace hostsim
