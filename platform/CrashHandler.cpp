/*
 * Turns a crash into a report file and a mark that the next start picks up. installCrashHandler
 * copies the paths into fixed buffers and then registers onFatalSignal and onTerminate. Both pass
 * beginReport, which lets one thread through, write the report, leave the mark and end the process
 * by a signal. takePendingCrashAlert runs in a later process and shares nothing with the handlers
 * but the mark's file name and folder. Code reached from onFatalSignal must not allocate or lock,
 * because the signal may have interrupted the allocator itself.
 */
#include "platform/CrashHandler.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{
const juce::String dumpFileName { "tsl_crash_log.dmp" };
const juce::String pendingAlertFileName { "tsl_crash_alert.pending" };

// Everything the handlers need, prepared at installation: inside a signal handler only
// async-signal-safe calls (open, write, close, mkdir, backtrace_symbols_fd) are made.
std::array<char, 4096> logFolderPath {};
// An empty dumpPath or pendingAlertPath means that there is nowhere to write; a crash then ends
// the process without a report or a mark.
std::array<char, 4096> dumpPath {};
std::array<char, 4096> pendingAlertPath {};
std::array<char, 4096> executablePath {};
std::atomic<bool> reporting { false };
thread_local bool reportingOnThisThread = false;
std::array<char, 1 << 16> alternateStack {};

constexpr std::array fatalSignals { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };
constexpr int maxFrames = 64;

// Refuses a path that does not fit with its terminating zero, rather than cutting it to a
// different path: 4095 bytes fit, 4096 do not.
bool copyPath (std::array<char, 4096>& target, const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
    if (path.size() >= target.size())
        return false;
    std::memcpy (target.data(), path.c_str(), path.size() + 1);
    return true;
}

