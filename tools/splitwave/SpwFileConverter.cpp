/*
 * Rewrites exported audio files as Wav or Aiff, either directly through rewriteAudioFile() or
 * queued on a worker thread. A rewrite runs in a fixed order: open the source and prove it
 * complete, copy it in blocks to a temporary file, read that file back, move it into place, then
 * delete the source. Leaving at any earlier step keeps the source. FileConverter's queue, busy and
 * stopping are shared under one mutex, while the atomic cancel flag is polled inside a running
 * rewrite without the lock.
 */
#include "tools/splitwave/SpwFileConverter.h"

#include "platform/Paths.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <filesystem>
#include <memory>

namespace spw
{

namespace
{
constexpr int outputBufferBytes = 32768;
constexpr int samplesPerBlock = 65536;

struct OpenedAudioFile
{
    juce::AudioFormat* format = nullptr;
    std::unique_ptr<juce::AudioFormatReader> reader;
};

// The first registered format that takes the file's extension and reads its header.
OpenedAudioFile openAudioFile (juce::AudioFormatManager& formats, const juce::File& file)
{
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        // A format that matches the extension but cannot read the header does not end the search;
        // the next one gets a fresh stream.
        auto* format = formats.getKnownFormat (i);
        if (! format->canHandleFile (file))
            continue;

        auto input = file.createInputStream();
        if (input == nullptr)
            continue;

        // createReaderFor() takes over the stream, and the true makes it delete the stream when no
        // reader results, hence the release().
        if (std::unique_ptr<juce::AudioFormatReader> reader { format->createReaderFor (input.release(), true) })
            return { format, std::move (reader) };
    }
    return {};
}

bool hasUsableShape (const juce::AudioFormatReader& reader)
{
    // A length of 0 passes: a file with no frames is still rewritten, as a header alone.
    return reader.sampleRate > 0.0 && reader.numChannels > 0 && reader.bitsPerSample > 0 && reader.lengthInSamples >= 0;
}

// The header promises lengthInSamples frames; a file cut short holds fewer. The readers
// would fill the missing frames with silence, so the data is measured through a mapping.
bool holdsAllItsFrames (juce::AudioFormat& format, const juce::File& file, juce::int64 lengthInSamples)
{
    if (lengthInSamples == 0)
        return true;

    // A format without memory-mapped reading returns null here, so its files count as incomplete.
    std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped { format.createMemoryMappedReader (file) };
    if (mapped == nullptr || mapped->lengthInSamples != lengthInSamples || ! mapped->mapEntireFile())
        return false;

    // The mapping ends where the file ends: a header of 100000 frames over data for 60000 maps 0
    // to 60000 and fails the comparison.
    return mapped->getMappedSection() == juce::Range<juce::int64> (0, lengthInSamples);
}

bool isCancelled (const std::atomic<bool>* cancel)
{
    return cancel != nullptr && cancel->load();
}
} // namespace

juce::String getTargetExtension (const juce::String& audioFormat)
{
    // The comparison is exact and case-sensitive. "Default" and "Mp3" fall through to the empty
    // result, which rewriteAudioFile() answers with notNeeded.
    if (audioFormat == "Wav")
        return ".wav";
    if (audioFormat == "Aiff")
        return ".aiff";
    return {};
}

