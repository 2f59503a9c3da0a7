#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace spw
{

// ".wav" for "Wav", ".aiff" for "Aiff"; empty for every other audio format (no rewrite).
juce::String getTargetExtension (const juce::String& audioFormat);

enum class RewriteResult
{
    rewritten, // the target is complete and the source is gone
    notNeeded, // no target extension, or the file has it already
    failed,    // not audio, unreadable, truncated, or the target could not be written
    cancelled
};

// Rewrites an exported audio file in the format of the target extension, beside it and
// under the same name. The target is written to a temporary file, checked, and only then
// put in place (an older file of that name is replaced); the source is deleted last. On
// any failure or cancellation the source stays and no partial target is left.
RewriteResult rewriteAudioFile (const juce::File& source, const juce::String& targetExtension,
                                const std::atomic<bool>* cancel = nullptr);

// Runs the rewrites of exported files one after another on a worker thread of its own, so
// that the message thread never waits for a large file. The destructor cancels the file in
// progress (its source stays), drops the ones waiting and joins the thread.
class FileConverter
{
public:
    FileConverter();
    ~FileConverter();

    FileConverter (const FileConverter&) = delete;
    FileConverter& operator= (const FileConverter&) = delete;

    // Queues the rewrite and returns at once.
    void convert (const juce::File& source, const juce::String& targetExtension);

    // Waits until nothing is queued or in progress; false on time-out.
    bool waitUntilIdle (int timeoutMs);

private:
    struct Job
    {
        juce::File source;
        juce::String targetExtension;
    };

    void run();

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Job> jobs;
    bool busy = false;
    bool stopping = false;
    std::atomic<bool> cancel { false };
    std::thread worker;
};

} // namespace spw
