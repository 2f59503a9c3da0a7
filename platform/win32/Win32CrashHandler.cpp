#include "platform/CrashHandler.h"
#include "platform/win32/Win32Handle.h"

#include <dbghelp.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cwchar>
#include <exception>

namespace platform
{

namespace
{
const juce::String dumpFileName { "tsl_crash_log.dmp" };
const juce::String pendingAlertFileName { "tsl_crash_alert.pending" };

// Prepared at installation, so that the failing process only creates files and writes the
// dump.
std::array<wchar_t, 32768> dumpPath {};
std::array<wchar_t, 32768> pendingAlertPath {};
std::atomic<bool> reporting { false };

bool copyPath (std::array<wchar_t, 32768>& target, const juce::File& file)
{
    const auto path = file.getFullPathName();
    const auto* wide = path.toWideCharPointer();
    const auto length = std::wcslen (wide);
    if (length >= target.size())
        return false;
    std::wmemcpy (target.data(), wide, length + 1);
    return true;
}

void markAlertPending()
{
    win32::UniqueHandle mark (::CreateFileW (pendingAlertPath.data(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Writes a minidump of the whole process (threads, stacks, loaded modules, the faulting
// context when there is one) over an older report. Only the first failure reports; a
// second thread failing meanwhile waits for the process to end.
void writeReport (EXCEPTION_POINTERS* exception)
{
    if (reporting.exchange (true))
    {
        ::Sleep (INFINITE);
        return;
    }

    if (dumpPath[0] != 0)
    {
        const win32::UniqueHandle file (::CreateFileW (dumpPath.data(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.isValid())
        {
            MINIDUMP_EXCEPTION_INFORMATION info {};
            info.ThreadId = ::GetCurrentThreadId();
            info.ExceptionPointers = exception;
            info.ClientPointers = FALSE;

            const auto type = static_cast<MINIDUMP_TYPE> (MiniDumpWithThreadInfo | MiniDumpWithIndirectlyReferencedMemory
                                                          | MiniDumpScanMemory);
            ::MiniDumpWriteDump (::GetCurrentProcess(), ::GetCurrentProcessId(), file.get(), type,
                                 exception != nullptr ? &info : nullptr, nullptr, nullptr);
        }
    }

    if (pendingAlertPath[0] != 0)
        markAlertPending();
}

LONG WINAPI onUnhandledException (EXCEPTION_POINTERS* exception)
{
    writeReport (exception);
    return EXCEPTION_EXECUTE_HANDLER; // ends the process with the exception's code
}

// abort(), a failed assert() of the C runtime, and std::terminate come here: report with
// the current context, then end as abort does.
void reportWithCurrentContext()
{
    CONTEXT context {};
    ::RtlCaptureContext (&context);
    EXCEPTION_RECORD record {};
    record.ExceptionCode = STATUS_FATAL_APP_EXIT;
    record.ExceptionAddress = reinterpret_cast<void*> (context.Rip);
    EXCEPTION_POINTERS pointers { &record, &context };
    writeReport (&pointers);
}

void onAbortSignal (int)
{
    reportWithCurrentContext();
    ::TerminateProcess (::GetCurrentProcess(), 3);
}

[[noreturn]] void onTerminate()
{
    reportWithCurrentContext();
    ::TerminateProcess (::GetCurrentProcess(), 3);
    std::_Exit (3);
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

void installCrashHandler (const juce::File& logFolder)
{
    const auto dumpFile = getCrashDumpFile (logFolder);
    if (! copyPath (dumpPath, dumpFile) || ! copyPath (pendingAlertPath, logFolder.getChildFile (pendingAlertFileName)))
    {
        dumpPath[0] = 0;
        pendingAlertPath[0] = 0;
    }

    // Loads dbghelp now, not in a failing process. The dump needs no symbols: without
    // deferred loads some dbghelp versions (Wine's) read every module's debug information
    // while writing it, which takes many seconds.
    ::LoadLibraryW (L"dbghelp.dll");
    ::SymSetOptions (::SymGetOptions() | SYMOPT_DEFERRED_LOADS);

    // A stack overflow leaves the failing thread too little stack to write the dump.
    ULONG guarantee = 64 * 1024;
    ::SetThreadStackGuarantee (&guarantee);

    ::SetErrorMode (SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    ::SetUnhandledExceptionFilter (onUnhandledException);
    std::signal (SIGABRT, onAbortSignal);
    std::set_terminate (onTerminate);
}

juce::String takePendingCrashAlert (const juce::File& logFolder)
{
    const auto mark = logFolder.getChildFile (pendingAlertFileName);
    if (! mark.existsAsFile() || ! mark.deleteFile())
        return {};
    return getCrashAlertText();
}

} // namespace platform
