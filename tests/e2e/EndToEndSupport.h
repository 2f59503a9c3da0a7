#pragma once

#include "hostsim/SibeliusSimulator.h"
#include "support/ProgramUnderTest.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace tsl::test
{

// Counts how often a file in a folder is replaced (a file renamed onto its name), as the
// program does with every whole-file write. Watches from construction on.
class FileReplacementWatch
{
public:
    FileReplacementWatch (const juce::File& folder, const juce::String& fileName);
    ~FileReplacementWatch();

    FileReplacementWatch (const FileReplacementWatch&) = delete;
    FileReplacementWatch& operator= (const FileReplacementWatch&) = delete;

    // Runs the action on the watching thread the moment the count reaches the number (the
    // quickest way to act on a replacement). Set it before the replacements come.
    void whenCountReaches (int count, std::function<void()> action);

    bool isWatching() const noexcept;
    int getCount() const;
    // False on time-out.
    bool waitForCount (int count, std::chrono::milliseconds timeout) const;
    // Waits until no replacement has come for the quiet time (at most the time-out) and
    // returns the count then.
    int waitUntilQuiet (std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// Puts a folder in front of PATH for the programs started while it lives.
class ScopedPathPrefix
{
public:
    explicit ScopedPathPrefix (const juce::File& folder)
    {
        if (const auto* path = std::getenv ("PATH"))
            previous = path;
        ::setenv ("PATH", (folder.getFullPathName() + ":" + previous).toRawUTF8(), 1);
    }

    ~ScopedPathPrefix() { ::setenv ("PATH", previous.toRawUTF8(), 1); }

private:
    juce::String previous;
};

// Saves a picture of the whole display as "<name>.png" in the screenshot folder of the
// end-to-end tests; false when it could not.
bool saveScreenshot (const juce::String& name);

// The whole display as a picture; an invalid image when it could not be read.
juce::Image captureScreen();
// Saves the picture as "<name>.png" in that folder.
bool saveScreenshotImage (const juce::Image& image, const juce::String& name);

//==============================================================================
// Runs a command and returns what it printed (empty when it could not start).
juce::String runCommand (const juce::StringArray& command);

// Runs xdotool with the arguments; true when it ran and succeeded.
bool xdotool (const juce::StringArray& arguments);

using ScreenPoint = juce::Point<int>;

// Top-level windows of that size that the display shows (-1 when it cannot be read). A
// window counts once it is mapped: before that it takes no clicks.
int countWindowsOfSize (int width, int height);
// The top-left corner of the first shown top-level window of that size.
std::optional<ScreenPoint> findWindowOfSize (int width, int height);
// Waits until a top-level window of that size shows and returns its top-left corner;
// nothing when none shows within the time.
std::optional<ScreenPoint> waitForWindowOfSize (int width, int height, std::chrono::milliseconds timeout = std::chrono::seconds (15));

// Moves the pointer to the point of the display and clicks the left button there.
void click (ScreenPoint at);

//==============================================================================
// A test of the real program (from a tree of its own) with Sibelius simulated. It is
// skipped without an X display and the X tools it needs.
class EndToEndTest : public ::testing::Test
{
protected:
    enum class XTools
    {
        xwininfoAndXdotool,
        xwininfoOnly
    };

    explicit EndToEndTest (XTools neededTools = XTools::xwininfoAndXdotool);

    void SetUp() override;
    void TearDown() override;

    // Starts the Sibelius simulator for the program, on a free port.
    void startSimulator (hostsim::SimulatorOptions options = {});
    // Points the program's settings at the simulator's Sibelius Connect port, with F5 as
    // the host plug-in's key.
    void writeProgramSettings();
    // Both, once the simulator's window shows.
    void startSibelius (hostsim::SimulatorOptions options = {});

    ProgramUnderTest program;
    std::unique_ptr<hostsim::SibeliusSimulator> simulator;

private:
    XTools neededTools;
};

bool hasXdotool();

} // namespace tsl::test