RewriteResult rewriteAudioFile (const juce::File& source, const juce::String& targetExtension,
                                const std::atomic<bool>* cancel)
{
    // hasFileExtension() ignores case, so "Violin.WAV" needs no rewrite to ".wav".
    if (targetExtension.isEmpty() || source.hasFileExtension (targetExtension))
        return RewriteResult::notNeeded;

    // Regular files only: a pipe or a device would block the reader.
    std::error_code error;
    if (! std::filesystem::is_regular_file (platform::toFilesystemPath (source), error))
        return RewriteResult::failed;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    auto opened = openAudioFile (formats, source);
    if (opened.reader == nullptr || ! hasUsableShape (*opened.reader))
        return RewriteResult::failed;

    auto& reader = *opened.reader;
    if (! holdsAllItsFrames (*opened.format, source, reader.lengthInSamples))
        return RewriteResult::failed;

    const auto target = source.withFileExtension (targetExtension);
    auto* targetFormat = formats.findFormatForFileExtension (targetExtension);
    if (targetFormat == nullptr || target.isDirectory())
        return RewriteResult::failed;

    // The temporary file lies in the target's own folder, so the final step is a move within one
    // volume. Its destructor deletes it on every early return below.
    juce::TemporaryFile written (target, juce::TemporaryFile::useHiddenFile);
    {
        auto output = std::make_unique<juce::FileOutputStream> (written.getFile(), outputBufferBytes);
        if (! output->openedOk())
            return RewriteResult::failed;

        std::unique_ptr<juce::AudioFormatWriter> writer {
            targetFormat->createWriterFor (output.get(), reader.sampleRate, reader.numChannels,
                                           static_cast<int> (reader.bitsPerSample), {}, 0)
        };
        // Without a writer, for example when the target format does not support the source's bit
        // depth, output still owns the stream and closes it.
        if (writer == nullptr)
            return RewriteResult::failed;
        output.release(); // the writer owns and closes the stream

        for (juce::int64 start = 0; start < reader.lengthInSamples; start += samplesPerBlock)
        {
            // Polled once per block, so a cancelled rewrite stops after at most one more block.
            if (isCancelled (cancel))
                return RewriteResult::cancelled;

            // The last block is shorter: 150000 frames are copied as 65536, 65536 and 18928.
            const auto count = static_cast<int> (std::min<juce::int64> (samplesPerBlock, reader.lengthInSamples - start));
            if (! writer->writeFromAudioReader (reader, start, count))
                return RewriteResult::failed;
        }
        // Closing the writer completes the header.
    }

    // The written file is read back: a full disk or a failed header leaves it short.
    {
        // This reader lives only in the inner scope, so the temporary file is closed again before
        // it is moved.
        auto check = openAudioFile (formats, written.getFile());
        if (check.reader == nullptr || check.reader->lengthInSamples != reader.lengthInSamples
            || check.reader->numChannels != reader.numChannels || check.reader->sampleRate != reader.sampleRate
            || ! holdsAllItsFrames (*check.format, written.getFile(), reader.lengthInSamples))
            return RewriteResult::failed;
    }

    // Last chance to cancel; once the target is replaced the rewrite runs to its end.
    if (isCancelled (cancel) || ! written.overwriteTargetFileWithTemporary())
        return isCancelled (cancel) ? RewriteResult::cancelled : RewriteResult::failed;

    // Closed first, because Windows does not delete a file that is still open.
    opened.reader.reset();
    source.deleteFile();
    return RewriteResult::rewritten;
}

//==============================================================================
FileConverter::FileConverter()
    : worker ([this]
              { run(); })
{
}

FileConverter::~FileConverter()
{
    {
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // going to sleep.
        const std::scoped_lock lock (mutex);
        stopping = true;
        jobs.clear();
    }
    // Ends a rewrite in progress at its next poll; otherwise join() would wait for the whole file.
    cancel = true;
    wake.notify_all();
    worker.join();
}

void FileConverter::convert (const juce::File& source, const juce::String& targetExtension)
{
    {
        const std::scoped_lock lock (mutex);
        if (stopping)
            return;
        jobs.push_back ({ source, targetExtension });
    }
    wake.notify_one();
}

bool FileConverter::waitUntilIdle (int timeoutMs)
{
    std::unique_lock lock (mutex);
    // An empty queue is not enough, since the last job has left it while still being rewritten.
    return idle.wait_for (lock, std::chrono::milliseconds (timeoutMs), [this]
                          { return jobs.empty() && ! busy; });
}

// The thread starts in the constructor; worker is declared last, so the mutex, queue and flags
// exist before this loop uses them.
void FileConverter::run()
{
    for (;;)
    {
        Job job;
        {
            std::unique_lock lock (mutex);
            wake.wait (lock, [this]
                       { return stopping || ! jobs.empty(); });
            if (stopping)
                break;
            job = jobs.front();
            jobs.pop_front();
            // Set under the same lock as the pop, so waitUntilIdle() never sees the job neither
            // queued nor busy.
            busy = true;
        }

        // Runs without the lock, so convert() can queue more files meanwhile.
        rewriteAudioFile (job.source, job.targetExtension, &cancel);

        {
            const std::scoped_lock lock (mutex);
            busy = false;
        }
        idle.notify_all();
    }

    {
        const std::scoped_lock lock (mutex);
        busy = false;
    }
    idle.notify_all();
}

} // namespace spw