// Continues after a partial write and after an interruption; any other failure drops the rest of
// the text, as a handler has nowhere to report it.
void writeText (int fd, const char* text)
{
    auto length = std::strlen (text);
    while (length > 0)
    {
        const auto n = ::write (fd, text, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        length -= static_cast<size_t> (n);
    }
}

// Fills the buffer from its end, lowest digit first, so no reversal is needed: 255 in base 16
// gives "ff". The do loop makes 0 come out as "0". The base must lie between 2 and 16, the range
// of the digit table.
void writeNumber (int fd, unsigned long value, unsigned base)
{
    char digits[32];
    auto* p = digits + sizeof (digits);
    *--p = 0;
    do
    {
        *--p = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0);
    writeText (fd, p);
}

const char* signalName (int signal)
{
    switch (signal)
    {
        case SIGSEGV:
            return "SIGSEGV (segmentation fault)";
        case SIGBUS:
            return "SIGBUS (bus error)";
        case SIGFPE:
            return "SIGFPE (arithmetic error)";
        case SIGILL:
            return "SIGILL (illegal instruction)";
        case SIGABRT:
            return "SIGABRT (abort)";
        default:
            return "unknown signal";
    }
}

// Returns a descriptor that the caller closes, or -1. The folder may have been deleted since
// installation, so a missing one is created and the open tried once more.
int openReport()
{
    if (dumpPath[0] == 0)
        return -1;

    auto fd = ::open (dumpPath.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 && errno == ENOENT)
    {
        ::mkdir (logFolderPath.data(), 0755);
        fd = ::open (dumpPath.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    return fd;
}

// The frames show offsets into the executable; with its path they can be resolved later
// (addr2line -e <path> <offset>).
void writeStackTrace (int fd)
{
    writeText (fd, "Program: ");
    writeText (fd, executablePath.data());
    writeText (fd, "\n");

    void* frames[maxFrames];
    const auto count = ::backtrace (frames, maxFrames);
    writeText (fd, "\nStack trace : \n");
    ::backtrace_symbols_fd (frames, count, fd);
}

// The file's existence is the whole message; it stays empty. With an empty path the open fails and
// no mark is left.
void markAlertPending()
{
    const auto fd = ::open (pendingAlertPath.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close (fd);
}

// Only the first failing thread reports; a thread that fails while reporting, or a second
// thread that fails meanwhile, must not write into the same report.
bool beginReport()
{
    // Tested before the shared flag: a thread that fails inside its own report would otherwise
    // reach the pause below and hang the process. With false it skips the report and goes on to
    // end the process.
    if (reportingOnThisThread)
        return false;
    reportingOnThisThread = true;

    if (reporting.exchange (true))
    {
        for (;;)
            ::pause(); // the reporting thread ends the process
    }
    return true;
}

void onFatalSignal (int signal, siginfo_t* info, void*)
{
    if (beginReport())
    {
        if (const auto fd = openReport(); fd >= 0)
        {
            writeText (fd, "Tessarel crash report\n\nSignal: ");
            writeText (fd, signalName (signal));
            writeText (fd, ", number ");
            writeNumber (fd, static_cast<unsigned long> (signal), 10);
            writeText (fd, "\n");

            // A positive si_code comes from the kernel, as for a bad memory access, and si_addr is
            // then printed. Signals sent by kill, raise or abort carry zero or a negative code,
            // where si_addr has no meaning.
            if (info != nullptr && info->si_code > 0)
            {
                writeText (fd, "Address: 0x");
                writeNumber (fd, reinterpret_cast<unsigned long> (info->si_addr), 16);
                writeText (fd, "\n");
            }
            else
            {
                writeText (fd, "Address: none (the signal was sent, not raised by a fault)\n");
            }

            writeStackTrace (fd);
            ::close (fd);
        }

        markAlertPending();
    }

    // End by the same signal with its default action, so that the parent sees the real
    // cause. The signal is blocked until this handler returns.
    ::signal (signal, SIG_DFL);
    ::raise (signal);
}

[[noreturn]] void onTerminate()
{
    if (beginReport())
    {
        // Unlike onFatalSignal, this runs as an ordinary call on the failing thread, so the report
        // may use juce::String and exceptions.
        juce::String reason;
        if (auto current = std::current_exception())
        {
            try
            {
                // Rethrowing is the portable way to reach the exception object; both catch clauses
                // keep it from leaving this noreturn function.
                std::rethrow_exception (current);
            }
            catch (const std::exception& e)
            {
                reason = e.what();
            }
            catch (...)
            {
                reason = "an exception of unknown type";
            }
        }

        if (const auto fd = openReport(); fd >= 0)
        {
            writeText (fd, "Tessarel crash report\n\nstd::terminate: ");
            writeText (fd, reason.isNotEmpty() ? "uncaught exception: " : "called without an exception");
            // Line breaks in the message become spaces, so the reason stays on one line of the
            // report: "a\r\nb" gives "a", two spaces, "b".
            writeText (fd, reason.replaceCharacters ("\r\n", "  ").toRawUTF8());
            writeText (fd, "\n");
            writeStackTrace (fd);
            ::close (fd);
        }

        markAlertPending();
    }

    ::signal (SIGABRT, SIG_DFL);
    // SIGABRT is back at its default here, so abort ends the process without passing through
    // onFatalSignal.
    std::abort();
}
} // namespace

juce::String getCrashAlertText()
{
    return "To help us resolve this issue as quickly as possible, please click the Open Log File Location button and send the log to "
           + supportEmailAddress + ".\n\nThanks for your help!";
}

juce::File getCrashDumpFile (const juce::File& logFolder)
{
    logFolder.createDirectory();
    return logFolder.getChildFile (dumpFileName);
}

// The handlers are registered last, so that on a first installation a signal cannot reach them
// before the paths, the unwinder and the alternate stack are ready.
void installCrashHandler (const juce::File& logFolder)
{
    const auto dumpFile = getCrashDumpFile (logFolder);
    if (! copyPath (logFolderPath, logFolder) || ! copyPath (dumpPath, dumpFile)
        || ! copyPath (pendingAlertPath, logFolder.getChildFile (pendingAlertFileName)))
    {
        dumpPath[0] = 0;
        pendingAlertPath[0] = 0;
    }

    if (! copyPath (executablePath, juce::File::getSpecialLocation (juce::File::currentExecutableFile)))
        executablePath[0] = 0;

    // The first call of backtrace loads the unwinder; do it now, not inside a handler.
    void* frames[1];
    ::backtrace (frames, 1);

    // A stack overflow leaves no stack for the handler on the failing thread.
    stack_t stack {};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    ::sigaltstack (&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    // SA_SIGINFO supplies the siginfo_t with the address, SA_ONSTACK selects the alternate stack,
    // and SA_RESETHAND restores the default action on entry, so the handler is entered once for a
    // given signal.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset (&action.sa_mask);

    for (const auto signal : fatalSignals)
        ::sigaction (signal, &action, nullptr);

    std::set_terminate (onTerminate);
}

juce::String takePendingCrashAlert (const juce::File& logFolder)
{
    const auto mark = logFolder.getChildFile (pendingAlertFileName);
    // A mark that cannot be deleted yields no alert; otherwise the same alert would return at
    // every start.
    if (! mark.existsAsFile() || ! mark.deleteFile())
        return {};
    return getCrashAlertText();
}

} // namespace platform
