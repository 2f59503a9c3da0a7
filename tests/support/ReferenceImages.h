#pragma once

#include "support/Screenshots.h"

#include <juce_graphics/juce_graphics.h>

namespace tsl::test
{

// tests/reference in the source tree the build folder was configured from (its
// CMakeCache.txt names it): the pictures that paints are compared with, pixel for pixel.
inline juce::File getReferenceImageFolder()
{
    const auto cache = getScreenshotFolder().getSiblingFile ("CMakeCache.txt");
    juce::StringArray lines;
    lines.addLines (cache.loadFileAsString());

    for (const auto& line : lines)
        if (line.startsWith ("CMAKE_HOME_DIRECTORY:INTERNAL="))
            return juce::File (line.fromFirstOccurrenceOf ("=", false, false)).getChildFile ("tests/reference");

    return {};
}

// How an image differs from the stored reference of that name; empty when every pixel is the
// same. With TSL_WRITE_REFERENCE_IMAGES=1 in the environment the image becomes the reference
// instead (only ever from a build of the code whose output is to be kept). The image that
// differs is saved beside the screenshots as "<name>-actual.png".
inline juce::String differenceFromReference (const juce::Image& image, const juce::String& fileName)
{
    const auto file = getReferenceImageFolder().getChildFile (fileName);

    if (juce::SystemStats::getEnvironmentVariable ("TSL_WRITE_REFERENCE_IMAGES", {}) == "1")
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        const auto written = out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
        return written ? juce::String() : "could not write " + file.getFullPathName();
    }

    const auto reference = juce::ImageFileFormat::loadFrom (file);

    if (! reference.isValid())
        return "no reference image " + file.getFullPathName();

    const auto actual = image.convertedToFormat (juce::Image::ARGB);
    const auto expected = reference.convertedToFormat (juce::Image::ARGB);

    if (actual.getBounds() != expected.getBounds())
        return "size " + actual.getBounds().toString() + ", expected " + expected.getBounds().toString();

    int differing = 0;
    juce::String first;
    const juce::Image::BitmapData a (actual, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData e (expected, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < actual.getHeight(); ++y)
    {
        for (int x = 0; x < actual.getWidth(); ++x)
        {
            if (a.getPixelColour (x, y) == e.getPixelColour (x, y))
                continue;

            if (differing++ == 0)
                first = "first at (" + juce::String (x) + ", " + juce::String (y) + "): "
                        + a.getPixelColour (x, y).toDisplayString (true) + ", expected "
                        + e.getPixelColour (x, y).toDisplayString (true);
        }
    }

    if (differing == 0)
        return {};

    saveScreenshotPng (image, fileName.upToLastOccurrenceOf (".", false, false) + "-actual.png");
    return juce::String (differing) + " pixels differ, " + first;
}

} // namespace tsl::test
