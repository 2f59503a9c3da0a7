#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tsl::test
{

// <build>/screenshots: the folder of the build tree (the one with CMakeCache.txt) that
// holds the pictures the tests take, for people to look at.
inline juce::File getScreenshotFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    while (folder != folder.getParentDirectory() && ! folder.getChildFile ("CMakeCache.txt").existsAsFile())
        folder = folder.getParentDirectory();
    return folder.getChildFile ("screenshots");
}

// Writes the image as <build>/screenshots/<fileName>, replacing an older one.
inline bool saveScreenshotPng (const juce::Image& image, const juce::String& fileName)
{
    const auto folder = getScreenshotFolder();
    if (! folder.createDirectory())
        return false;

    const auto file = folder.getChildFile (fileName);
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

} // namespace tsl::test
