#pragma once

#include "hostsim/MailboxPeer.h"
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
};

/**
    The Sibelius stand-in: everything of Sibelius that Tessarel meets, simulated. It is a
    simulator, not Sibelius.

    - Its window, titled "<score> - Sibelius" (SibeliusStandIn).
    - Its Sibelius Connect server (SibeliusConnectServer): a call of "HandleGuestRequest"
      on "TSE" runs the host plug-in.
    - The host plug-in on the mailbox side (MailboxPeer): the plug-in key typed into the
      window runs it too.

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
    std::uint16_t getPort() const { return server.getPort(); }

    bool usesSibeliusConnect() const noexcept { return options.hostVersion >= 20240300; }

    /** The user invokes the MIDI editor: "TSL.USER_TRIGGER" with the sample score, and the
        program starts. Returns the host line's id (-1 on failure). */
    int invokeEditor();
    /** The user invokes a tool: "<code>.USER_TRIGGER" with the payload its plug-in builds
        (Pedalmap sends the key at the selection, {"name":"D","isMajor":1}). */
    int invokeTool (const std::string& code, const std::string& payload = {});

    bool isWindowShown() const;
    bool isWindowOpen() const;
    std::uint64_t getWindowId() const;
    std::vector<std::string> getKeyPresses() const;
    /** Quits Sibelius: the window goes. */
    void closeWindow();
    bool waitUntilWindowClosed (std::chrono::milliseconds timeout) const;

    std::vector<std::string> getLog() const;
    /** The first log line that contains text; empty when none does. */
    std::string findInLog (const std::string& text) const;
    /** Also hands every log line to the sink (the command line prints them). */
    void setLogSink (std::function<void (const std::string&)> sink);

private:
    void log (const std::string& line);
    void onKeyPressed (const std::string& keyName);
    void watchProgress();
    std::vector<std::string> windowText() const;

    const SimulatorOptions options;
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

    mutable std::mutex logMutex;
    std::vector<std::string> logLines;
    std::function<void (const std::string&)> logSink;

    // The server goes first: its thread runs the plug-in of the mailbox peer.
    MailboxPeer mailbox;
    SibeliusConnectServer server;

    std::mutex watchMutex;
    std::condition_variable watchWake;
    bool stopWatching = false;
    std::thread watcher;

    // Guarded by logMutex: the log draws into it from any thread.
    std::unique_ptr<SibeliusStandIn> window;
};

} // namespace hostsim
