#pragma once

#include <juce_core/juce_core.h>

#include <map>

// Values defined once for the whole program. The constants are inline variables, so each
// source file that includes this header sees them initialised before its own statics.
namespace program
{

// The host application's name as it ends the host's window titles: "Sibelius", or
// "Sibelius 7.5" once the host link has found that text in the executable's path.
// Written and read on the message thread only.
inline juce::String hostAppName { "Sibelius" };

// Exact titles of the open score's window, without and with unsaved changes. Set from the
// score title at every search for the host's window; message thread only.
inline juce::String scoreWindowTitle;
inline juce::String scoreWindowTitleModified;

// Sets both score window titles: the title, " - " (or "* - " for unsaved changes) and
// hostAppName.
void updateScoreWindowTitles (const juce::String& scoreTitle);

// The host name that belongs to an executable at the given full path: "Sibelius 7.5" when
// the path contains that text (case-sensitive), otherwise "Sibelius".
juce::String hostAppNameForExecutable (const juce::String& executablePath);

// The texts the stems export stores as the values of its options "audioFormat", "bitDepth",
// "sampleRate" and "bitRate". "Default" is a value of every option.
namespace stemsExportOptionValues
{
inline const juce::String defaultValue { "Default" };

inline const juce::String wav { "Wav" };
inline const juce::String aiff { "Aiff" };
inline const juce::String mp3 { "Mp3" };

inline const juce::StringArray audioFormats { "Default", "Wav", "Aiff", "Mp3" };
inline const juce::StringArray bitDepths { "Default", "16bit", "24bit", "32bit" };
inline const juce::StringArray sampleRates { "Default", "44.1khz", "48khz" };

// A bit rate other than "Default" is its number of kilobits per second followed
// directly by this suffix, e.g. "320kbps".
inline const juce::String bitRateSuffix { "kbps" };

juce::String bitRateValue (int kilobitsPerSecond);
} // namespace stemsExportOptionValues

// The harp's seven pedal letters in pedal order.
inline const juce::StringArray harpPedalLetters { "D", "C", "B", "E", "F", "G", "A" };

// Key signatures by key name (letter, then "#" or "b"): positive counts sharps, negative
// counts flats. Lookups are by exact name.
inline const std::map<juce::String, int> majorKeySignatures {
    { "C", 0 },
    { "G", 1 },
    { "D", 2 },
    { "A", 3 },
    { "E", 4 },
    { "B", 5 },
    { "F#", 6 },
    { "C#", 7 },
    { "F", -1 },
    { "Bb", -2 },
    { "Eb", -3 },
    { "Ab", -4 },
    { "Db", -5 },
    { "Gb", -6 },
    { "Cb", -7 },
};

inline const std::map<juce::String, int> minorKeySignatures {
    { "A", 0 },
    { "E", 1 },
    { "B", 2 },
    { "F#", 3 },
    { "C#", 4 },
    { "G#", 5 },
    { "D#", 6 },
    { "A#", 7 },
    { "D", -1 },
    { "G", -2 },
    { "C", -3 },
    { "F", -4 },
    { "Bb", -5 },
    { "Eb", -6 },
    { "Ab", -7 },
};

} // namespace program
