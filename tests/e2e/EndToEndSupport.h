#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <chrono>
#include <functional>
#include <memory>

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

// Saves a picture of the whole display as "<name>.png" in the screenshot folder of the
// end-to-end tests; false when it could not.
bool saveScreenshot (const juce::String& name);

// The whole display as a picture; an invalid image when it could not be read.
juce::Image captureScreen();
// Saves the picture as "<name>.png" in that folder.
bool saveScreenshotImage (const juce::Image& image, const juce::String& name);

} // namespace tsl::test
