#pragma once

#include <filesystem>
#include <string>

namespace hostsim
{
/** What Sibelius renders for a Splitwave stem: a PCM WAV file of a quiet sine per
    channel. False when the file could not be written. */
bool writeStemWav (const std::filesystem::path& file, int sampleRate, int bitsPerSample, int channels, int frames);

/** The payload of Splitwave's status line ("SPW.STEM_EXPORT_STATUS"), as its host plug-in
    writes it: {"stemId":<id>,"status":"<status>","file":"<file>"}. */
std::string formatStemExportStatus (int stemId, const std::string& status, const std::string& file);

} // namespace hostsim
