/*
 * Runs an encoder as a child process fed through a pipe on its standard input, with its output and
 * errors sent to NUL. The runner's start quotes the arguments, opens the pipe and launches the
 * child, then hands the process handle and the pipe's writing end to a Win32EncoderProcess. The
 * caller writes the data, closes the input to mark its end and waits for the exit code; the
 * destructor does the last two itself and terminates a child that stays. A replacement runner,
 * when one is set, takes the place of the system one for later callers.
 */
#include "platform/EncoderRunner.h"
#include "platform/win32/Win32Handle.h"

#include <mutex>

namespace platform
{
namespace
{
constexpr int terminateGraceMs = 1000;
constexpr int closeGraceMs = 3000;

std::mutex runnerMutex;
std::unique_ptr<EncoderRunner>& replacedRunner()
{
    static std::unique_ptr<EncoderRunner> runner;
    return runner;
}

// The two locks are separate so that a thread waiting for the exit does not keep another from
// writing or closing the input: mutex guards input, waitMutex guards status.
class Win32EncoderProcess final : public EncoderProcess
{
public:
    Win32EncoderProcess (win32::UniqueHandle processHandle, win32::UniqueHandle inputPipe)
        : process (std::move (processHandle))
        , input (std::move (inputPipe))
    {
    }

    // A child that reads on after its input ends gets 3000 ms here and another 1000 ms in
    // terminate before it is ended by force.
    ~Win32EncoderProcess() override
    {
        closeInput();
        if (! waitForExit (closeGraceMs).has_value())
            terminate();
    }

    bool write (const void* data, std::size_t size) override
    {
        const std::scoped_lock lock (mutex);
        if (! input.isValid())
            return false;

        const auto* bytes = static_cast<const char*> (data);
        while (size > 0)
        {
            // WriteFile counts in a DWORD, so large data goes in pieces of at most 1 MiB: 2.5 MiB
            // takes at least three calls. A call may accept less than asked, hence the advance by
            // written.
            const auto chunk = static_cast<DWORD> (std::min<std::size_t> (size, 1 << 20));
            DWORD written = 0;
            // A reader that has gone makes this fail with ERROR_NO_DATA or ERROR_BROKEN_PIPE.
            if (! ::WriteFile (input.get(), bytes, chunk, &written, nullptr) || written == 0)
                return false;
            bytes += written;
            size -= written;
        }
        return true;
    }

    // The child sees the end of its data only when this handle closes. Closing twice does nothing,
    // and later writes return false.
    void closeInput() override
    {
        const std::scoped_lock lock (mutex);
        input.reset();
    }

    std::optional<int> waitForExit (int timeoutMs) override
    {
        const std::scoped_lock lock (waitMutex);
        // The exit code is read once and kept, so calls after the end return at once with the same
        // value.
        if (status.has_value())
            return status;

        // A negative timeout waits without limit and 0 only polls. No value means that the end was
        // not observed in that time.
        if (::WaitForSingleObject (process.get(), timeoutMs < 0 ? INFINITE : static_cast<DWORD> (timeoutMs)) != WAIT_OBJECT_0)
            return std::nullopt;

        DWORD code = 255;
        ::GetExitCodeProcess (process.get(), &code);
        // Codes above the int range turn negative: 0xC0000005, an access violation, becomes
        // -1073741819.
        status = static_cast<int> (code);
        return status;
    }

