/*
 * Builds a whole WAV file in memory, a 44-byte header followed by interleaved sine samples, and
 * writes it in one go. It also formats the JSON status line that tells about such a file. The
 * header sizes are computed before any sample exists, so they must agree with what the sample loop
 * appends.
 */
#include "hostsim/StemExport.h"

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace hostsim
{
namespace
{
// Appends the lowest size bytes, lowest first: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00.
void putLittleEndian (std::vector<char>& bytes, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back (static_cast<char> ((value >> (8 * i)) & 0xff));
}

// Writes exactly four characters without a terminator, so the text must have at least four.
void putText (std::vector<char>& bytes, const char* text)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back (text[i]);
}
} // namespace

bool writeStemWav (const std::filesystem::path& file, int sampleRate, int bitsPerSample, int channels, int frames)
{
    if (sampleRate <= 0 || channels <= 0 || frames < 0 || (bitsPerSample != 16 && bitsPerSample != 24))
        return false;

    const auto bytesPerSample = bitsPerSample / 8;
    const auto dataSize = static_cast<std::uint64_t> (frames) * static_cast<std::uint64_t> (channels * bytesPerSample);

    std::vector<char> bytes;
    bytes.reserve (44 + dataSize);
    putText (bytes, "RIFF");
    // The RIFF size leaves out its own 8 bytes of tag and size: 44 - 8 = 36, plus the samples.
    putLittleEndian (bytes, 36 + dataSize, 4);
    putText (bytes, "WAVE");
    putText (bytes, "fmt ");
    putLittleEndian (bytes, 16, 4);
    putLittleEndian (bytes, 1, 2); // PCM
    putLittleEndian (bytes, static_cast<std::uint64_t> (channels), 2);
    putLittleEndian (bytes, static_cast<std::uint64_t> (sampleRate), 4);
    // Bytes per second: 48000 Hz, 2 channels and 24 bits give 48000 * 2 * 3 = 288000.
    putLittleEndian (bytes, static_cast<std::uint64_t> (sampleRate * channels * bytesPerSample), 4);
    putLittleEndian (bytes, static_cast<std::uint64_t> (channels * bytesPerSample), 2);
    putLittleEndian (bytes, static_cast<std::uint64_t> (bitsPerSample), 2);
    putText (bytes, "data");
    putLittleEndian (bytes, dataSize, 4);

    // The largest positive sample, 32767 for 16 bits.
    const auto fullScale = std::ldexp (1.0, bitsPerSample - 1) - 1.0;
    for (int frame = 0; frame < frames; ++frame)
        for (int channel = 0; channel < channels; ++channel)
        {
            const auto value = 0.25 * std::sin (frame * 0.05 * (channel + 1));
            const auto sample = static_cast<std::int64_t> (std::lround (value * fullScale));
            // The cast keeps the two's complement bits, so -2 in 16 bits is written as FE FF.
            putLittleEndian (bytes, static_cast<std::uint64_t> (sample), bytesPerSample);
        }

    std::ofstream out (file, std::ios::binary | std::ios::trunc);
    out.write (bytes.data(), static_cast<std::streamsize> (bytes.size()));
    // Closed before the check, so that an error while flushing also returns false.
    out.close();
    return static_cast<bool> (out);
}

std::string formatStemExportStatus (int stemId, const std::string& status, const std::string& file)
{
    // serialize() adds the quotes and escapes the text, so a backslash in a file path stays valid
    // JSON.
    return "{\"stemId\":" + std::to_string (stemId) + ",\"status\":" + boost::json::serialize (boost::json::string (status))
           + ",\"file\":" + boost::json::serialize (boost::json::string (file)) + "}";
}

} // namespace hostsim
