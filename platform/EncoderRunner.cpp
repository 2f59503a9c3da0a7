/*
 * Starts an encoder as a child process that is fed through a pipe on its standard input, while its
 * output and errors go to /dev/null. PosixEncoderRunner::start builds the pipe and spawns the
 * child; the PosixEncoderProcess it returns owns the write end and the duty to reap the child.
 * Normal use is write, then closeInput, which gives the child its end of file, then waitForExit.
 * getEncoderRunner hands out the POSIX runner unless setEncoderRunner has put another in its
 * place.
 */
#include "platform/EncoderRunner.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

// A write to a pipe whose reader has gone raises SIGPIPE, whose default ends the whole
// program. The signal is blocked in the writing thread for the write, and one it raised
// is taken off again before it is unblocked.
class ScopedSigpipeBlock
{
public:
    ScopedSigpipeBlock()
    {
        sigset_t pending;
        sigemptyset (&pending);
        sigpending (&pending);
        // A SIGPIPE that was pending before this block belongs to someone else; the destructor
        // must leave it pending.
        wasPending = sigismember (&pending, SIGPIPE) == 1;

        sigset_t block;
        sigemptyset (&block);
        sigaddset (&block, SIGPIPE);
        pthread_sigmask (SIG_BLOCK, &block, &previous);
    }

    ~ScopedSigpipeBlock()
    {
        if (raised && ! wasPending)
        {
            sigset_t pipeOnly;
            sigemptyset (&pipeOnly);
            sigaddset (&pipeOnly, SIGPIPE);
            const timespec none { 0, 0 };
            // The zero timeout takes the pending signal without waiting; only an interruption
            // repeats the call.
            while (sigtimedwait (&pipeOnly, nullptr, &none) == -1 && errno == EINTR)
            {
            }
        }
        pthread_sigmask (SIG_SETMASK, &previous, nullptr);
    }

    void setRaised() noexcept { raised = true; }

private:
    sigset_t previous {};
    bool wasPending = false;
    bool raised = false;
};

class PosixEncoderProcess final : public EncoderProcess
{
public:
    PosixEncoderProcess (pid_t childId, int inputFd)
        : pid (childId)
        , input (inputFd)
    {
    }

    // Closing the input first lets the encoder finish its file. It gets 3000 ms for that before
    // terminate steps in, so destruction can block for several seconds.
    ~PosixEncoderProcess() override
    {
        closeInput();
        if (! waitForExit (closeGraceMs).has_value())
            terminate();
    }

    bool write (const void* data, std::size_t size) override
    {
        const std::scoped_lock lock (mutex);
        if (input < 0)
            return false;

        ScopedSigpipeBlock block;
        const auto* bytes = static_cast<const char*> (data);
        // A pipe may accept only part of the data: if 4 of 10 bytes go in, the loop goes on with
        // the remaining 6.
        while (size > 0)
        {
            const auto written = ::write (input, bytes, size);
            if (written < 0)
            {
                if (errno == EINTR)
                    continue;
                if (errno == EPIPE)
                    block.setRaised();
                return false;
            }
            bytes += written;
            size -= static_cast<std::size_t> (written);
        }
        return true;
    }

    void closeInput() override
    {
        const std::scoped_lock lock (mutex);
        if (input >= 0)
            ::close (input);
        input = -1;
    }

    // A negative timeout blocks until the child ends, 0 polls once, and a positive one polls about
    // every 5 ms until the deadline. Empty means still running.
    std::optional<int> waitForExit (int timeoutMs) override
    {
        const std::scoped_lock lock (waitMutex);
        // waitpid can reap a child only once, and its id may then be reused, so the first result
        // is kept and later calls never touch the id again.
        if (status.has_value())
            return status;

        const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
        for (;;)
        {
            int raw = 0;
            const auto result = ::waitpid (pid, &raw, timeoutMs < 0 ? 0 : WNOHANG);
            if (result == pid)
            {
                // A normal exit gives its own code; an end by signal gives 128 plus the number, as
                // shells do, so SIGKILL (9) becomes 137.
                status = WIFEXITED (raw) ? WEXITSTATUS (raw) : WIFSIGNALED (raw) ? 128 + WTERMSIG (raw)
                                                                                 : 255;
                return status;
            }
            if (result < 0 && errno != EINTR)
            {
                // Not our child any more (reaped elsewhere): nothing left to wait for.
                status = 255;
                return status;
            }
            if (timeoutMs >= 0 && juce::Time::getMillisecondCounterHiRes() >= deadline)
                return std::nullopt;
            if (timeoutMs >= 0)
                juce::Thread::sleep (5);
        }
    }

