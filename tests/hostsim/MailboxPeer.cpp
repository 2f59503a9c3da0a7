#include "hostsim/MailboxPeer.h"
#include "hostsim/StridelinePassage.h"

#include "hostsim/KeyshiftHost.h"
#include "hostsim/SampleScore.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <tuple>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; startProgram passes it to posix_spawn so that the
// child inherits the environment.
extern char** environ;
#endif

namespace hostsim
{
namespace
{
// Ends the lines written to the mailbox files; readLines takes the "\r" off again.
constexpr const char* crlf = "\r\n";

#if defined(_WIN32)
constexpr int killSignal = 9; // SIGKILL's number, which Windows does not define
#else
constexpr int killSignal = SIGKILL;
#endif

// The decimal number at the start of text (after an optional sign); nothing without digits.
std::optional<int> leadingNumber (const std::string& text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';

    if (i >= text.size() || text[i] < '0' || text[i] > '9')
        return std::nullopt;

    long long value = 0;
    // The running value is capped at 2^31 after each digit, so a long run of digits cannot
    // overflow the long long.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min (value * 10 + (text[i] - '0'), static_cast<long long> (1) << 31);

    return static_cast<int> (negative ? -value : value);
}

// The id of a mailbox message line ("H12:..." or "G12:..."): the number between the tag
// letter and the first ":" or "|".
std::optional<int> messageLineId (const std::string& line)
{
    // A line starting with "!" carries no id, and neither does one too short to hold a tag letter
    // and something after it.
    if (line.size() < 2 || line[0] == '!')
        return std::nullopt;

    const auto end = line.find_first_of (":|");
    if (end == std::string::npos)
        return std::nullopt;

    // For "H12:PLAY" the separator is at 3, so the two characters from 1 on, "12", are parsed.
    // "H:PLAY" leaves an empty text and so gives no id.
    return leadingNumber (line.substr (1, end - 1));
}

// Part of the temporary file names in replaceFile, where it keeps two processes that write to the
// same folder apart.
int currentProcessId()
{
#if defined(_WIN32)
    return static_cast<int> (::GetCurrentProcessId());
#else
    return static_cast<int> (::getpid());
#endif
}

#if defined(_WIN32)
// One word of a Windows command line, quoted as the C runtime splits it again.
std::wstring quotedArgument (const std::wstring& word)
{
    // A word without blanks or quotes can go as it is. An empty one must still be quoted, or it
    // would vanish from the command line.
    if (! word.empty() && word.find_first_of (L" \t\n\v\"") == std::wstring::npos)
        return word;

    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const auto c : word)
    {
        if (c == L'\\')
        {
            ++backslashes;
            continue;
        }
        // Backslashes are special only in front of a quote: there they are doubled and one more
        // escapes the quote itself, so \" becomes \\\". In front of other characters the same
        // number is written back.
        quoted.append (c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append (backslashes * 2, L'\\');
    return quoted + L"\"";
}
#endif

// A mailbox message is one line, so a line break inside a target or payload would cut it in two. A
// "\r\n" becomes two spaces.
std::string oneLine (std::string text)
{
    for (auto& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

// For log lines only: a longer text is cut to length characters, and the dots come on top of that.
std::string shortened (const std::string& text, std::size_t length = 60)
{
    return text.size() <= length ? text : text.substr (0, length) + "...";
}

std::string methodOf (const std::string& guestText)
{
    // Without a "|" find gives npos and substr returns the whole text, so a bare "STOP" is its own
    // method name.
    return guestText.substr (0, guestText.find ('|'));
}

// Empty parts are kept, so n separators give n + 1 parts and an empty text gives one empty part.
// The hit-point requests depend on this: "1;Verse;" has three parts, the last one empty.
std::vector<std::string> split (const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (auto found = text.find (separator); found != std::string::npos; found = text.find (separator, start))
    {
        parts.push_back (text.substr (start, found - start));
        start = found + 1;
    }
    parts.push_back (text.substr (start));
    return parts;
}

std::optional<int> parseInt (const std::string& text)
{
    // Signs and blanks are refused, and nine digits at most keep std::stoi within the range of an
    // int, so it cannot throw here.
    if (text.empty() || text.size() > 9 || text.find_first_not_of ("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi (text);
}

// "<bar>,<pos>"
std::optional<std::pair<int, int>> parsePosition (const std::string& text)
{
    const auto parts = split (text, ',');
    if (parts.size() != 2)
        return std::nullopt;
    const auto bar = parseInt (parts[0]);
    const auto pos = parseInt (parts[1]);
    if (! bar || ! pos)
        return std::nullopt;
    return std::make_pair (*bar, *pos);
}

// The sample score: 4/4 at 120 beats a minute, two seconds a bar of 1024 ticks.
int millisAt (int barId, int pos)
{
    // Bars count from 1 and ticks from 0: bar 3, tick 512 is 2 * 2000 + 512 * 2000 / 1024 = 5000
    // ms. The division drops fractions of a millisecond.
    return (barId - 1) * 2000 + pos * 2000 / 1024;
}
} // namespace

#if defined(_WIN32)
std::wstring widened (const std::string& utf8)
{
    // MultiByteToWideChar treats a length of 0 as an error, so the empty text is answered
    // beforehand.
    if (utf8.empty())
        return {};
    // The first call only measures how many wide characters are needed; the second one fills the
    // string.
    const auto length = ::MultiByteToWideChar (CP_UTF8, 0, utf8.data(), static_cast<int> (utf8.size()), nullptr, 0);
    std::wstring wide (static_cast<std::size_t> (length), L'\0');
    ::MultiByteToWideChar (CP_UTF8, 0, utf8.data(), static_cast<int> (utf8.size()), wide.data(), length);
    return wide;
}
#endif

std::vector<HostHitPoint> sampleHitPoints()
{
    // Id, bar, tick, time and label; the 4000 ms agree with millisAt (3, 0).
    return { { 1, 3, 0, 4000, "Chorus" } };
}

// The sample hit point gives "[{1,3,0,4000,'Chorus'}]" and an empty list gives "[]".
std::string hitPointsText (const std::vector<HostHitPoint>& hitPoints)
{
    std::string text = "[";
    for (const auto& hitPoint : hitPoints)
    {
        // The host's quoted strings have no escapes: a quote cannot be part of a label.
        auto label = hitPoint.label;
        label.erase (std::remove (label.begin(), label.end(), '\''), label.end());

        // More than the opening bracket means that an entry is already there, so a comma is due.
        if (text.size() > 1)
            text += ",";
        text += "{" + std::to_string (hitPoint.id) + "," + std::to_string (hitPoint.barId) + ","
                + std::to_string (hitPoint.pos) + "," + std::to_string (hitPoint.timeMillis) + ",'" + label + "'}";
    }
    return text + "]";
}

// A file that is missing or cannot be opened reads as an empty text, so callers see an absent
// mailbox file as one without lines.
std::string readWholeFile (const std::filesystem::path& file)
{
    // Binary mode keeps "\r\n" as it is: appendHostLines writes the text it read here back, and
    // its line ends must not change on the way.
    std::ifstream in (file, std::ios::binary);
    if (! in)
        return {};

    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Accepts both "\n" and "\r\n" line ends. A line end at the very end of the file adds no empty
// line.
std::vector<std::string> readLines (const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    std::istringstream in (readWholeFile (file));
    for (std::string line; std::getline (in, line);)
    {
        if (! line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back (line);
    }
    return lines;
}

// Reads lines such as "lastReceived=G12": the number starts two characters after the "=" sign's
// position, which skips the sign and the tag letter. The first line that starts with key decides,
// even if it holds no number.
std::optional<int> readTaggedNumber (const std::filesystem::path& file, const std::string& key)
{
    for (const auto& line : readLines (file))
    {
        if (line.rfind (key, 0) != 0)
            continue;

        const auto equals = line.find ('=');
        // substr throws when its start lies beyond the end, which would happen for a line ending
        // in "=".
        if (equals == std::string::npos || equals + 2 > line.size())
            return std::nullopt;
        return leadingNumber (line.substr (equals + 2));
    }
    return std::nullopt;
}

//==============================================================================
struct MailboxPeer::StartedProgram
{
    // pid and, on Windows, process are set before the waiter thread starts. ended and exitCode are
    // written by that thread under programsMutex, and exitCode means something only once ended is
    // true.
    int pid = 0;
#if defined(_WIN32)
    HANDLE process = nullptr;
#endif
    bool ended = false;
    int exitCode = 0;
    std::thread waiter;
};

MailboxPeer::MailboxPeer (std::filesystem::path folder, std::filesystem::path programExecutable)
    : mailboxFolder (std::move (folder))
    , program (std::move (programExecutable))
{
    // Carries on where an earlier run of the plug-in stopped. Without a state file the last id is
    // 0, so guest lines from id 1 on count as new.
    lastHandledId = readTaggedNumber (fileInMailbox ("hostCommState.txt"), "lastReceived").value_or (0);
}

MailboxPeer::~MailboxPeer()
{
    // Playback ends first because its loop can itself start programs, which would then be missing
    // from the list waited for below. The program is not told.
    endPlayback (false);

    std::vector<std::shared_ptr<StartedProgram>> started;
    {
        std::unique_lock lock (programsMutex);
        const auto allEnded = [this]
        {
            return std::all_of (programs.begin(), programs.end(), [] (const auto& p)
                                { return p->ended; });
        };

        // Started programs get five seconds to end by themselves, then a termination signal and
        // two more seconds, and are killed after that.
        if (! programEnded.wait_for (lock, std::chrono::seconds (5), allEnded))
        {
            for (const auto& p : programs)
                if (! p->ended)
                    terminate (*p, SIGTERM);

            if (! programEnded.wait_for (lock, std::chrono::seconds (2), allEnded))
                for (const auto& p : programs)
                    if (! p->ended)
                        terminate (*p, killSignal);
        }
        // The waiter threads need programsMutex to mark their process as ended, so they are joined
        // from a copy of the list once the lock is released; joining under the lock could block
        // forever.
        started = programs;
    }

    for (const auto& p : started)
    {
        if (p->waiter.joinable())
            p->waiter.join();
#if defined(_WIN32)
        ::CloseHandle (p->process);
#endif
    }
}

// Called with programsMutex held. The Windows exit code matches what waitForExitCode reports
// elsewhere for a process ended by a signal: 128 + 15 = 143 for SIGTERM.
bool MailboxPeer::terminate (StartedProgram& started, int signal)
{
#if defined(_WIN32)
    // Windows has no signals: the process ends with the code a signal would have given.
    return ::TerminateProcess (started.process, static_cast<UINT> (128 + signal)) != 0;
#else
    return ::kill (started.pid, signal) == 0;
#endif
}

void MailboxPeer::setLog (Log newLog)
{
    const std::scoped_lock lock (mutex);
    logSink = std::move (newLog);
}

// The handler returns true when it has dealt with a line; otherwise the built-in answers get their
// turn. It is called without the mutex held, on the play thread too while playback runs.
void MailboxPeer::setGuestLineHandler (GuestLineHandler handler)
{
    const std::scoped_lock lock (mutex);
    guestLineHandler = std::move (handler);
}

// The sink is copied under the mutex and called outside it, so a slow sink does not hold up the
// mailbox. Callers in turn release the mutex before they log.
void MailboxPeer::log (const std::string& line) const
{
    Log sink;
    {
        const std::scoped_lock lock (mutex);
        sink = logSink;
    }
    if (sink)
        sink (line);
}

// Writes a temporary file next to the target and renames it over the target, so that a reader
// finds either the old text or the complete new one. On failure the target stays as it was and
// whyNot, if given, receives the reason.
bool MailboxPeer::replaceFile (const std::filesystem::path& file, const std::string& text, std::string* whyNot) const
{
    // Shared by the peers of this process; together with the process id it gives each write its
    // own temporary name.
    static std::atomic<int> counter { 0 };

    std::error_code error;
    // The result is not looked at here: a folder that could not be made shows when the temporary
    // file fails to open.
    std::filesystem::create_directories (file.parent_path(), error);

    const auto temp = file.parent_path()
                      / ("." + file.filename().string() + ".host-" + std::to_string (currentProcessId()) + "-"
                         + std::to_string (++counter));
    {
        std::ofstream out (temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing before the check brings write errors of the last flush into the stream's state.
        out.close();
        if (! out)
        {
            if (whyNot != nullptr)
                *whyNot = temp.filename().string() + " could not be written";
            std::filesystem::remove (temp, error);
            return false;
        }
    }

    // Windows refuses to replace a file that another process holds open (the program reading
    // it) for the moment it does: try again for a while before giving up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (2);
    for (;;)
    {
        std::filesystem::rename (temp, file, error);
        if (! error)
            return true;
        // The retry does not look at the kind of error, so a lasting one holds the caller for
        // about two seconds.
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    // The message has to be taken before the removal below, which overwrites error.
    if (whyNot != nullptr)
        *whyNot = "could not replace it: " + error.message();
    std::filesystem::remove (temp, error);
    return false;
}

//==============================================================================
bool MailboxPeer::writeHostVersion (int version)
{
    std::string whyNot;
    const auto written = replaceFile (fileInMailbox ("hostVersion.txt"), std::to_string (version) + crlf, &whyNot);
    log ("host version " + std::to_string (version) + (written ? "" : ": hostVersion.txt not written, " + whyNot));
    return written;
}

// The caller holds the mutex. A negative lastHostId means the ids are not known yet; they are then
// taken from the files, as the highest of what the program has acknowledged and what the outbox
// still holds. With "lastReceived=H7" and an outbox up to H9 the next id is 10.
int MailboxPeer::nextHostIdLocked()
{
    if (lastHostId < 0)
    {
        lastHostId = readTaggedNumber (fileInMailbox ("guestCommState.txt"), "lastReceived").value_or (0);
        for (const auto& line : readLines (fileInMailbox ("hostOutbox.txt")))
            lastHostId = std::max (lastHostId, messageLineId (line).value_or (0));
    }
    return ++lastHostId;
}

int MailboxPeer::rereadHostIds()
{
    const std::scoped_lock lock (mutex);
    // Forgets the cached id so that the files are read again, as is needed when something else has
    // changed them.
    lastHostId = -1;
    const auto next = nextHostIdLocked();
    // nextHostIdLocked has already counted one up; taking it back leaves that id for the next line
    // to be written.
    lastHostId = next - 1;
    return lastHostId;
}

int MailboxPeer::appendHostLine (const std::string& target, const std::string& payload)
{
    return appendHostLines ({ { target, payload } });
}

// Appends the messages in a single replacement of the outbox, so the program sees all of them or
// none. Returns the id of the last one, or -1 for an empty list or a failed write. It does not
// start the program.
int MailboxPeer::appendHostLines (const std::vector<std::pair<std::string, std::string>>& targetsAndPayloads)
{
    if (targetsAndPayloads.empty())
        return -1;

    std::vector<std::string> written;
    int lastId = -1;
    std::string whyNot;
    {
        const std::scoped_lock lock (mutex);
        const auto outbox = fileInMailbox ("hostOutbox.txt");
        auto text = readWholeFile (outbox);
        // An outbox whose last line has no line end would otherwise swallow the first new line.
        if (! text.empty() && text.back() != '\n')
            text += crlf;

        // Restored if the write fails, so that no ids are lost. It may still be -1, in which case
        // the next call reads the files again.
        const auto idBefore = lastHostId;
        for (const auto& [target, payload] : targetsAndPayloads)
        {
            lastId = nextHostIdLocked();
            const auto line = "H" + std::to_string (lastId) + ":" + oneLine (target) + "|" + oneLine (payload);
            text += line + crlf;
            // The first three lines are enough for the log; a long batch is summed up by its count
            // and last id.
            if (written.size() < 3)
                written.push_back (line);
        }

        if (! replaceFile (outbox, text, &whyNot))
        {
            lastHostId = idBefore;
            lastId = -1;
        }
    }

    // Logging waits until here because log takes the mutex that the block above held.
    if (lastId < 0)
    {
        log ("hostOutbox.txt could not be written: " + whyNot);
        return -1;
    }

    for (const auto& line : written)
        log ("host line " + shortened (line));
    if (targetsAndPayloads.size() > written.size())
        log ("... " + std::to_string (targetsAndPayloads.size() - written.size()) + " more host lines, up to H"
             + std::to_string (lastId));
    return lastId;
}

// The line must be in the outbox before the program starts and looks for it. A result of -1 can
// also mean that the line was written but the program did not start; the line then stays in the
// outbox.
int MailboxPeer::sendHostMessage (const std::string& target, const std::string& payload)
{
    const auto id = appendHostLine (target, payload);
    if (id < 0)
        return -1;
    return startProgram().has_value() ? id : -1;
}

//==============================================================================
std::optional<std::size_t> MailboxPeer::startProgram (const std::vector<std::string>& arguments)
{
    // Without an executable nothing is started, and sendHostMessage reports -1 although its line
    // was written.
    if (program.empty())
        return std::nullopt;

    auto started = std::make_shared<StartedProgram>();
#if defined(_WIN32)
    auto commandLine = quotedArgument (program.wstring());
    for (const auto& argument : arguments)
        commandLine += L" " + quotedArgument (widened (argument));

    // CreateProcessW requires cb to hold the size of the structure.
    STARTUPINFOW startup {};
    startup.cb = sizeof (startup);
    PROCESS_INFORMATION info {};
    // A start that fails is tried twice more, each failure reported with its error code.
    for (int attempt = 1;; ++attempt)
    {
        // CreateProcessW may write into the command line it is given, hence the string's own
        // mutable buffer.
        if (::CreateProcessW (program.wstring().c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &info))
            break;
        log ("the program could not be started: " + program.string() + " (error " + std::to_string (::GetLastError()) + ")");
        if (attempt == 3)
            return std::nullopt;
        std::this_thread::sleep_for (std::chrono::milliseconds (250));
    }
    ::CloseHandle (info.hThread);
    // The handle stays open for the waiter thread and for terminate; the destructor closes it
    // after the join.
    started->process = info.hProcess;
    started->pid = static_cast<int> (info.dwProcessId);
#else
    // argv points into these strings, so the list is completed before the first pointer is taken
    // and must outlive the spawn call. The first word is the program's own path.
    std::vector<std::string> words { program.string() };
    words.insert (words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back (word.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back (nullptr);

    pid_t spawned = 0;
    if (::posix_spawn (&spawned, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
    {
        log ("the program could not be started: " + program.string());
        return std::nullopt;
    }
    started->pid = static_cast<int> (spawned);
#endif
    const auto pid = started->pid;

    std::size_t index = 0;
    {
        // Held until the entry is listed and its thread stored. The waiter needs the same lock to
        // mark the end, so even a program that exits at once is never marked before that.
        const std::scoped_lock lock (programsMutex);
        index = programs.size();
        programs.push_back (started);

        // Takes a shared pointer to the entry and blocks until the process ends. The destructor
        // joins this thread, so the peer still exists when it logs.
        started->waiter = std::thread ([this, started]
                                       {
                                           const auto code = waitForExitCode (*started);
                                           {
                                               const std::scoped_lock endLock (programsMutex);
                                               started->ended = true;
                                               started->exitCode = code;
                                           }
                                           programEnded.notify_all();
                                           log ("program process " + std::to_string (started->pid)
                                                + " ended, exit code " + std::to_string (code)); });
    }

    log ("started the program (process " + std::to_string (pid) + ")");
    return index;
}

// Blocks until the process ends, and runs without programsMutex so that the other methods stay
// usable meanwhile.
int MailboxPeer::waitForExitCode (const StartedProgram& started)
{
#if defined(_WIN32)
    ::WaitForSingleObject (started.process, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess (started.process, &code);
    return static_cast<int> (code);
#else
    int status = 0;
    // A signal delivered to this process can interrupt waitpid; that is no end of the child, so
    // the wait is repeated.
    while (::waitpid (static_cast<pid_t> (started.pid), &status, 0) < 0 && errno == EINTR)
    {
    }
    // A process ended by a signal gets 128 plus the signal's number, as shells report it: 137 for
    // SIGKILL.
    return WIFSIGNALED (status) ? 128 + WTERMSIG (status) : WEXITSTATUS (status);
#endif
}

std::size_t MailboxPeer::getNumStartedPrograms() const
{
    const std::scoped_lock lock (programsMutex);
    return programs.size();
}

int MailboxPeer::getProgramPid (std::size_t index) const
{
    const std::scoped_lock lock (programsMutex);
    // The id is still returned after the process has ended; -1 stands for an index that was never
    // given out.
    return index < programs.size() ? programs[index]->pid : -1;
}

bool MailboxPeer::isProgramRunning (std::size_t index) const
{
    const std::scoped_lock lock (programsMutex);
    return index < programs.size() && ! programs[index]->ended;
}

std::optional<int> MailboxPeer::waitForProgram (std::size_t index, std::chrono::milliseconds timeout)
{
    std::unique_lock lock (programsMutex);
    if (index >= programs.size())
        return std::nullopt;

    // The wait gives up the lock, and a program started meanwhile may move the vector's elements;
    // the copied pointer stays good.
    const auto entry = programs[index];
    if (! programEnded.wait_for (lock, timeout, [&entry]
                                 { return entry->ended; }))
        return std::nullopt;
    return entry->exitCode;
}

bool MailboxPeer::signalProgram (std::size_t index, int signal)
{
    // Under the lock the process cannot be reaped, so its id still names it.
    const std::scoped_lock lock (programsMutex);
    return index < programs.size() && ! programs[index]->ended && terminate (*programs[index], signal);
}

//==============================================================================
std::vector<GuestLine> MailboxPeer::readNewGuestLines (const std::string& trigger, bool isPlaybackPoll)
{
    // Collects the guest lines above lastHandledId and records the new mark in hostCommState.txt.
    // With 4 handled and G4, G5 and G6 in the outbox it returns the last two and writes
    // "lastReceived=G6". A playback poll neither counts as a run nor logs that nothing was new.
    std::vector<GuestLine> handled;
    bool stateWritten = true;
    {
        const std::scoped_lock lock (mutex);
        if (! isPlaybackPoll)
            ++runs;

        for (const auto& line : readLines (fileInMailbox ("guestOutbox.txt")))
        {
            const auto id = messageLineId (line);
            // lastHandledId moves along inside the loop, so a repeated or lower id further down
            // the file is skipped as well.
            if (! id || *id <= lastHandledId)
                continue;

            const auto colon = line.find (':');
            handled.push_back ({ *id, colon == std::string::npos ? std::string() : line.substr (colon + 1) });
            lastHandledId = *id;
        }

        // The mark is written before the caller carries out the lines, so the program can already
        // see them as received when an answer arrives.
        if (! handled.empty())
            stateWritten = replaceFile (fileInMailbox ("hostCommState.txt"),
                                        "lastReceived=G" + std::to_string (lastHandledId) + crlf);

        handledLines.insert (handledLines.end(), handled.begin(), handled.end());
    }

    if (handled.empty() && ! isPlaybackPoll)
        log ("plug-in run (" + trigger + "): no new guest line");

    for (const auto& line : handled)
        log ("plug-in run (" + trigger + "): handled G" + std::to_string (line.id) + ":" + shortened (line.text));

    if (! stateWritten)
        log ("hostCommState.txt could not be written");

    return handled;
}

// Handles one wake-up of the plug-in: new lines are taken first, then each goes to the handler
// and, if that declines, to the built-in answer for its method. Lines with an unknown method are
// logged and returned but change nothing.
std::vector<GuestLine> MailboxPeer::runHostPlugin (const std::string& trigger)
{
    const auto handled = readNewGuestLines (trigger, false);
    GuestLineHandler handler;
    {
        const std::scoped_lock lock (mutex);
        handler = guestLineHandler;
    }

    // What the plug-in does for the requests it knows; the rest would change the score.
    for (const auto& line : handled)
    {
        if (handler && handler (line.text))
            continue;
        // The argument text given to the methods below keeps its leading "|", which they skip or
        // split off themselves.
        const auto method = methodOf (line.text);
        if (method == "PLAY")
            startPlayback();
        else if (method == "STOP")
            stopPlayback();
        else if (method == "TEST_PLUGIN_KEY")
            sendHostMessage ("RE_TEST_PLUGIN_KEY", "");
        else if (method == "SET_PLAY_LINE_POS")
            movePlayLine (line.text.substr (method.size()));
        else if (method == "KSH.Apply")
            applyKeyshift (line.text.substr (method.size()));
        else if (method == "SDL.Fetch")
            sendHostMessage ("SDL.RE_FETCH", stridelinePassageText);
        else if (method == "EXPAND_REGION")
            expandRegion (line.text.substr (method.size()));
        else if (method == "ADD_HIT_POINT" || method == "EDIT_HIT_POINT" || method == "DELETE_HIT_POINT")
        {
            const auto bar = line.text.find ('|');
            // An empty answer means the request was refused. An accepted one may hold two
            // messages, which go out in one write with one start of the program after it.
            const auto answer = applyHitPointRequest (method, bar == std::string::npos ? std::string() : line.text.substr (bar + 1));
            if (answer.empty())
                log ("hit-point request refused: " + shortened (line.text));
            else if (appendHostLines (answer) >= 0)
                startProgram();
        }
    }

    return handled;
}

void MailboxPeer::expandRegion (const std::string& arguments)
{
    // "|<track ids>|<target bar>|<first>-<last>"
    const auto parts = split (arguments, '|');
    // The leading "|" makes an empty first part, so "|3|9|1-4" has four parts and gives target 9,
    // first 1 and last 4. The track ids are not used.
    const auto range = parts.size() == 4 ? split (parts[3], '-') : std::vector<std::string>();
    const auto target = parts.size() == 4 ? parseInt (parts[2]) : std::nullopt;
    const auto first = range.size() == 2 ? parseInt (range[0]) : std::nullopt;
    const auto last = range.size() == 2 ? parseInt (range[1]) : std::nullopt;
    // If one of the numbers is missing or malformed the answer stays empty, and the request is
    // logged as refused instead of sent.
    const auto answer = target && first && last ? partialRegionScoreUpdate (*target, *first, *last) : std::string();

    if (answer.empty())
        log ("expand-region request refused: " + shortened (arguments));
    else
        sendHostMessage ("RE_EXPAND_REGION", answer);
}

std::vector<HostHitPoint> MailboxPeer::getHitPoints() const
{
    const std::scoped_lock lock (mutex);
    return hitPoints;
}

void MailboxPeer::setHitPoints (std::vector<HostHitPoint> newHitPoints)
{
    const std::scoped_lock lock (mutex);
    hitPoints = std::move (newHitPoints);
}

// Changes the hit points and returns the messages that report it. An empty result is a refusal,
// and the checks come before any change, so the list is then untouched. Sending is left to the
// caller because appendHostLines takes the mutex held here.
std::vector<std::pair<std::string, std::string>> MailboxPeer::applyHitPointRequest (const std::string& method,
                                                                                    const std::string& arguments)
{
    const std::scoped_lock lock (mutex);
    const auto parts = split (arguments, ';');
    std::optional<int> addedId;

    // An id text that is no number matches nothing and gives end(), just like an unknown id.
    const auto find = [this] (const std::string& idText)
    {
        const auto id = parseInt (idText);
        return std::find_if (hitPoints.begin(), hitPoints.end(), [&id] (const auto& h)
                             { return id && h.id == *id; });
    };

    if (method == "ADD_HIT_POINT")
    {
        // "<label>;<bar>,<pos>"
        const auto position = parts.size() == 2 ? parsePosition (parts[1]) : std::nullopt;
        if (! position)
            return {};

        // One above the highest id in the list: 1 and 4 give 5, and an empty list gives 0.
        int id = 0;
        for (const auto& h : hitPoints)
            id = std::max (id, h.id + 1);

        hitPoints.push_back ({ id, position->first, position->second, millisAt (position->first, position->second), parts[0] });
        addedId = id;
    }
    else if (method == "EDIT_HIT_POINT")
    {
        // "<id>;<label>;" and, for a move, "<bar>,<pos>"
        if (parts.size() != 3)
            return {};

        const auto found = find (parts[0]);
        const auto position = parsePosition (parts[2]);
        // An empty position keeps the place and changes the label alone; a position that is there
        // but malformed refuses the whole edit. "1;Verse;5,512" moves hit point 1 to 9000 ms.
        if (found == hitPoints.end() || (! parts[2].empty() && ! position))
            return {};

        found->label = parts[1];
        if (position)
        {
            found->barId = position->first;
            found->pos = position->second;
            found->timeMillis = millisAt (position->first, position->second);
        }
    }
    else
    {
        // The remaining method, "DELETE_HIT_POINT", takes the id as its whole argument.
        const auto found = parts.size() == 1 ? find (parts[0]) : hitPoints.end();
        if (found == hitPoints.end())
            return {};
        hitPoints.erase (found);
    }

    // Sorts by bar and tick after an addition or a move; hit points at the same place keep their
    // order.
    std::stable_sort (hitPoints.begin(), hitPoints.end(),
                      [] (const auto& a, const auto& b)
                      { return std::tie (a.barId, a.pos) < std::tie (b.barId, b.pos); });

    // The full list goes first, so the program already has the new hit point when the message with
    // its id follows.
    std::vector<std::pair<std::string, std::string>> answer { { "TEMPO_REFRESH", hitPointsText (hitPoints) } };
    if (addedId)
        answer.emplace_back ("RE_ADD_HIT_POINT", std::to_string (*addedId));
    return answer;
}

int MailboxPeer::runKeyshift (const std::string& keyName, bool isMajor)
{
    {
        // The key is remembered because a later "KSH.Apply" may change the name alone and then
        // reuses the stored major or minor.
        const std::scoped_lock lock (mutex);
        keyshiftKeyName = keyName;
        keyshiftKeyIsMajor = isMajor;
    }
    return sendHostMessage ("KSH.USER_TRIGGER", makeKeyshiftSourceKeyPayload (keyName, isMajor));
}

// Answers "KSH.Apply" with the resulting source key.
// "|subAction:InsertSignature|mode:K|destKeyName:D|destKeyType:Minor" stores D minor and sends
// {"srcKeyName":"D","srcKeyIsMajor":0,}. Another subAction is ignored.
void MailboxPeer::applyKeyshift (const std::string& argumentText)
{
    // "|name:value|name:value..."
    std::map<std::string, std::string> values;
    std::istringstream pairs (argumentText);
    // The empty piece before the first "|" has no colon and drops out. A value may contain colons,
    // since the first one splits, and a repeated name keeps its last value.
    for (std::string pair; std::getline (pairs, pair, '|');)
        if (const auto colon = pair.find (':'); colon != std::string::npos)
            values[pair.substr (0, colon)] = pair.substr (colon + 1);

    if (values["subAction"] != "InsertSignature")
        return;

    std::string payload;
    {
        const std::scoped_lock lock (mutex);
        keyshiftKeyName = values["destKeyName"];
        // In mode "K" any type but "Minor", a missing one included, counts as major; in other
        // modes the stored value stays.
        if (values["mode"] == "K")
            keyshiftKeyIsMajor = values["destKeyType"] != "Minor";
        payload = makeKeyshiftSourceKeyPayload (keyshiftKeyName, keyshiftKeyIsMajor);
    }

    log ("Keyshift sets the key signature " + values["destKeyName"]);
    sendHostMessage ("KSH.UPDATE_SOURCE_KEY", payload);
}

// Runs on the play thread and returns whether a "STOP" was among the new lines. Calling
// stopPlayback here would make the thread join itself. Lines after the "STOP" in the same batch
// are still gone through.
bool MailboxPeer::runHostPluginWhilePlaying()
{
    // Only the lines are read here: a "STOP" is for the play loop itself to carry out.
    GuestLineHandler handler;
    {
        const std::scoped_lock lock (mutex);
        handler = guestLineHandler;
    }
    auto stopRequested = false;
    for (const auto& line : readNewGuestLines ("playback", true))
    {
        const auto method = methodOf (line.text);
        if (method == "STOP")
            stopRequested = true;
        // The playback is the play loop's own while it runs.
        else if (method != "PLAY" && handler && handler (line.text))
            continue;
        else if (method == "TEST_PLUGIN_KEY")
            sendHostMessage ("RE_TEST_PLUGIN_KEY", "");
    }
    return stopRequested;
}

int MailboxPeer::getLastHandledId() const
{
    const std::scoped_lock lock (mutex);
    return lastHandledId;
}

std::vector<GuestLine> MailboxPeer::getHandledLines() const
{
    const std::scoped_lock lock (mutex);
    return handledLines;
}

// Counts the calls of runHostPlugin; the polls during playback are left out.
int MailboxPeer::getNumRuns() const
{
    const std::scoped_lock lock (mutex);
    return runs;
}

//==============================================================================
namespace
{
// 120 quarter notes a minute in 4/4: a quarter is 256 ticks and 500 ms.
std::string playStateLine (bool playing, long long elapsedMs)
{
    // 2500 ms are 1280 ticks, one full bar and 256 more, which gives "T;2,256;4/4;2500". Bars
    // count from 1.
    const auto ticks = elapsedMs * 256 / 500;
    return std::string (playing ? "T" : "F") + ";" + std::to_string (ticks / 1024 + 1) + ","
           + std::to_string (ticks % 1024) + ";4/4;" + std::to_string (elapsedMs) + crlf;
}
} // namespace

void MailboxPeer::movePlayLine (const std::string& arguments)
{
    // "|<bar>,<ticks>" of a score of 4/4 bars.
    int bar = 0;
    int ticks = 0;
    char comma = 0;
    // Drops the leading "|"; an empty text makes the reading below fail and so refuses the
    // request.
    std::istringstream in (arguments.size() > 1 ? arguments.substr (1) : std::string());
    if (! (in >> bar >> comma >> ticks) || comma != ',' || bar < 1 || ticks < 0)
    {
        log ("play line request refused: " + shortened (arguments));
        return;
    }

    {
        // While playing, the play loop owns playState.txt and would soon overwrite the position,
        // so the request is dropped.
        const std::scoped_lock lock (playMutex);
        if (playing)
            return;
    }

    // The reverse of playStateLine: bar 3, tick 512 is 2560 ticks, which gives 5000 ms. The cast
    // makes the product long long, so a high bar number does not overflow an int.
    const auto elapsedMs = ((long long) (bar - 1) * 1024 + ticks) * 500 / 256;
    replaceFile (fileInMailbox ("playState.txt"), "F;" + std::to_string (bar) + "," + std::to_string (ticks) + ";4/4;"
                                                      + std::to_string (elapsedMs) + crlf);
}

void MailboxPeer::startPlayback()
{
    {
        // Held over the whole change so that a start and a stop cannot mix. playMutex is taken
        // only briefly inside, because the play loop needs it to finish while it is being joined.
        const std::scoped_lock control (playControlMutex);
        {
            const std::scoped_lock lock (playMutex);
            if (playing)
                return;
        }

        // A play loop that stopped itself (on a "STOP" it read) has ended or is ending.
        if (playThread.joinable())
            playThread.join();

        {
            const std::scoped_lock lock (playMutex);
            playing = true;
            playStart = std::chrono::steady_clock::now();
        }

        // Written before the thread exists, so the loop's later states cannot be overwritten by
        // this first one.
        replaceFile (fileInMailbox ("playState.txt"), playStateLine (true, 0));
        // Assigning to a std::thread that is still joinable would terminate the process, which is
        // why the old one is joined above.
        playThread = std::thread ([this]
                                  { playLoop(); });
    }

    log ("playback started");
    sendHostMessage ("START_AUTOM_CONSUME", "");
}

void MailboxPeer::stopPlayback()
{
    endPlayback (true);
}

// Ends the playback and waits for its thread. With tellTheProgram false, as in the destructor,
// neither the stopped state nor a message is written.
void MailboxPeer::endPlayback (bool tellTheProgram)
{
    {
        const std::scoped_lock control (playControlMutex);
        bool wasPlaying = false;
        std::chrono::milliseconds elapsed {};
        {
            const std::scoped_lock lock (playMutex);
            wasPlaying = playing;
            playing = false;
            elapsed = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - playStart);
        }
        // Wakes the loop at once instead of letting it sleep out its period.
        playWake.notify_all();

        // Done even when nothing was playing: a loop that ended on its own "STOP" leaves a thread
        // that still has to be joined.
        if (playThread.joinable())
            playThread.join();

        if (! wasPlaying || ! tellTheProgram)
            return;

        // After the join, so the loop cannot put a "T" line over this final "F" one.
        replaceFile (fileInMailbox ("playState.txt"), playStateLine (false, elapsed.count()));
    }

    log ("playback stopped");
    sendHostMessage ("STOP_AUTOM_CONSUME", "");
}

bool MailboxPeer::isPlaying() const
{
    const std::scoped_lock lock (playMutex);
    return playing;
}

// Rewrites the play state once per period and polls the guest lines, until playing is cleared from
// outside or a "STOP" line arrives. In the first case endPlayback reports the stop, in the second
// this loop does.
void MailboxPeer::playLoop()
{
    std::unique_lock lock (playMutex);
    // wait_for returns false when the period has passed with playing still set, which runs the
    // body, and true once playing is cleared.
    while (! playWake.wait_for (lock, std::chrono::milliseconds (playStatePeriodMs), [this]
                                { return ! playing; }))
    {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - playStart);
        replaceFile (fileInMailbox ("playState.txt"), playStateLine (true, elapsed.count()));

        // While it plays the plug-in keeps running: it reads the guest outbox itself, since
        // Tessarel does not wake it meanwhile.
        lock.unlock();
        const auto stopRequested = runHostPluginWhilePlaying();
        lock.lock();

        // endPlayback may have cleared playing while the lock was free; it then reports the stop,
        // and checking again here keeps it from being reported twice.
        if (stopRequested && playing)
        {
            playing = false;
            const auto played = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - playStart);
            // Released before the slower file write and the start of the program, so isPlaying
            // does not have to wait for them.
            lock.unlock();

            replaceFile (fileInMailbox ("playState.txt"), playStateLine (false, played.count()));
            log ("playback stopped");
            sendHostMessage ("STOP_AUTOM_CONSUME", "");
            return;
        }
    }
}

} // namespace hostsim