    void terminate() override
    {
        if (waitForExit (0).has_value())
            return;
        // Without input the encoder finishes on its own; give it the moment, then end it.
        closeInput();
        if (waitForExit (terminateGraceMs).has_value())
            return;
        ::TerminateProcess (process.get(), 128 + 15);
        // TerminateProcess returns before the process is gone. This waits for the real end and
        // stores the code, 143 unless the child exited by itself first.
        waitForExit (-1);
    }

private:
    win32::UniqueHandle process;
    std::mutex mutex;
    win32::UniqueHandle input;
    std::mutex waitMutex;
    std::optional<int> status;
};

bool isExecutableFile (const juce::File& file)
{
    return file.existsAsFile();
}
} // namespace

juce::String quoteCommandLine (const juce::StringArray& arguments)
{
    // The rules of CommandLineToArgvW and the C runtime: backslashes are literal except
    // before a quote, where each pair is one backslash and an odd one escapes the quote.
    juce::String line;
    for (const auto& argument : arguments)
    {
        if (line.isNotEmpty())
            line << ' ';

        if (argument.isNotEmpty() && ! argument.containsAnyOf (" \t\n\v\""))
        {
            line << argument;
            continue;
        }

        line << '"';
        // Backslashes are held back until the next character shows whether they precede a quote.
        // For x\"y one is pending at the quote, so 1 * 2 + 1 = 3 are written before it.
        int backslashes = 0;
        for (auto p = argument.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;
            if (c == '\\')
            {
                ++backslashes;
                continue;
            }
            if (c == '"')
                line << juce::String::repeatedString ("\\", backslashes * 2 + 1);
            else
                line << juce::String::repeatedString ("\\", backslashes);
            backslashes = 0;
            line << juce::String::charToString (c);
        }
        line << juce::String::repeatedString ("\\", backslashes * 2) << '"';
    }
    return line;
}

// The lock covers the choice, not the use of the returned reference. Whoever takes a runner back
// through setEncoderRunner must keep it alive until its users are done.
EncoderRunner& getEncoderRunner()
{
    const std::scoped_lock lock (runnerMutex);
    if (auto& runner = replacedRunner())
        return *runner;
    static Win32EncoderRunner system;
    return system;
}

// Passing null brings the system runner back; the result is the previous replacement, or null if
// there was none.
std::unique_ptr<EncoderRunner> setEncoderRunner (std::unique_ptr<EncoderRunner> runner)
{
    const std::scoped_lock lock (runnerMutex);
    return std::exchange (replacedRunner(), std::move (runner));
}

std::unique_ptr<EncoderProcess> Win32EncoderRunner::start (const juce::StringArray& arguments)
{
    if (arguments.isEmpty() || arguments[0].isEmpty())
        return nullptr;

    // The child inherits the pipe's reading end and NUL; our writing end stays ours.
    SECURITY_ATTRIBUTES inheritable { sizeof (SECURITY_ATTRIBUTES), nullptr, TRUE };
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (! ::CreatePipe (&readEnd, &writeEnd, &inheritable, 1 << 16))
        return nullptr;
    // Both ends are created inheritable, so the writing end is taken out again. A child holding a
    // copy of it would never see its input end.
    win32::UniqueHandle childInput (readEnd), input (writeEnd);
    ::SetHandleInformation (input.get(), HANDLE_FLAG_INHERIT, 0);

    win32::UniqueHandle nul (::CreateFileW (L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                            OPEN_EXISTING, 0, nullptr));
    if (! nul.isValid())
        return nullptr;

    // Only these three handles go to the child, not every inheritable one of the process.
    SIZE_T listSize = 0;
    ::InitializeProcThreadAttributeList (nullptr, 1, 0, &listSize);
    // The call above only reports the size needed; the list itself is set up in this storage by
    // the next one.
    juce::HeapBlock<char> listStorage (listSize);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST> (listStorage.get());
    if (! ::InitializeProcThreadAttributeList (list, 1, 0, &listSize))
        return nullptr;
    // The list keeps a pointer to this array, which must therefore live until the list is deleted.
    HANDLE inherited[] = { childInput.get(), nul.get() };
    ::UpdateProcThreadAttribute (list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof (inherited), nullptr, nullptr);

    STARTUPINFOEXW startup {};
    // The size is that of the extended structure, matching EXTENDED_STARTUPINFO_PRESENT below;
    // otherwise the handle list would not be honoured.
    startup.StartupInfo.cb = sizeof (startup);
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = childInput.get();
    startup.StartupInfo.hStdOutput = nul.get();
    startup.StartupInfo.hStdError = nul.get();
    startup.lpAttributeList = list;

    // The program is named by its path (never searched for); the command line is writable,
    // as CreateProcessW wants.
    auto commandLine = quoteCommandLine (arguments);
    // A character takes up to two UTF-16 units, plus one for the terminator: 10 characters need 21
    // units, which are the 42 bytes passed to copyToUTF16.
    juce::HeapBlock<wchar_t> commandLineBuffer (static_cast<size_t> (commandLine.length()) * 2 + 1, true);
    commandLine.copyToUTF16 (reinterpret_cast<juce::CharPointer_UTF16::CharType*> (commandLineBuffer.get()),
                             static_cast<size_t> (commandLine.length()) * 4 + 2);

    PROCESS_INFORMATION started {};
    const auto ok = ::CreateProcessW (arguments[0].toWideCharPointer(), commandLineBuffer.get(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                                      &startup.StartupInfo, &started);
    ::DeleteProcThreadAttributeList (list);
    if (! ok)
        return nullptr;

    ::CloseHandle (started.hThread);
    // Our copies of the reading end and NUL close on return. With no reader left here, a write
    // fails once the child is gone instead of filling the pipe.
    return std::make_unique<Win32EncoderProcess> (win32::UniqueHandle (started.hProcess), std::move (input));
}

std::optional<juce::File> findProgramOnPath (const juce::String& name)
{
    if (name.isEmpty() || name.containsAnyOf ("/\\:"))
        return std::nullopt;

    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    for (const auto& folder : juce::StringArray::fromTokens (path, ";", "\""))
    {
        // Relative entries are skipped, since their meaning would change with the current
        // directory.
        if (folder.isEmpty() || ! juce::File::isAbsolutePath (folder))
            continue;
        // Both spellings are tried in one folder before the next, so PATH order decides first:
        // "enc" tries enc, then enc.exe.
        for (const auto& candidateName : { name, name + ".exe" })
        {
            const auto candidate = juce::File (folder).getChildFile (candidateName);
            if (isExecutableFile (candidate))
                return candidate;
        }
    }
    return std::nullopt;
}

} // namespace platform
