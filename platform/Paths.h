#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>

namespace platform
{

// Every folder the program reads or writes derives from the folder that holds the
// running executable (the program folder). Library code asks the process-wide Paths
// object; tests point it at a temporary tree.
class Paths
{
public:
    explicit Paths (juce::File programFolder);

    // The folder of the running executable.
    static Paths forRunningExecutable();

    const juce::File& getProgramFolder() const noexcept { return programFolder; }

    // The program folder's parent: it holds Preferences, App/temp, the host plug-in
    // files and Videos.
    juce::File getRootFolder() const { return programFolder.getParentDirectory(); }

    // Beside the executable.
    juce::File getTempFolder() const { return programFolder.getChildFile ("temp"); }
    juce::File getLogFolder() const { return programFolder.getChildFile ("log"); }
    juce::File getFfmpegFolder() const { return programFolder.getChildFile ("ffmpeg"); }

    // In the root folder.
    juce::File getPreferencesFolder() const { return getRootFolder().getChildFile ("Preferences"); }
    juce::File getAppTempFolder() const { return getRootFolder().getChildFile ("App").getChildFile ("temp"); }
    juce::File getVideosFolder() const { return getRootFolder().getChildFile ("Videos"); }

private:
    juce::File programFolder;
};

// The paths in force for this process: those of the running executable unless a test
// replaced them.
Paths getPaths();
void setPaths (const Paths& paths);

// The same path for the standard library, and back. The text goes over as UTF-8 both ways:
// a plain char path would mean the ANSI code page on Windows and lose non-ASCII names.
std::filesystem::path toFilesystemPath (const juce::File& file);
juce::File fromFilesystemPath (const std::filesystem::path& path);

} // namespace platform
