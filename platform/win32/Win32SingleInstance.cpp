/*
 * Lets one process per login session, user and folder run as the instance, and passes the command
 * lines of later starts to it. start() creates a named mutex: the process that made it serves a
 * named pipe on a listener thread, while a later one connects, sends a length and the text, and
 * waits for a one-byte reply. The listener posts each text to the message thread, where the
 * handler runs. stop() signals an event that ends the listener's waits, joins the thread and only
 * then closes the handles.
 */
#include "platform/SingleInstance.h"
#include "platform/win32/Win32Handle.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace platform
{

// Held through a shared_ptr so that a callback still queued on the message thread can find out,
// through its weak_ptr, that the SingleInstance is gone. No lock guards the handler.
struct SingleInstance::Shared
{
    CommandLineHandler handler;
};

namespace
{
constexpr char acknowledgement = 'k';
constexpr int handOverTimeoutMs = 5000;
constexpr int receiveTimeoutMs = 2000;
constexpr size_t maxCommandLineBytes = 1 << 20;
constexpr DWORD pipeBufferSize = 64 * 1024;

// The names of the mutex and the pipe: the user's and this program folder's alone.
juce::String instanceName (const juce::File& socketFile)
{
    // Lower case gives two spellings of one folder the same key. The hash also keeps the path's
    // backslashes out of the name, where mutexes and pipes don't allow them.
    const auto folderKey = juce::String::toHexString (socketFile.getFullPathName().toLowerCase().hashCode64());
    return "Tessarel-" + win32::getCurrentUserSid() + "-" + folderKey;
}

juce::String pipeNameFor (const juce::File& socketFile)
{
    return "\\\\.\\pipe\\" + instanceName (socketFile);
}

// Rounds down and stops at 0. A negative value must not get out: the callers cast to DWORD, where
// -1 would be INFINITE.
int remainingMs (std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now()).count();
    return left > 0 ? static_cast<int> (left) : 0;
}

// Waits for an overlapped read or write on the pipe, at most until the deadline or until
// the stop event; cancels it otherwise. The number of bytes moved, or nothing.
std::optional<DWORD> finishOverlapped (HANDLE pipe, OVERLAPPED& overlapped, BOOL started, HANDLE stopEvent,
                                       std::chrono::steady_clock::time_point deadline)
{
    DWORD moved = 0;
    // FALSE with ERROR_IO_PENDING is the usual start of an overlapped call; another error means
    // that nothing is under way to wait for.
    if (! started && ::GetLastError() != ERROR_IO_PENDING)
        return std::nullopt;

    // The transfer's event comes first because the lowest signalled index is reported: a transfer
    // that has finished counts even if the stop is signalled too.
    HANDLE waits[] = { overlapped.hEvent, stopEvent };
    const auto count = stopEvent != nullptr ? 2u : 1u;
    // CancelIoEx only asks for the cancellation. The waiting GetOverlappedResult keeps the
    // OVERLAPPED and the buffer, which lie on the callers' stacks, alive until the system has let
    // go of them.
    if (::WaitForMultipleObjects (count, waits, FALSE, static_cast<DWORD> (remainingMs (deadline))) != WAIT_OBJECT_0)
    {
        ::CancelIoEx (pipe, &overlapped);
        ::GetOverlappedResult (pipe, &overlapped, &moved, TRUE);
        return std::nullopt;
    }
    if (! ::GetOverlappedResult (pipe, &overlapped, &moved, FALSE))
        return std::nullopt;
    return moved;
}

// Moves exactly size bytes or fails. A byte pipe may move fewer at a time, so it loops, with one
// deadline for all the pieces. Size 0 succeeds without touching the pipe; after a failure, part of
// the data may have been moved.
bool transfer (HANDLE pipe, bool reading, void* data, DWORD size, HANDLE stopEvent,
               std::chrono::steady_clock::time_point deadline)
{
    auto* bytes = static_cast<char*> (data);
    while (size > 0)
    {
        win32::UniqueHandle event (::CreateEventW (nullptr, TRUE, FALSE, nullptr));
        OVERLAPPED overlapped {};
        overlapped.hEvent = event.get();
        const auto started = reading ? ::ReadFile (pipe, bytes, size, nullptr, &overlapped)
                                     : ::WriteFile (pipe, bytes, size, nullptr, &overlapped);
        const auto moved = finishOverlapped (pipe, overlapped, started, stopEvent, deadline);
        // Zero bytes count as a failure, since the loop would make no progress.
        if (! moved.has_value() || *moved == 0)
            return false;
        bytes += *moved;
        size -= *moved;
    }
    return true;
}

// Sends the command line (its length, then its UTF-8 bytes) and waits for the running
// instance to confirm it has read all of it.
bool handOver (HANDLE pipe, const juce::String& commandLine)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (handOverTimeoutMs);
    const auto size = static_cast<std::uint32_t> (std::min (commandLine.getNumBytesAsUTF8(), maxCommandLineBytes));
    // Lowest byte first, as listen() puts it together again: 300 bytes are sent as 44, 1, 0, 0.
    unsigned char length[4] = { static_cast<unsigned char> (size), static_cast<unsigned char> (size >> 8),
                                static_cast<unsigned char> (size >> 16), static_cast<unsigned char> (size >> 24) };
    char reply = 0;
    // The three steps share one deadline, and the first failure skips the rest. An empty command
    // line sends only its length and still needs the reply.
    return transfer (pipe, false, length, sizeof (length), nullptr, deadline)
           && transfer (pipe, false, const_cast<char*> (commandLine.toRawUTF8()), size, nullptr, deadline)
           && transfer (pipe, true, &reply, 1, nullptr, deadline) && reply == acknowledgement;
}

