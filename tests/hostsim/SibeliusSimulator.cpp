#include "hostsim/SibeliusSimulator.h"

#include "hostsim/SampleScore.h"
#include "hostsim/StemExport.h"

#include <boost/json/parse.hpp>

#include <cstdio>

namespace hostsim
{
namespace
{
constexpr std::size_t windowLogLines = 12;

std::filesystem::path mailboxFolderOf (const SimulatorOptions& options)
{
    if (! options.mailboxFolder.empty())
        return options.mailboxFolder;
    return options.program.parent_path() / "temp";
}

// The program is <root>/bin/Tessarel; the host plug-in files are in <root>.
std::filesystem::path treeRootOf (const SimulatorOptions& options)
{
    return options.program.empty() ? std::filesystem::path() : options.program.parent_path().parent_path();
}

// The tools whose host plug-in the interpreter runs, by code: their "Run" and their
// methods called over Sibelius Connect.
struct InterpretedTool
{
    const char* code;
    const char* pluginName;
    std::vector<const char*> methods;
};

const std::vector<InterpretedTool>& getInterpretedTools()
{
    static const std::vector<InterpretedTool> tools {
        { "STW", "TSL_StickwiseTool", { "applyStickings", "applyNoteheads" } },
    };
    return tools;
}
} // namespace

const std::vector<ToolKey>& getToolKeys()
{
    static const std::vector<ToolKey> keys {
        { "1", "STW", "Stickwise Tool" },
        { "2", "BWC", "Bowchart" },
        { "3", "LSM", "Loopsmith" },
        { "4", "TVB", "Tavrin Bar" },
        { "5", "OKB", "Osker Bar" },
        { "6", "RCL", "Reelcast" },
        { "7", "CDW", "Cedarwind" },
        { "8", "VNT", "Vennick Tool" },
        { "9", "SPW", "Splitwave" },
        { "0", "PGW", "Pagewright" },
        { "q", "PDM", "Pedalmap" },
        { "w", "KSH", "Keyshift" },
        { "r", "SDL", "Strideline" },
        { "t", "OVL", "Ovrelle" },
    };
    return keys;
}

SibeliusSimulator::SibeliusSimulator (SimulatorOptions simulatorOptions)
    : options (std::move (simulatorOptions))
    , mailbox (mailboxFolderOf (options), options.program)
    , hostPlugins (treeRootOf (options), [this] (const std::string&)
                   {
                       // TSE has appended its host line: the peer's next id follows it.
                       mailbox.rereadHostIds();
                       return mailbox.startProgram().has_value(); })
    , server (options.port)
{
    server.setLog ([this] (const std::string& line)
                   { log ("Sibelius Connect: " + line); });
    mailbox.setLog ([this] (const std::string& line)
                    { log (line); });
    hostPlugins.setLog ([this] (const std::string& line)
                        { log (line); });

    // With the editor's host plug-in in the tree, its lines are handled by it in the
    // interpreter; the peer keeps the playback and its timing.
    mailbox.setGuestLineHandler ([this] (const std::string& text)
                                 { return handleEditorLine (text); });

    server.setHandler ("TSE", "HandleGuestRequest", [this] (const ReceivedCall&)
                       {
                           mailbox.runHostPlugin ("HandleGuestRequest over Sibelius Connect");
                           return ScriptedReply { "true", 0, false }; });

    // The tools' host plug-ins that do their work over Sibelius Connect; their methods
    // return null. Those the interpreter runs go through "TSE"'s "callMethod" when their
    // files are installed.
    for (const auto& tool : getInterpretedTools())
        for (const auto* method : tool.methods)
            server.setHandler (tool.pluginName, method, [this] (const ReceivedCall& call)
                               {
                                   if (! hostPlugins.canRun (call.pluginName))
                                       return ScriptedReply { "null", 0, false };
                                   const auto result = hostPlugins.callMethod (call.msgIdJson, call.pluginName, call.methodName, call.argsJson);
                                   return ScriptedReply { result.value_or ("null"), 0, false }; });
    for (const auto* method : { "addRepeatPoint", "generateRepeats" })
        server.setReply ("TSL_Loopsmith", method, ScriptedReply { "null", 0, false });
    server.setReply ("TSL_Bowchart", "insertDiagram", ScriptedReply { "null", 0, false });
    // Pagewright's host plug-in reports the sample score's four bars on one page of one
    // system; the layout it is asked for is not applied.
    const std::string samplePages = R"({"pageCount":1,"pageList":[{"index":0,"firstBar":1,"barCount":4,"systemCount":1}]})";
    server.setReply ("TSL_Pagewright", "init", ScriptedReply { samplePages, 0, false });
    server.setReply ("TSL_Pagewright", "applyLayoutScript", ScriptedReply { "null", 0, false });
    for (const auto* method : { "setPageCount", "setPageBarCount", "setPageFirstBar" })
        server.setReply ("TSL_Pagewright", method, ScriptedReply { samplePages, 0, false });
    // Cedarwind's host plug-in: "autoInsert" lists the selected notes (none unless a test
    // scripts them); the others draw or select charts and return null.
    for (const auto* method : { "insertDiagram", "autoInsertApply", "selectDiagrams" })
        server.setReply ("TSL_Cedarwind", method, ScriptedReply { "null", 0, false });
    server.setReply ("TSL_Cedarwind", "autoInsert", ScriptedReply { "[]", 0, false });

    server.setApproval (options.refuseConnections ? Approval::refuse : Approval::allow, options.approvalDelayMs);
    // What "TSE" answers when a tool asks for the connection before showing its panel.
    server.setReply ("TSE", "connectRequest", ScriptedReply { "true", 0, false });

    // Splitwave's host plug-in renders each listed stem as a 1-second WAV in the export
    // folder and reports it: Processing, then Exported.
    server.setHandler ("TSL_Splitwave", "exportStems", [this] (const ReceivedCall& call)
                       {
                           renderStems (call.argsJson);
                           return ScriptedReply { "null", 0, false }; });
    reelcast.install (server);

    mailbox.writeHostVersion (options.hostVersion);

    watcher = std::thread ([this]
                           { watchProgress(); });
    openWindow();
}

void SibeliusSimulator::openWindow()
{
    auto standIn = std::make_unique<SibeliusStandIn> (
        options.scoreName,
        SibeliusStandIn::Callbacks { [this] (const std::string& keyName)
                                     { onKeyPressed (keyName); },
                                     [this]
                                     { log ("the Sibelius window was closed"); } });

    const std::scoped_lock lock (logMutex);
    window = std::move (standIn);
    window->setText (windowText());
}

void SibeliusSimulator::reopenWindow()
{
    std::unique_ptr<SibeliusStandIn> closed;
    {
        const std::scoped_lock lock (logMutex);
        closed = std::move (window);
    }
    closed.reset();

    log ("the score's window opens again (Sibelius kept running)");
    openWindow();
}

SibeliusSimulator::~SibeliusSimulator()
{
    std::unique_ptr<SibeliusStandIn> closing;
    {
        const std::scoped_lock lock (logMutex);
        closing = std::move (window);
    }
    closing.reset();

    {
        const std::scoped_lock lock (watchMutex);
        stopWatching = true;
    }
    watchWake.notify_all();
    watcher.join();
}

//==============================================================================
void SibeliusSimulator::log (const std::string& line)
{
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    char stamp[32];
    std::snprintf (stamp, sizeof (stamp), "[%7.3f] ", seconds);

    std::function<void (const std::string&)> sink;
    {
        const std::scoped_lock lock (logMutex);
        logLines.push_back (line);
        sink = logSink;
        if (window != nullptr)
            window->setText (windowText());
    }

    if (sink)
        sink (stamp + line);
}

std::vector<std::string> SibeliusSimulator::windowText() const
{
    const auto mode = usesSibeliusConnect()
                          ? "Sibelius Connect on ws://127.0.0.1:" + std::to_string (server.getPort())
                          : "keystroke: plug-in key " + options.pluginKey;

    std::vector<std::string> lines {
        "Sibelius stand-in: a simulator of the host for Tessarel. It is not Sibelius.",
        "Score: " + options.scoreName + "   host version " + std::to_string (options.hostVersion) + " (" + mode + ")",
        "Keys:  E  the MIDI editor (TSL.USER_TRIGGER with the score)   Space  play / stop   Esc  quit",
    };

    std::string tools = "      ";
    for (const auto& key : getToolKeys())
    {
        if (tools.size() + key.name.size() > 90)
        {
            lines.push_back (tools);
            tools = "      ";
        }
        tools += key.keyName + " " + key.name + "  ";
    }
    lines.push_back (tools);
    lines.push_back ("");

    const auto first = logLines.size() > windowLogLines ? logLines.size() - windowLogLines : 0;
    for (auto i = first; i < logLines.size(); ++i)
        lines.push_back (logLines[i].size() > 110 ? logLines[i].substr (0, 110) + "..." : logLines[i]);

    return lines;
}

std::vector<std::string> SibeliusSimulator::getLog() const
{
    const std::scoped_lock lock (logMutex);
    return logLines;
}

std::string SibeliusSimulator::findInLog (const std::string& text) const
{
    const std::scoped_lock lock (logMutex);
    for (const auto& line : logLines)
        if (line.find (text) != std::string::npos)
            return line;
    return {};
}

void SibeliusSimulator::setLogSink (std::function<void (const std::string&)> sink)
{
    const std::scoped_lock lock (logMutex);
    logSink = std::move (sink);
}

//==============================================================================
int SibeliusSimulator::invokeEditor (const std::string& scoreText)
{
    // Addressed to the editor product, so that its start-up runs before it opens the score.
    log ("the user invokes the MIDI editor on \"" + options.scoreName + "\"");
    // The score the editor opens is the sample score, with its hit points.
    mailbox.setHitPoints (sampleHitPoints());
    if (scoreText == sampleScoreText && hostPlugins.canRun ("TSL"))
    {
        // The editor's own host plug-in reads the score (the sample score is its score):
        // its "Run" calls TSE.UserTriggerProduct.
        if (! hostPlugins.run ("TSL"))
            return -1;
        return mailbox.rereadHostIds();
    }
    return mailbox.sendHostMessage ("TSL.USER_TRIGGER", scoreText);
}

bool SibeliusSimulator::handleEditorLine (const std::string& text)
{
    const auto method = text.substr (0, text.find ('|'));
    const auto isEditorLine = method.find ('.') == std::string::npos || method.rfind ("TSL.", 0) == 0;
    if (! isEditorLine || ! hostPlugins.canRun ("TSL"))
        return false;

    const auto playback = hostPlugins.handleGuestLine (text);
    // A plug-in cannot place Sibelius' play line (the editor's only records the request);
    // the stand-in Sibelius does, as the user would see it.
    if (method == "SET_PLAY_LINE_POS")
        mailbox.movePlayLine (text.substr (method.size()));
    if (! playback)
        return true;
    // The plug-in's host lines are in the outbox: the peer's next id follows them.
    mailbox.rereadHostIds();
    for (const auto& call : *playback)
    {
        if (call == "Play")
            mailbox.startPlayback();
        else
            mailbox.stopPlayback();
    }
    return true;
}

int SibeliusSimulator::invokeTool (const std::string& code)
{
    log ("the user invokes the tool " + code);
    // Keyshift's plug-in sends the key of the selected passage; the sample score is in C.
    if (code == "KSH")
        return mailbox.runKeyshift ("C", true);
    // Pedalmap's sends the key at the selection.
    if (code == "PDM")
        return mailbox.sendHostMessage ("PDM.USER_TRIGGER", R"({"name":"C","isMajor":1})");
    for (const auto& tool : getInterpretedTools())
    {
        if (code == tool.code && hostPlugins.canRun (tool.pluginName))
        {
            // The tool's own plug-in runs: its "Run" calls TSE.UserTriggerProduct.
            if (! hostPlugins.run (tool.pluginName))
                return -1;
            return mailbox.rereadHostIds();
        }
    }
    return mailbox.sendHostMessage (code + ".USER_TRIGGER", "");
}

int SibeliusSimulator::sendToolMessage (const std::string& code, const std::string& method, const std::string& payload)
{
    log ("the host plug-in of " + code + " sends " + method);
    return mailbox.sendHostMessage (code + "." + method, payload);
}

int SibeliusSimulator::invokeTool (const std::string& code, const std::string& payload)
{
    log ("the user invokes the tool " + code + " with the score's stored state");
    return mailbox.sendHostMessage (code + ".USER_TRIGGER", payload);
}

int SibeliusSimulator::sendStemExportStatus (int stemId, const std::string& status, const std::string& file)
{
    log ("Splitwave: stem " + std::to_string (stemId) + " " + status);
    return mailbox.sendHostMessage ("SPW.STEM_EXPORT_STATUS", formatStemExportStatus (stemId, status, file));
}

void SibeliusSimulator::renderStems (const std::string& argumentsJson)
{
    boost::system::error_code error;
    const auto arguments = boost::json::parse (argumentsJson, error);
    if (error || ! arguments.is_object())
        return;

    const auto& object = arguments.as_object();
    const auto* folder = object.if_contains ("exportFolder");
    const auto* stems = object.if_contains ("stemList");
    if (folder == nullptr || ! folder->is_string() || stems == nullptr || ! stems->is_array())
        return;

    for (const auto& stem : stems->as_array())
    {
        const auto* id = stem.is_object() ? stem.as_object().if_contains ("id") : nullptr;
        const auto* name = stem.is_object() ? stem.as_object().if_contains ("name") : nullptr;
        if (id == nullptr || ! id->is_int64() || name == nullptr || ! name->is_string())
            continue;

        const auto stemId = static_cast<int> (id->as_int64());
        const auto file = std::filesystem::path (std::string (folder->as_string())) / (std::string (name->as_string()) + ".wav");
        sendStemExportStatus (stemId, "Processing", "");
        writeStemWav (file, 44100, 16, 2, 44100);
        sendStemExportStatus (stemId, "Exported", file.string());
    }
}

void SibeliusSimulator::onKeyPressed (const std::string& keyName)
{
    if (keyName == options.pluginKey)
    {
        // The program writes the flag just before it types the key; the plug-in clears it.
        const auto flagFile = mailbox.fileInMailbox ("virtualStrokeFlag.txt");
        const auto typedByTheProgram = readWholeFile (flagFile) == "1";
        if (typedByTheProgram)
        {
            std::error_code ignored;
            std::filesystem::remove (flagFile, ignored);
        }
        mailbox.runHostPlugin ("plug-in key " + keyName + (typedByTheProgram ? ", typed by Tessarel" : ", pressed by the user"));
        return;
    }

    if (keyName == "e" || keyName == "E")
    {
        invokeEditor();
        return;
    }

    if (keyName == "space")
    {
        if (mailbox.isPlaying())
            mailbox.stopPlayback();
        else
            mailbox.startPlayback();
        return;
    }

    if (keyName == "Escape")
    {
        closeWindow();
        return;
    }

    for (const auto& key : getToolKeys())
    {
        if (key.keyName == keyName)
        {
            invokeTool (key.code);
            return;
        }
    }

    log ("key " + keyName + " pressed in the Sibelius window");
}

//==============================================================================
bool SibeliusSimulator::isWindowShown() const
{
    const std::scoped_lock lock (logMutex);
    return window != nullptr && window->isShown();
}

bool SibeliusSimulator::isWindowOpen() const
{
    const std::scoped_lock lock (logMutex);
    return window != nullptr && window->isOpen();
}

std::uint64_t SibeliusSimulator::getWindowId() const
{
    const std::scoped_lock lock (logMutex);
    return window != nullptr ? window->getWindowId() : 0;
}

std::vector<std::string> SibeliusSimulator::getKeyPresses() const
{
    const std::scoped_lock lock (logMutex);
    return window != nullptr ? window->getKeyPresses() : std::vector<std::string>();
}

void SibeliusSimulator::closeWindow()
{
    // Not under the log's lock: the window logs while it closes.
    SibeliusStandIn* standIn = nullptr;
    {
        const std::scoped_lock lock (logMutex);
        standIn = window.get();
    }
    if (standIn != nullptr)
        standIn->close();
}

bool SibeliusSimulator::waitUntilWindowClosed (std::chrono::milliseconds timeout) const
{
    SibeliusStandIn* standIn = nullptr;
    {
        const std::scoped_lock lock (logMutex);
        standIn = window.get();
    }
    return standIn == nullptr || standIn->waitUntilClosed (timeout);
}

//==============================================================================
void SibeliusSimulator::watchProgress()
{
    const auto guestState = mailbox.fileInMailbox ("guestCommState.txt");
    std::optional<int> lastReceived;
    std::optional<int> lastSent;

    std::unique_lock lock (watchMutex);
    while (! watchWake.wait_for (lock, std::chrono::milliseconds (100), [this]
                                 { return stopWatching; }))
    {
        const auto received = readTaggedNumber (guestState, "lastReceived");
        const auto sent = readTaggedNumber (guestState, "currentMessageId");

        if (received && received != lastReceived && (*received != 0 || lastReceived))
            log ("Tessarel has received the host lines up to H" + std::to_string (*received));
        if (sent && sent != lastSent && (*sent != 0 || lastSent))
            log ("Tessarel has sent the guest lines up to G" + std::to_string (*sent));

        lastReceived = received;
        lastSent = sent;
    }
}

} // namespace hostsim
