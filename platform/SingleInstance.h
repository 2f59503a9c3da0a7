#pragma once

#include "platform/Paths.h"

#include <functional>
#include <memory>
#include <thread>

namespace platform
{

// Lets only one instance of the program run. The running instance listens on a
// Unix-domain socket in the temp folder; a later start connects, hands over its command
// line and ends. A socket file left behind by a crashed instance (nobody accepts on it)
// is replaced. On Windows a named mutex of the user's marks the running instance and the
// command line goes over a named pipe; both are named after the socket file's path, so
// each program folder has its own, and both vanish with the process.
class SingleInstance
{
public:
    // Called on the message thread with the command line of a later start.
    using CommandLineHandler = std::function<void (const juce::String& commandLine)>;

    enum class Outcome
    {
        running, // this is the running instance and now listens
        handedOver, // another instance runs and has received the command line
        unavailable // neither was possible (for example a socket path that is too long)
    };

    explicit SingleInstance (juce::File socketFile = getDefaultSocketFile());
    // Stops listening: the listening thread is woken and joined, and the socket file is
    // removed when it is still this instance's.
    ~SingleInstance();

    SingleInstance (const SingleInstance&) = delete;
    SingleInstance& operator= (const SingleInstance&) = delete;

    // "tessarel.sock" in the temp folder.
    static juce::File getDefaultSocketFile();
    const juce::File& getSocketFile() const noexcept { return socketFile; }

    // Becomes the running instance, or hands the command line to the one that runs. The
    // handler is posted to the message thread for every later start while this object
    // listens; it is never called after this object is gone.
    Outcome start (const juce::String& commandLine, CommandLineHandler handler);
    void stop();

    bool isListening() const noexcept { return listener.joinable(); }

    // The command line a later start sent: its bytes as UTF-8, or the empty text when they
    // are not valid UTF-8 or hold a NUL byte. Only the first megabyte is read.
    static juce::String decodeCommandLine (const void* data, size_t size);

private:
    struct Shared;

    bool tryListen();
    void listen();

    juce::File socketFile;
    std::shared_ptr<Shared> shared;
#if defined(_WIN32)
    void* instanceMutex = nullptr; // HANDLE
    void* stopEvent = nullptr; // HANDLE
    void* pipe = nullptr; // HANDLE of the pipe's first instance
#else
    int listenFd = -1;
    int wakeFds[2] { -1, -1 };
    unsigned long socketInode = 0;
#endif
    std::thread listener;
};

} // namespace platform