// Connects to the running instance's pipe. Its first start may not have made the pipe yet,
// or be serving another start: keep trying until the deadline.
win32::UniqueHandle connectToRunningInstance (const juce::String& pipeName)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (handOverTimeoutMs);
    for (;;)
    {
        win32::UniqueHandle pipe (::CreateFileW (pipeName.toWideCharPointer(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                                 OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
        if (pipe.isValid())
            return pipe;

        // Saved at once, before another system call can replace it. Errors other than a busy or
        // absent pipe won't pass with time, so they end the attempt.
        const auto error = ::GetLastError();
        if ((error != ERROR_PIPE_BUSY && error != ERROR_FILE_NOT_FOUND) || remainingMs (deadline) == 0)
            return {};
        // WaitNamedPipeW returns at once if the pipe doesn't exist, hence the sleep in that case.
        // Even after a successful wait another start can take the pipe first, so the loop simply
        // tries to open it again.
        if (error == ERROR_PIPE_BUSY)
            ::WaitNamedPipeW (pipeName.toWideCharPointer(), static_cast<DWORD> (std::min (remainingMs (deadline), 100)));
        else
            ::Sleep (20);
    }
}

HANDLE createPipeInstance (const juce::String& pipeName, bool first)
{
    // Local clients only; the first instance's flag makes sure no other process made the
    // name ours before us.
    return ::CreateNamedPipeW (pipeName.toWideCharPointer(),
                               PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0u),
                               PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                               PIPE_UNLIMITED_INSTANCES, pipeBufferSize, pipeBufferSize, 0, nullptr);
}
} // namespace

SingleInstance::SingleInstance (juce::File file)
    : socketFile (std::move (file))
    , shared (std::make_shared<Shared>())
{
}

SingleInstance::~SingleInstance()
{
    // The thread uses this object's members, and destroying a std::thread that is still joinable
    // would end the program.
    stop();
}

juce::File SingleInstance::getDefaultSocketFile()
{
    // No file is made here on Windows: the path only feeds the names of the mutex and the pipe.
    return getPaths().getTempFolder().getChildFile ("tessarel.sock");
}

// The command line is used only when another instance exists; the first instance's handler isn't
// called with its own. If this object is already listening, both arguments are ignored.
SingleInstance::Outcome SingleInstance::start (const juce::String& commandLine, CommandLineHandler handler)
{
    if (isListening())
        return Outcome::running;

    const auto name = instanceName (socketFile);
    if (socketFile.getFullPathName().isEmpty())
        return Outcome::unavailable;

    // The mutex exists while a process holds a handle to it: a crashed instance leaves
    // nothing behind.
    win32::UniqueHandle mutex (::CreateMutexW (nullptr, FALSE, ("Local\\" + name).toWideCharPointer()));
    if (! mutex.isValid())
        return Outcome::unavailable;

    // CreateMutexW also succeeds for an existing mutex; only the last error tells the two apart,
    // so no call that changes it may come in between.
    if (::GetLastError() == ERROR_ALREADY_EXISTS)
    {
        // Let go before the long wait: this handle would otherwise keep the name taken after the
        // running instance has ended.
        mutex.reset();
        const auto pipeToRunning = connectToRunningInstance (pipeNameFor (socketFile));
        return pipeToRunning.isValid() && handOver (pipeToRunning.get(), commandLine) ? Outcome::handedOver
                                                                                      : Outcome::unavailable;
    }

    instanceMutex = mutex.release();
    // Set before the listener starts, as a command line can arrive at once.
    shared->handler = std::move (handler);
    if (tryListen())
        return Outcome::running;

    shared->handler = nullptr;
    ::CloseHandle (instanceMutex);
    instanceMutex = nullptr;
    return Outcome::unavailable;
}

