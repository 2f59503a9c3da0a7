// The Windows program under Wine, end to end: the Win32 Sibelius stand-in (tsl_wine_standin)
// shows "Song - Sibelius" and plays the host plug-in's mailbox side, this Linux test serves
// Sibelius Connect with the host simulator's server on the loopback Wine shares, and the
// clicks and keys come from the X server (xdotool), as a user's would.
//
// Run by scripts/test-windows.sh inside its Wine session: TSL_WINE_PROGRAM names the
// cross-built Tessarel.exe, TSL_WINE_STANDIN the stand-in; WINEPREFIX and DISPLAY come from
// the session.

#include "hostsim/SibeliusConnectServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace
{
constexpr int sibeliusConnectHostVersion = 20240300;
constexpr int keystrokeHostVersion = 20240299;

bool eventually (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (! condition())
    {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (20ms);
    }
    return true;
}

std::string readWholeFile (const fs::path& file)
{
    std::ifstream in (file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeWholeFile (const fs::path& file, const std::string& text)
{
    fs::create_directories (file.parent_path());
    std::ofstream (file, std::ios::binary | std::ios::trunc) << text;
}

// Runs a program (searched on PATH) to its end; its exit status, -1 when it could not start.
int run (std::vector<std::string> words)
{
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back (word.data());
    argv.push_back (nullptr);

    // What it prints is not wanted.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto started = ::posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy (&actions);
    if (! started)
        return -1;
    int status = 0;
    while (::waitpid (pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}

// The path as a Windows program under Wine names it (drive Z: is the Unix root).
std::string windowsPath (const fs::path& path)
{
    auto text = "Z:" + path.string();
    std::replace (text.begin(), text.end(), '/', '\\');
    return text;
}

struct ScreenWindow
{
    int left = 0, top = 0, width = 0, height = 0;
    std::string title;
};

//==============================================================================
// The stand-in under Wine, driven through its standard input and read line by line from
// its standard output, each line with the time it came.
class StandInProcess
{
public:
    StandInProcess (const fs::path& standIn, const fs::path& program, int hostVersion)
    {
        int toChild[2] {}, fromChild[2] {};
        if (::pipe2 (toChild, O_CLOEXEC) != 0 || ::pipe2 (fromChild, O_CLOEXEC) != 0)
            return;

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2 (&actions, fromChild[1], 1);

        std::vector<std::string> words { "wine", standIn.string(), "--program", windowsPath (program), "--host-version",
                                         std::to_string (hostVersion) };
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back (word.data());
        argv.push_back (nullptr);
        if (::posix_spawnp (&pid, "wine", &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy (&actions);

        ::close (toChild[0]);
        ::close (fromChild[1]);
        input = toChild[1];
        output = fromChild[0];
        if (pid > 0)
            reader = std::thread ([this]
                                  { readLines(); });
    }

    ~StandInProcess()
    {
        if (pid > 0 && ! waitForLine ("done", 0ms))
        {
            send ("close");
            if (! waitForLine ("done", 15s))
                ::kill (pid, SIGKILL);
        }
        if (input >= 0)
            ::close (input);
        if (pid > 0)
            ::waitpid (pid, nullptr, 0);
        if (reader.joinable())
            reader.join();
        if (output >= 0)
            ::close (output);
    }

    bool isStarted() const { return pid > 0; }

    void send (const std::string& command)
    {
        const auto line = command + "\n";
        [[maybe_unused]] const auto written = ::write (input, line.data(), line.size());
    }

    // The first line from the given index on that starts with the text; waits for it.
    std::optional<std::pair<std::string, Clock::time_point>> waitForLine (const std::string& start,
                                                                          std::chrono::milliseconds timeout,
                                                                          std::size_t from = 0)
    {
        std::unique_lock lock (mutex);
        std::optional<std::pair<std::string, Clock::time_point>> found;
        arrived.wait_for (lock, timeout, [&]
                          {
                              for (auto i = from; i < lines.size(); ++i)
                                  if (lines[i].first.rfind (start, 0) == 0)
                                      return (found = lines[i]).has_value();
                              return false; });
        return found;
    }

    std::size_t getNumLines() const
    {
        const std::scoped_lock lock (mutex);
        return lines.size();
    }

    std::vector<std::string> getLines() const
    {
        const std::scoped_lock lock (mutex);
        std::vector<std::string> text;
        for (const auto& line : lines)
            text.push_back (line.first);
        return text;
    }

    std::string getAllLines() const
    {
        const std::scoped_lock lock (mutex);
        std::string text;
        for (const auto& line : lines)
            text += "[" + std::to_string (std::chrono::duration_cast<std::chrono::milliseconds> (line.second - started).count())
                    + " ms] " + line.first + "\n";
        return text;
    }

    // A command answered by one line starting with the reply's text.
    std::optional<std::string> ask (const std::string& command, const std::string& reply, std::chrono::milliseconds timeout = 10s)
    {
        const auto from = getNumLines();
        send (command);
        const auto line = waitForLine (reply, timeout, from);
        return line.has_value() ? std::optional<std::string> (line->first) : std::nullopt;
    }

    std::vector<ScreenWindow> listWindows()
    {
        const auto from = getNumLines();
        send ("windows");
        if (! waitForLine ("end", 10s, from))
            return {};

        std::vector<ScreenWindow> windows;
        const std::scoped_lock lock (mutex);
        for (auto i = from; i < lines.size() && lines[i].first != "end"; ++i)
        {
            std::istringstream words (lines[i].first);
            std::string tag;
            ScreenWindow window;
            if (words >> tag >> window.left >> window.top >> window.width >> window.height && tag == "window")
            {
                std::getline (words >> std::ws, window.title);
                windows.push_back (window);
            }
        }
        return windows;
    }

    std::optional<ScreenWindow> waitForWindowOfSize (int width, int height, std::chrono::milliseconds timeout)
    {
        std::optional<ScreenWindow> found;
        eventually ([&]
                    {
                        for (const auto& window : listWindows())
                            if (window.width == width && window.height == height)
                                return (found = window).has_value();
                        std::this_thread::sleep_for (200ms);
                        return false; },
                    timeout);
        return found;
    }

private:
    void readLines()
    {
        std::string pending;
        char buffer[4096];
        for (;;)
        {
            const auto count = ::read (output, buffer, sizeof (buffer));
            if (count <= 0)
                break;
            pending.append (buffer, static_cast<std::size_t> (count));
            for (auto end = pending.find ('\n'); end != std::string::npos; end = pending.find ('\n'))
            {
                auto line = pending.substr (0, end);
                pending.erase (0, end + 1);
                if (! line.empty() && line.back() == '\r')
                    line.pop_back();
                {
                    const std::scoped_lock lock (mutex);
                    lines.emplace_back (line, Clock::now());
                }
                arrived.notify_all();
            }
        }
    }

    const Clock::time_point started = Clock::now();
    pid_t pid = -1;
    int input = -1;
    int output = -1;
    std::thread reader;
    mutable std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::pair<std::string, Clock::time_point>> lines;
};

//==============================================================================
class WineEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* program = std::getenv ("TSL_WINE_PROGRAM");
        const auto* standInPath = std::getenv ("TSL_WINE_STANDIN");
        if (program == nullptr || standInPath == nullptr || std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "runs in scripts/test-windows.sh (TSL_WINE_PROGRAM, TSL_WINE_STANDIN and DISPLAY set)";
        if (run ({ "xdotool", "version" }) != 0)
            GTEST_SKIP() << "needs xdotool";

        standInExe = standInPath;
        char folder[] = "/tmp/tsl-wine-XXXXXX";
        ASSERT_NE (::mkdtemp (folder), nullptr);
        root = folder;
        programExe = root / "Tessarel" / "bin" / "Tessarel.exe";
        fs::create_directories (programExe.parent_path());
        fs::copy_file (program, programExe);
    }

    void TearDown() override
    {
        // The server first: its handlers talk to the stand-in.
        server.reset();
        standIn.reset();
        if (! root.empty())
        {
            std::error_code ignored;
            fs::remove_all (root, ignored);
        }
    }

    // What the stand-in reported, the mailbox files and the frames Sibelius Connect
    // received, for failure messages.
    std::string diagnostics() const
    {
        std::string text = "stand-in:\n" + standIn->getAllLines();
        for (const auto* name : { "hostOutbox.txt", "guestOutbox.txt", "guestCommState.txt", "hostCommState.txt", "virtualStrokeFlag.txt" })
            text += std::string ("--- ") + name + ":\n" + readWholeFile (mailboxFile (name)) + "\n";
        text += "--- Sibelius Connect frames:\n";
        if (server != nullptr)
            for (const auto& frame : server->getFrames())
                text += frame + "\n";
        return text;
    }

    fs::path treeRoot() const { return programExe.parent_path().parent_path(); }
    fs::path mailboxFile (const std::string& name) const { return programExe.parent_path() / "temp" / name; }

    // Sibelius runs: Sibelius Connect on a free port of the loopback, the program's settings
    // pointed at it with F5 as the plug-in key, and the stand-in's window shown.
    void startSibelius (int hostVersion)
    {
        server = std::make_unique<hostsim::SibeliusConnectServer> (0);
        // As the host simulator's Sibelius answers: the user allows the connection after a
        // moment, "TSE" runs the mailbox plug-in (the stand-in's) for "HandleGuestRequest",
        // and Stickwise's methods return null.
        server->setApproval (hostsim::Approval::allow, 300);
        server->setReply ("TSE", "connectRequest", hostsim::ScriptedReply { "true", 0, false });
        server->setHandler ("TSE", "HandleGuestRequest", [this] (const hostsim::ReceivedCall&)
                            {
                                standIn->send ("plugin");
                                return hostsim::ScriptedReply { "true", 0, false }; });
        for (const auto* method : { "applyStickings", "applyNoteheads" })
            server->setReply ("TSL_StickwiseTool", method, hostsim::ScriptedReply { "null", 0, false });
        writeWholeFile (treeRoot() / "Preferences" / "general.txt",
                        "[COMM]\r\nwebSocketPort=" + std::to_string (server->getPort()) + "\r\n\r\n[general]\r\npluginKey=F5\r\n");
        standIn = std::make_unique<StandInProcess> (standInExe, programExe, hostVersion);
        ASSERT_TRUE (standIn->isStarted()) << "wine could not start the stand-in";
        ASSERT_TRUE (standIn->waitForLine ("shown", 60s).has_value()) << "no stand-in window:\n"
                                                                      << standIn->getAllLines();
    }

    // The user invokes a host plug-in; the id of the host line it sent.
    int invoke (const std::string& command)
    {
        const auto reply = standIn->ask (command, "sent ");
        const auto id = reply.has_value() ? std::stoi (reply->substr (5)) : -1;
        if (id < 0)
            ADD_FAILURE() << "\"" << command << "\" sent nothing:\n"
                          << diagnostics();
        return id;
    }

    std::optional<int> programLastReceived() const
    {
        const auto text = readWholeFile (mailboxFile ("guestCommState.txt"));
        const auto at = text.find ("lastReceived=H");
        if (at == std::string::npos)
            return std::nullopt;
        return std::atoi (text.c_str() + at + 14);
    }

    ::testing::AssertionResult programReceives (int id, std::chrono::milliseconds timeout = 30s) const
    {
        if (eventually ([&]
                        { return programLastReceived() == id; },
                        timeout))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the program did not receive H" << id << ":\n"
                                             << readWholeFile (mailboxFile ("guestCommState.txt"));
    }

    // The process id of the program the stand-in started as the given start (0: the first).
    std::optional<std::string> startedProcess (std::size_t index) const
    {
        const std::string prefix = "log started the program (process ";
        std::vector<std::string> ids;
        eventually ([&]
                    {
                        ids.clear();
                        for (const auto& line : standIn->getLines())
                            if (line.rfind (prefix, 0) == 0)
                                ids.push_back (line.substr (prefix.size(), line.find (')') - prefix.size()));
                        return ids.size() > index; },
                    30s);
        return ids.size() > index ? std::optional<std::string> (ids[index]) : std::nullopt;
    }

    static void click (int x, int y)
    {
        run ({ "xdotool", "mousemove", std::to_string (x), std::to_string (y), "click", "1" });
    }

    static void saveScreenshot (const std::string& name)
    {
        if (const auto* folder = std::getenv ("TSL_WINE_SCREENSHOT_DIR"))
        {
            fs::create_directories (folder);
            run ({ "import", "-window", "root", (fs::path (folder) / (name + ".png")).string() });
        }
    }

    fs::path standInExe;
    fs::path root;
    fs::path programExe;
    std::unique_ptr<hostsim::SibeliusConnectServer> server;
    std::unique_ptr<StandInProcess> standIn;
};

int countCalls (const hostsim::SibeliusConnectServer& server, const std::string& method)
{
    const auto calls = server.getCalls();
    return static_cast<int> (std::count_if (calls.begin(), calls.end(), [&] (const hostsim::ReceivedCall& call)
                                            { return call.pluginName == "TSL_StickwiseTool" && call.methodName == method
                                                     && call.argsJson == "null"; }));
}
} // namespace

// Tessarel.exe finds "Song - Sibelius" by its title and opens Stickwise on its USER_TRIGGER;
// a click on "Apply Stickings" reaches Sibelius Connect as the exact request; a second
// trigger keeps one panel in its place; closing the window ends the program at its next look for it (once a second).
TEST_F (WineEndToEnd, StickwiseClickReachesSibeliusConnectAndTheProgramEndsWithTheHostWindow)
{
    ASSERT_NO_FATAL_FAILURE (startSibelius (sibeliusConnectHostVersion));

    ASSERT_EQ (invoke ("tool STW"), 1);
    const auto panel = standIn->waitForWindowOfSize (310, 330, 60s);
    ASSERT_TRUE (panel.has_value()) << "no 310 x 330 panel:\n"
                                    << diagnostics();
    ASSERT_TRUE (programReceives (1));
    const auto program = startedProcess (0);
    ASSERT_TRUE (program.has_value());
    std::this_thread::sleep_for (1s);
    saveScreenshot ("WineStickwisePanel");

    // "Apply Stickings" stands at (90, 116, 120, 60) in the panel.
    click (panel->left + 150, panel->top + 146);
    ASSERT_TRUE (eventually ([&]
                             { return countCalls (*server, "applyStickings") == 1; },
                             15s))
        << "the click did not reach Sibelius Connect:\n"
        << diagnostics();
    const auto call = server->getCalls().back();
    const auto expected = R"({"message":"invokePlugin","name":"TSE","method":"callMethod","args":[)" + call.msgIdJson
                          + R"(,"TSL_StickwiseTool","applyStickings",null]})";
    const auto frames = server->getFrames();
    EXPECT_NE (std::find (frames.begin(), frames.end(), expected), frames.end()) << "not the exact request: " << expected;
    EXPECT_EQ (countCalls (*server, "applyNoteheads"), 0);

    // A second trigger keeps one panel, at the same place.
    ASSERT_EQ (invoke ("tool STW"), 2);
    ASSERT_TRUE (programReceives (2));
    std::this_thread::sleep_for (3s);
    const auto again = standIn->waitForWindowOfSize (310, 330, 5s);
    ASSERT_TRUE (again.has_value()) << diagnostics();
    EXPECT_EQ (again->left, panel->left);
    EXPECT_EQ (again->top, panel->top);

    // Sibelius quits.
    std::this_thread::sleep_for (500ms);
    ASSERT_FALSE (standIn->waitForLine ("log program process " + *program + " ended", 0ms).has_value())
        << "the program ended before Sibelius quit:\n"
        << diagnostics();
    const auto from = standIn->getNumLines();
    standIn->send ("close");
    const auto closed = standIn->waitForLine ("closed", 10s, from);
    ASSERT_TRUE (closed.has_value());
    const auto ended = standIn->waitForLine ("log program process " + *program + " ended", 10s, from);
    ASSERT_TRUE (ended.has_value()) << "the program did not end after Sibelius quit:\n"
                                    << diagnostics();
    EXPECT_EQ (ended->first, "log program process " + *program + " ended, exit code 0");
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds> (ended->second - closed->second);
    // The program looks for the host window once a second: it ends at the next look, plus
    // the time its own shutdown takes.
    EXPECT_LT (took, 2000ms) << "ended " << took.count() << " ms after Sibelius quit";
    std::cout << "Tessarel.exe ended " << took.count() << " ms after the host window closed\n";
}

// The host plug-in starts the program again for every trigger: a start while the program
// runs hands its command line over and ends, and the running program reads the new line.
TEST_F (WineEndToEnd, ASecondStartHandsItsCommandLineToTheRunningProgramAndEnds)
{
    ASSERT_NO_FATAL_FAILURE (startSibelius (sibeliusConnectHostVersion));

    ASSERT_EQ (invoke ("tool STW"), 1);
    ASSERT_TRUE (standIn->waitForWindowOfSize (310, 330, 60s).has_value()) << diagnostics();
    ASSERT_TRUE (programReceives (1));
    const auto first = startedProcess (0);
    ASSERT_TRUE (first.has_value());

    ASSERT_EQ (invoke ("tool STW"), 2);
    const auto second = startedProcess (1);
    ASSERT_TRUE (second.has_value());
    const auto secondEnded = standIn->waitForLine ("log program process " + *second + " ended", 30s);
    ASSERT_TRUE (secondEnded.has_value()) << "the second start did not end:\n"
                                          << diagnostics();
    EXPECT_EQ (secondEnded->first, "log program process " + *second + " ended, exit code 0");
    EXPECT_TRUE (programReceives (2, 5s)) << "the running program did not read the handed-over start's line";
    // One panel, shown again by the running program.
    std::this_thread::sleep_for (3s);
    const auto windows = standIn->listWindows();
    EXPECT_EQ (std::count_if (windows.begin(), windows.end(), [] (const ScreenWindow& w)
                              { return w.width == 310 && w.height == 330; }),
               1)
        << diagnostics();
    EXPECT_FALSE (standIn->waitForLine ("log program process " + *first + " ended", 0ms).has_value())
        << "the running program ended:\n"
        << diagnostics();
}

// Keystroke mode (a host without Sibelius Connect): a guest message of the program brings
// the stand-in's window forward and types the plug-in key into it.
TEST_F (WineEndToEnd, KeystrokeModeGuestMessageTypesThePluginKeyIntoTheHostWindow)
{
    // The editor's set-up wizard is done, so its start-up completes at once.
    writeWholeFile (mailboxFile ("Tessarel/tsl-state.xml"),
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<TSL_STATE welcomeWizardFinished=\"1\"/>\r\n");
    ASSERT_NO_FATAL_FAILURE (startSibelius (keystrokeHostVersion));

    ASSERT_EQ (invoke ("editor"), 1);
    ASSERT_TRUE (programReceives (1));

    // A click on the editor's play button asks the host to play: a guest message, delivered
    // by the plug-in key typed into Sibelius. (A click that came while the window was still
    // being set up is given again.)
    std::optional<std::pair<std::string, Clock::time_point>> keyDown;
    for (auto attempt = 0; attempt < 10 && ! keyDown.has_value(); ++attempt)
    {
        const auto windows = standIn->listWindows();
        const auto editor = std::find_if (windows.begin(), windows.end(), [] (const ScreenWindow& w)
                                          { return w.title == "TSL" && w.width == 600 && w.height == 400; });
        if (editor == windows.end())
        {
            std::this_thread::sleep_for (500ms);
            continue;
        }
        // The play button stands at (363, 44) in the window.
        click (editor->left + 363, editor->top + 44);
        keyDown = standIn->waitForLine ("key-down F5", 3s);
    }
    ASSERT_TRUE (keyDown.has_value()) << "no F5 reached the stand-in's window:\n"
                                      << diagnostics();
    EXPECT_EQ (keyDown->first, "key-down F5 foreground=1") << "the window was not brought forward";

    // The key ran the plug-in, which handled the play request (or, when an earlier click
    // was only late, the stop that followed it) and recorded it as handled.
    const auto handled = standIn->waitForLine ("log plug-in run (plug-in key F5, typed by Tessarel): handled G", 5s);
    ASSERT_TRUE (handled.has_value()) << diagnostics();
    const auto line = handled->first.substr (handled->first.find ("handled G") + 8);
    EXPECT_TRUE (line.find (":PLAY|") != std::string::npos || line.find (":STOP|") != std::string::npos) << line;
    const auto id = line.substr (0, line.find (':'));
    EXPECT_TRUE (eventually ([&]
                             { return readWholeFile (mailboxFile ("hostCommState.txt")).rfind ("lastReceived=G", 0) == 0; },
                             5s))
        << diagnostics();
    saveScreenshot ("WineKeystrokeMode");
}
