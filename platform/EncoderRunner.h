#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <optional>

namespace platform
{

// A program started by an EncoderRunner: its standard input is a pipe the caller writes
// to; its output goes nowhere. Deleting it closes the pipe and, when the program has not
// ended by itself within a short time, ends it: no program outlives its object.
class EncoderProcess
{
public:
    virtual ~EncoderProcess() = default;

    // Writes all the bytes, waiting while the program reads. False when the program no
    // longer reads (it closed its input or ended); the caller's process is not signalled.
    virtual bool write (const void* data, std::size_t size) = 0;
    // The program sees the end of its input. Later writes fail.
    virtual void closeInput() = 0;
    // The exit status once the program has ended (128 + the signal when a signal ended
    // it), waiting at most the time given (a negative time waits as long as it takes);
    // nothing when it still runs.
    virtual std::optional<int> waitForExit (int timeoutMs) = 0;
    // Asks the program to end, then ends it by force when it has not within a short time;
    // returns once it has ended.
    virtual void terminate() = 0;
};

// Starts programs with an argument vector (never through a shell). The program runs
// alongside until its EncoderProcess is deleted.
class EncoderRunner
{
public:
    virtual ~EncoderRunner() = default;

    // arguments[0] is the program's path. Null when the program could not be started.
    virtual std::unique_ptr<EncoderProcess> start (const juce::StringArray& arguments) = 0;
};

// The runner in force: the system's (POSIX or Win32) unless a test replaced it.
EncoderRunner& getEncoderRunner();
// Replaces the runner in force; null brings back the system's. Returns the replaced one
// (null for the system's).
std::unique_ptr<EncoderRunner> setEncoderRunner (std::unique_ptr<EncoderRunner> runner);

#if defined(_WIN32)
// Starts programs as child processes through CreateProcessW (the arguments quoted the way
// the C runtime splits them again), standard input from a pipe, standard output and error
// to NUL, without a console window.
class Win32EncoderRunner final : public EncoderRunner
{
public:
    std::unique_ptr<EncoderProcess> start (const juce::StringArray& arguments) override;
};

// The command line that the C runtime splits back into exactly these arguments.
juce::String quoteCommandLine (const juce::StringArray& arguments);
#else
// Starts programs as child processes through posix_spawn, standard input from a pipe,
// standard output and error to /dev/null.
class PosixEncoderRunner final : public EncoderRunner
{
public:
    std::unique_ptr<EncoderProcess> start (const juce::StringArray& arguments) override;
};
#endif

// The executable file of that name in the folders of PATH, in order; nothing when none.
// On Windows a name without an extension is also tried with ".exe".
std::optional<juce::File> findProgramOnPath (const juce::String& name);

} // namespace platform
