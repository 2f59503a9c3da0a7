#pragma once

#include <juce_graphics/juce_graphics.h>

// Pedalmap's pictures, drawn once from vector paths and shared through the image cache.
// Their sizes are what the panel's layout assumes.
namespace pdm::artwork
{

juce::Image getSharpImage();        // 7 x 16
juce::Image getFlatImage();         // 6 x 16
juce::Image getKnobImage();         // 23 x 20
juce::Image getTitleImage();        // 232 x 29
juce::Image getStraightLineImage(); // 23 x 19
juce::Image getWavyLineImage();     // 22 x 20

// The tool's 200 x 200 logo as PNG data.
juce::MemoryBlock getLogoPng();

} // namespace pdm::artwork
