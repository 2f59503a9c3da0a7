/*
 * Decides whether a start becomes the listening instance or passes its command line to the one
 * already there. start() takes a file lock and tries to connect; when that works it sends the text
 * and waits for a one-byte reply, and when the socket file is missing or stale it binds the socket
 * and starts a thread. That thread reads one client at a time and posts each complete command line
 * to the message thread. stop() wakes the thread through a pipe and joins it before closing the
 * descriptors the thread polls.
 */
#include "platform/SingleInstance.h"

#include "platform/PosixIo.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform
{

// Posted callbacks hold this weakly, so one that runs after the SingleInstance is gone finds
// nothing to lock and does nothing.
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

// Owns one descriptor and closes it on scope exit, which covers the early returns below; -1 means
// it holds none.
class FileDescriptor
{
public:
    explicit FileDescriptor (int descriptor = -1)
        : fd (descriptor)
    {
    }
    ~FileDescriptor() { reset(); }
    FileDescriptor (const FileDescriptor&) = delete;
    FileDescriptor& operator= (const FileDescriptor&) = delete;

    int get() const noexcept { return fd; }
    int release() noexcept { return std::exchange (fd, -1); }
    void reset (int descriptor = -1)
    {
        if (fd >= 0)
            ::close (fd);
        fd = descriptor;
    }

private:
    int fd;
};

bool makeAddress (const juce::File& file, sockaddr_un& address)
{
    const auto path = file.getFullPathName().toStdString();
    address = {};
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating NUL: with a 108-byte sun_path, 107 bytes is the
    // longest that fits.
    if (path.empty() || path.size() >= sizeof (address.sun_path))
        return false;
    std::memcpy (address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int remainingMs (std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now()).count();
    // Clamped at 0 because poll takes a negative timeout as "wait forever"; 0 makes it check once
    // and return.
    return left > 0 ? static_cast<int> (left) : 0;
}

bool sendAll (int fd, const char* data, size_t size)
{
    return transferAll (fd, data, size, [] (int f, const char* d, size_t n) { return ::send (f, d, n, MSG_NOSIGNAL); });
}

// Sends the command line over a connected socket and waits for the running instance to
// confirm it has read all of it.
bool handOver (int fd, const juce::String& commandLine)
{
    timeval timeout { handOverTimeoutMs / 1000, 0 };
    ::setsockopt (fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof (timeout));

    // Shutting down the write side gives the listener the end of stream that marks the text as
    // complete, while the read side stays open for the reply.
    if (! sendAll (fd, commandLine.toRawUTF8(), commandLine.getNumBytesAsUTF8()) || ::shutdown (fd, SHUT_WR) != 0)
        return false;

    pollfd p { fd, POLLIN, 0 };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (handOverTimeoutMs);
    for (;;)
    {
        const auto ready = ::poll (&p, 1, remainingMs (deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;

        char reply = 0;
        const auto n = ::recv (fd, &reply, 1, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // A peer that closes without replying gives n == 0, which counts as not handed over.
        return n == 1 && reply == acknowledgement;
    }
}

// Serialises the decision between starts that happen at the same moment, so that two of
// them never both take a stale socket for their own. Given up after a while: a holder
// that hangs must not block every later start.
class StartLock
{
public:
    explicit StartLock (const juce::File& lockFile)
        : fd (::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (fd.get() < 0)
            return;

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (handOverTimeoutMs);
        // Tries every 10 ms for about 5 seconds; after that the constructor returns without the
        // lock and start() carries on.
        while (::flock (fd.get(), LOCK_EX | LOCK_NB) != 0 && remainingMs (deadline) > 0)
            ::usleep (10000);
    }

private:
    FileDescriptor fd; // closing it releases the lock
};
} // namespace

SingleInstance::SingleInstance (juce::File file)
    : socketFile (std::move (file))
    , shared (std::make_shared<Shared>())
{
}

SingleInstance::~SingleInstance()
{
    stop();
}

juce::File SingleInstance::getDefaultSocketFile()
{
    return getPaths().getTempFolder().getChildFile ("tessarel.sock");
}

SingleInstance::Outcome SingleInstance::start (const juce::String& commandLine, CommandLineHandler handler)
{
    if (isListening())
        return Outcome::running;

    sockaddr_un address;
    if (! makeAddress (socketFile, address))
        return Outcome::unavailable;

    socketFile.getParentDirectory().createDirectory();
    StartLock lock (socketFile.getSiblingFile (socketFile.getFileName() + ".lock"));

    // The second round serves the case where another process binds the path after our connect
    // failed: bind reports EADDRINUSE, and the next connect can reach that process.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        FileDescriptor client (::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (client.get() < 0)
            return Outcome::unavailable;

        if (::connect (client.get(), reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0)
            return handOver (client.get(), commandLine) ? Outcome::handedOver : Outcome::unavailable;

        // ECONNREFUSED means the file exists but nobody listens on it, so it must go before bind
        // can succeed. ENOENT means there is no file and the path is free.
        if (errno == ECONNREFUSED)
            ::unlink (address.sun_path); // left behind by an instance that is gone
        else if (errno != ENOENT)
            return Outcome::unavailable;

        // Set before the thread exists, so the first command line already finds it; taken back
        // below when listening fails, for the next attempt.
        shared->handler = std::move (handler);
        if (tryListen())
            return Outcome::running;
        handler = std::move (shared->handler);

        if (errno != EADDRINUSE)
            return Outcome::unavailable;
    }

    return Outcome::unavailable;
}

bool SingleInstance::tryListen()
{
    sockaddr_un address;
    makeAddress (socketFile, address);

    FileDescriptor server (::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (server.get() < 0)
        return false;

    if (::bind (server.get(), reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
        return false;

    struct stat info {};
    ::chmod (address.sun_path, 0600);
    ::stat (address.sun_path, &info);

    if (::listen (server.get(), 16) != 0 || ::pipe2 (wakeFds, O_CLOEXEC) != 0)
    {
        // start() chooses between retrying and giving up by errno, so the cleanup must not
        // overwrite it.
        const auto error = errno;
        ::unlink (address.sun_path);
        errno = error;
        return false;
    }

    // stop() compares this inode with the file's, to leave alone a socket that another instance
    // has since put at the same path.
    socketInode = static_cast<unsigned long> (info.st_ino);
    listenFd = server.release();
    listener = std::thread ([this] { listen(); });
    return true;
}

void SingleInstance::listen()
{
    std::weak_ptr<Shared> weakShared = shared;

    for (;;)
    {
        pollfd fds[2] { { listenFd, POLLIN, 0 }, { wakeFds[0], POLLIN, 0 } };
        if (::poll (fds, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }

        // The wake byte is never read, so the pipe stays readable and later polls see it too.
        if (fds[1].revents != 0)
            return;

        if ((fds[0].revents & POLLIN) == 0)
            continue;

        FileDescriptor client (::accept4 (listenFd, nullptr, nullptr, SOCK_CLOEXEC));
        if (client.get() < 0)
            continue;

        // Read until the other side has sent everything, without letting a silent
        // client hold up the stop.
        juce::MemoryOutputStream received;
        bool complete = false;
        // One deadline for the whole message: a client that sends a byte now and then still gets 2
        // seconds in total.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (receiveTimeoutMs);

        for (;;)
        {
            pollfd waits[2] { { client.get(), POLLIN, 0 }, { wakeFds[0], POLLIN, 0 } };
            const auto ready = ::poll (waits, 2, remainingMs (deadline));
            if (ready < 0 && errno == EINTR)
                continue;
            // A stop request leaves complete false; the outer loop then polls again, finds the
            // wake byte still there and returns.
            if (ready <= 0 || waits[1].revents != 0)
                break;

            char buffer[4096];
            const auto n = ::recv (client.get(), buffer, sizeof (buffer), 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0)
            {
                complete = true;
                break;
            }
            // Exceeding the limit drops the message whole: no reply goes out, so the sender
            // reports unavailable.
            if (n < 0 || received.getDataSize() + static_cast<size_t> (n) > maxCommandLineBytes)
                break;
            received.write (buffer, static_cast<size_t> (n));
        }

        if (! complete)
            continue;

        // Confirms receipt, not handling: it goes out before the text is decoded or the handler
        // runs.
        sendAll (client.get(), &acknowledgement, 1);

        const auto commandLine = SingleInstance::decodeCommandLine (received.getData(), received.getDataSize());

        juce::MessageManager::callAsync ([weakShared, commandLine]
                                         {
                                             if (const auto s = weakShared.lock(); s != nullptr && s->handler)
                                                 s->handler (commandLine);
                                         });
    }
}

juce::String SingleInstance::decodeCommandLine (const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);
    const auto length = static_cast<int> (std::min (size, maxCommandLineBytes));

    // A NUL is looked for separately because it would otherwise cut the text short; "ab", NUL,
    // "cd" gives the empty text, not "ab".
    return length > 0 && juce::CharPointer_UTF8::isValidString (bytes, length)
                   && std::memchr (bytes, 0, static_cast<size_t> (length)) == nullptr
               ? juce::String::fromUTF8 (bytes, length)
               : juce::String();
}

void SingleInstance::stop()
{
    // Makes a repeated call do nothing, such as the destructor's after an explicit stop().
    if (! listener.joinable())
        return;

    const char wake = 1;
    while (::write (wakeFds[1], &wake, 1) < 0 && errno == EINTR)
    {
    }
    // Joined before the descriptors are closed, since the thread still polls them until it
    // returns.
    listener.join();

    struct stat info {};
    const auto path = socketFile.getFullPathName();
    if (::stat (path.toRawUTF8(), &info) == 0 && static_cast<unsigned long> (info.st_ino) == socketInode)
        ::unlink (path.toRawUTF8());

    ::close (listenFd);
    ::close (wakeFds[0]);
    ::close (wakeFds[1]);
    listenFd = wakeFds[0] = wakeFds[1] = -1;
    // Callbacks already queued on the message thread find no handler from here on, even while this
    // object lives.
    shared->handler = nullptr;
}

} // namespace platform