bool SingleInstance::tryListen()
{
    // Local owners close whichever handle was made if the other fails; the members change only
    // when both are valid.
    win32::UniqueHandle first (createPipeInstance (pipeNameFor (socketFile), true));
    win32::UniqueHandle stop (::CreateEventW (nullptr, TRUE, FALSE, nullptr));
    if (! first.isValid() || ! stop.isValid())
        return false;

    pipe = first.release();
    stopEvent = stop.release();
    // Started last, because listen() reads pipe and stopEvent without a lock.
    listener = std::thread ([this]
                            { listen(); });
    return true;
}

void SingleInstance::listen()
{
    std::weak_ptr<Shared> weakShared = shared;
    win32::UniqueHandle connectEvent (::CreateEventW (nullptr, TRUE, FALSE, nullptr));

    for (;;)
    {
        // One start at a time; the instance is disconnected and reused for the next.
        OVERLAPPED overlapped {};
        overlapped.hEvent = connectEvent.get();
        ::ResetEvent (connectEvent.get());
        // A client may connect before this call; ERROR_PIPE_CONNECTED reports that, and no event
        // will follow.
        auto connected = ::ConnectNamedPipe (pipe, &overlapped) != FALSE || ::GetLastError() == ERROR_PIPE_CONNECTED;
        if (! connected && ::GetLastError() == ERROR_IO_PENDING)
        {
            HANDLE waits[] = { connectEvent.get(), stopEvent };
            if (::WaitForMultipleObjects (2, waits, FALSE, INFINITE) != WAIT_OBJECT_0)
            {
                ::CancelIoEx (pipe, &overlapped);
                DWORD ignored = 0;
                ::GetOverlappedResult (pipe, &overlapped, &ignored, TRUE);
                return;
            }
            DWORD ignored = 0;
            connected = ::GetOverlappedResult (pipe, &overlapped, &ignored, FALSE) != FALSE;
        }

        // Catches a stop signalled together with a connection, where the wait above reports the
        // connection.
        if (::WaitForSingleObject (stopEvent, 0) == WAIT_OBJECT_0)
            return;

        if (connected)
        {
            // A silent client must not hold up the stop.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (receiveTimeoutMs);
            unsigned char length[4] {};
            juce::MemoryBlock received;
            bool complete = transfer (pipe, true, length, sizeof (length), stopEvent, deadline);
            // Each byte is widened before its shift, so the top one can't overflow an int: 44, 1,
            // 0, 0 gives 300. The limit is checked before memory is set aside.
            const auto size = static_cast<size_t> (length[0]) | static_cast<size_t> (length[1]) << 8
                              | static_cast<size_t> (length[2]) << 16 | static_cast<size_t> (length[3]) << 24;
            if (complete && size <= maxCommandLineBytes)
            {
                received.setSize (size);
                complete = size == 0 || transfer (pipe, true, received.getData(), static_cast<DWORD> (size), stopEvent, deadline);
            }
            else
            {
                complete = false;
            }

            if (complete)
            {
                // Confirms receipt, not handling; the text is passed on even if this reply fails.
                // The flush must precede the disconnect, which discards bytes the client hasn't
                // read.
                transfer (pipe, false, const_cast<char*> (&acknowledgement), 1, stopEvent, deadline);
                ::FlushFileBuffers (pipe);

                const auto commandLine = SingleInstance::decodeCommandLine (received.getData(), received.getSize());
                juce::MessageManager::callAsync ([weakShared, commandLine]
                                                 {
                                                     if (const auto s = weakShared.lock(); s != nullptr && s->handler)
                                                         s->handler (commandLine); });
            }
        }

        ::DisconnectNamedPipe (pipe);
    }
}

// Empty, invalid or zero-containing text gives an empty string, with which the handler is still
// called.
juce::String SingleInstance::decodeCommandLine (const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);
    const auto length = static_cast<int> (std::min (size, maxCommandLineBytes));

    return length > 0 && juce::CharPointer_UTF8::isValidString (bytes, length)
                   && std::memchr (bytes, 0, static_cast<size_t> (length)) == nullptr
               ? juce::String::fromUTF8 (bytes, length)
               : juce::String();
}

// Does nothing if never started or already stopped, so the destructor can call it again. The mutex
// is closed after the pipe: a start that finds the name free can then create the pipe's first
// instance.
void SingleInstance::stop()
{
    if (! listener.joinable())
        return;

    ::SetEvent (stopEvent);
    listener.join();

    ::CloseHandle (pipe);
    ::CloseHandle (stopEvent);
    ::CloseHandle (instanceMutex);
    pipe = stopEvent = instanceMutex = nullptr;
    // Callbacks already queued find no handler and do nothing.
    shared->handler = nullptr;
}

} // namespace platform