    // Escalates from SIGTERM to SIGKILL after 1000 ms. Each signal follows a wait that found the
    // child not yet reaped, so the id still belongs to it. The last wait has no limit, because
    // SIGKILL cannot be ignored.
    void terminate() override
    {
        if (waitForExit (0).has_value())
            return;
        ::kill (pid, SIGTERM);
        if (waitForExit (terminateGraceMs).has_value())
            return;
        ::kill (pid, SIGKILL);
        waitForExit (-1);
    }

private:
    const pid_t pid;
    std::mutex mutex;
    int input;
    // Separate from the input's mutex, which write holds even while a full pipe blocks it; waiting
    // for the child or terminating it stays possible meanwhile.
    std::mutex waitMutex;
    std::optional<int> status;
};

// The regular-file test is needed because access with X_OK also succeeds for folders that may be
// entered.
bool isExecutableFile (const juce::File& file)
{
    struct stat info
    {
    };
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode)
           && ::access (file.getFullPathName().toRawUTF8(), X_OK) == 0;
}
} // namespace

// The lock covers the lookup only. A reference to a replacement stays valid as long as that runner
// lives, and setEncoderRunner passes its ownership to the caller when it is replaced.
EncoderRunner& getEncoderRunner()
{
    const std::scoped_lock lock (runnerMutex);
    if (auto& runner = replacedRunner())
        return *runner;
    static PosixEncoderRunner posix;
    return posix;
}

std::unique_ptr<EncoderRunner> setEncoderRunner (std::unique_ptr<EncoderRunner> runner)
{
    const std::scoped_lock lock (runnerMutex);
    return std::exchange (replacedRunner(), std::move (runner));
}

std::unique_ptr<EncoderProcess> PosixEncoderRunner::start (const juce::StringArray& arguments)
{
    if (arguments.isEmpty() || arguments[0].isEmpty())
        return nullptr;

    int fds[2] = { -1, -1 };
    // Close-on-exec keeps the write end out of the child, which would otherwise hold its own input
    // open and never see the end of file.
    if (::pipe2 (fds, O_CLOEXEC) != 0)
        return nullptr;
    const auto readEnd = fds[0];
    const auto writeEnd = fds[1];

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // dup2 leaves the copy open across exec; every other descriptor of ours is close-on-exec.
    posix_spawn_file_actions_adddup2 (&actions, readEnd, STDIN_FILENO);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    // The child starts with no blocked signals and SIGPIPE at its default.
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    sigset_t none;
    sigemptyset (&none);
    posix_spawnattr_setsigmask (&attributes, &none);
    sigset_t defaults;
    sigemptyset (&defaults);
    sigaddset (&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault (&attributes, &defaults);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> storage;
    for (const auto& argument : arguments)
        storage.push_back (argument.toStdString());
    // The pointers are taken once storage is complete, since a growing vector would move the
    // strings they point into. storage must outlive the spawn call.
    std::vector<char*> argv;
    for (auto& argument : storage)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    pid_t pid = -1;
    // posix_spawn does not search PATH, so the first argument has to be a path to the program.
    // Failure comes back as the result, not through errno.
    const auto result = ::posix_spawn (&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    posix_spawnattr_destroy (&attributes);
    ::close (readEnd);

    if (result != 0)
    {
        ::close (writeEnd);
        return nullptr;
    }
    return std::make_unique<PosixEncoderProcess> (pid, writeEnd);
}

// The first match in PATH order wins. Empty and relative entries are skipped, as they would depend
// on the current folder: "bin::/usr/bin" searches only /usr/bin.
std::optional<juce::File> findProgramOnPath (const juce::String& name)
{
    if (name.isEmpty() || name.containsChar ('/'))
        return std::nullopt;

    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    for (const auto& folder : juce::StringArray::fromTokens (path, ":", {}))
    {
        if (folder.isEmpty() || ! juce::File::isAbsolutePath (folder))
            continue;
        const auto candidate = juce::File (folder).getChildFile (name);
        if (isExecutableFile (candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace platform
