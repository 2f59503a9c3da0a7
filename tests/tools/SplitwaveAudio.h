/*
 * Makes test audio and reads it back, both through the basic formats JUCE registers. The writer
 * streams sines to disk block by block, and the reader returns a file's properties and, on
 * request, its samples. Neither throws on failure: one returns false, the other a default shape,
 * so a caller has to check the result.
 */
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>

namespace tsl::test
{

// An audio file of a sine per channel (each channel its own pitch), in the format of the
// file's extension; false when it could not be written.
inline bool writeToneFile (const juce::File& file, double sampleRate, int channels, int bits, juce::int64 frames)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());
    if (format == nullptr)
        return false;

    // A JUCE output stream appends to an existing file, so old contents would stay in front of the
    // new header.
    file.deleteFile();
    auto output = std::make_unique<juce::FileOutputStream> (file);
    if (! output->openedOk())
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer { format->createWriterFor (output.get(), sampleRate, static_cast<unsigned int> (channels), bits, {}, 0) };
    if (writer == nullptr)
        return false;
    // The writer now owns the stream and will delete it. Until creation succeeds, the stream still
    // belongs to output.
    output.release();

    constexpr int block = 8192;
    juce::AudioBuffer<float> buffer (channels, block);
    for (juce::int64 start = 0; start < frames; start += block)
    {
        // The last block may be short: 20000 frames are written as 8192, 8192 and 3616.
        const auto count = static_cast<int> (std::min<juce::int64> (block, frames - start));
        // The phase comes from start + i, so the sine runs on unbroken across blocks.
        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < count; ++i)
                buffer.setSample (channel, i, 0.5f * static_cast<float> (std::sin (static_cast<double> (start + i) * (channel + 1) * 0.031)));
        if (! writer->writeFromAudioSampleBuffer (buffer, 0, count))
            return false;
    }
    return true;
}

struct AudioFileShape
{
    double sampleRate = 0.0;
    unsigned int channels = 0;
    unsigned int bits = 0;
    // -1 keeps an unreadable file apart from a readable one with 0 frames.
    juce::int64 frames = -1;
    juce::String formatName;
};

// The shape of a readable audio file, and its samples; frames -1 when it cannot be read.
inline AudioFileShape readAudioFile (const juce::File& file, juce::AudioBuffer<float>* samples = nullptr)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader { formats.createReaderFor (file) };
    if (reader == nullptr)
        return {};

    if (samples != nullptr)
    {
        samples->setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
        reader->read (samples, 0, static_cast<int> (reader->lengthInSamples), 0, true, true);
    }
    return { reader->sampleRate, reader->numChannels, reader->bitsPerSample, reader->lengthInSamples, reader->getFormatName() };
}

} // namespace tsl::test
