/*
 * Replaces the real encoder process in tests with one that lives in memory. ScopedFakeEncoder
 * installs a FakeEncoderRunner through platform::setEncoderRunner; the code under test starts
 * processes from it, and runner, processes and test share one EncoderRecord. The test sets the
 * behaviour fields before a start and afterwards reads what was written, under the record's mutex.
 * Successive encoders share that record, so its flags describe the latest start.
 */
#pragma once

#include "platform/EncoderRunner.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tsl::test
{

// What the fake encoder saw, shared with the test after the runner was handed over.
struct EncoderRecord
{
    // How the next encoder behaves.
    bool refuseStart = false;
    int exitStatus = 0;
    // The encoder stops reading after this many bytes (negative: never).
    long long readLimit = -1;
    // The encoder reads nothing and runs until it is ended, as one that hangs.
    bool hang = false;

    std::mutex mutex;
    // Signalled when input is closed, on termination and when a process object goes away, but not
    // by write() or start().
    std::condition_variable changed;
    std::vector<juce::StringArray> starts;
    long long bytes = 0;
    std::vector<std::size_t> frameHashes;
    std::vector<juce::uint8> firstFrame;
    std::size_t frameSize = 640 * 360 * 3;
    bool inputClosed = false;
    bool terminated = false;
    // Counts process objects still alive: an encoder that has ended counts until its object is
    // destroyed.
    int running = 0;

    // Locks the mutex itself, so a caller already holding it would deadlock.
    int getRunning()
    {
        const std::scoped_lock lock (mutex);
        return running;
    }
};

class FakeEncoderProcess final : public platform::EncoderProcess
{
public:
    explicit FakeEncoderProcess (std::shared_ptr<EncoderRecord> r)
        : record (std::move (r))
    {
    }

    ~FakeEncoderProcess() override
    {
        const std::scoped_lock lock (record->mutex);
        --record->running;
        record->changed.notify_all();
    }

    bool write (const void* data, std::size_t size) override
    {
        // A unique_lock, because the wait below has to release the mutex or terminate() could not
        // get in to end it.
        std::unique_lock lock (record->mutex);
        if (record->hang)
        {
            // Blocks like a full pipe until the process is ended.
            record->changed.wait (lock, [this]
                                  { return record->terminated; });
            return false;
        }
        if (record->inputClosed)
            return false;
        // A write that would pass the limit fails whole: with a limit of 1000 and 600 bytes taken,
        // 500 more set the count to 1000 and leave no hash.
        if (record->readLimit >= 0 && record->bytes + static_cast<long long> (size) > record->readLimit)
        {
            record->bytes = record->readLimit;
            return false;
        }

        const auto* bytes = static_cast<const char*> (data);
        if (record->firstFrame.empty())
            record->firstFrame.assign (bytes, bytes + juce::jmin (size, record->frameSize));
        // A partial frame at the end of a write is not carried over: one and a half frames give
        // one hash.
        for (std::size_t offset = 0; offset + record->frameSize <= size; offset += record->frameSize)
            record->frameHashes.push_back (std::hash<std::string_view>() (std::string_view (bytes + offset, record->frameSize)));
        record->bytes += static_cast<long long> (size);
        return true;
    }

    void closeInput() override
    {
        const std::scoped_lock lock (record->mutex);
        record->inputClosed = true;
        record->changed.notify_all();
    }

    std::optional<int> waitForExit (int timeoutMs) override
    {
        std::unique_lock lock (record->mutex);
        // Closed input ends the encoder unless it hangs; then it takes terminate().
        const auto ended = [this]
        { return record->terminated || (record->inputClosed && ! record->hang); };
        if (timeoutMs < 0)
            record->changed.wait (lock, ended);
        else
            record->changed.wait_for (lock, std::chrono::milliseconds (timeoutMs), ended);
        if (! ended())
            return std::nullopt;
        // 143 is the shell's status for a process ended by SIGTERM; it takes precedence over
        // exitStatus.
        return record->terminated ? 128 + 15 : record->exitStatus;
    }

    void terminate() override
    {
        const std::scoped_lock lock (record->mutex);
        record->terminated = true;
        record->changed.notify_all();
    }

private:
    std::shared_ptr<EncoderRecord> record;
};

// Records every start and hands out fake encoders that behave as the record says.
class FakeEncoderRunner final : public platform::EncoderRunner
{
public:
    explicit FakeEncoderRunner (std::shared_ptr<EncoderRecord> r)
        : record (std::move (r))
    {
    }

    std::unique_ptr<platform::EncoderProcess> start (const juce::StringArray& arguments) override
    {
        const std::scoped_lock lock (record->mutex);
        // Recorded before the refusal, so a refused start is listed too.
        record->starts.push_back (arguments);
        if (record->refuseStart)
            return nullptr;
        // Bytes, hashes and the first frame are not reset and run on across starts.
        record->inputClosed = false;
        record->terminated = false;
        ++record->running;
        return std::make_unique<FakeEncoderProcess> (record);
    }

private:
    std::shared_ptr<EncoderRecord> record;
};

// Puts a fake runner in force for the life of the object.
class ScopedFakeEncoder
{
public:
    ScopedFakeEncoder()
        : previous (platform::setEncoderRunner (std::make_unique<FakeEncoderRunner> (record)))
    {
    }

    ~ScopedFakeEncoder() { platform::setEncoderRunner (std::move (previous)); }

    // Must stay above previous, whose initialiser already hands the record to the runner.
    std::shared_ptr<EncoderRecord> record = std::make_shared<EncoderRecord>();

private:
    std::unique_ptr<platform::EncoderRunner> previous;
};

} // namespace tsl::test
