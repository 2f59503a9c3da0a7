#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace tsl::test
{

// For tests that paint components or use JUCE's image cache: JUCE's GUI side is set up
// for the test and torn down after it.
class GuiTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juceGui;
};

// Keeps X errors from ending the test process. Call before the first window is shown: the
// handler stays for the rest of the process.
void ignoreXErrors();

// A blank ARGB image in main memory, for painting into and reading back.
inline juce::Image makeCanvas (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

// The colour of a pixel as opaque ARGB text ("ff0078d7"), so that failures read well.
inline juce::String pixelText (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).toDisplayString (true).toLowerCase();
}

// The first message box on the desktop, or null.
inline juce::AlertWindow* findAlert()
{
    for (auto i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
            return alert;
    return nullptr;
}

// Closes every message box on the desktop.
inline void closeAlerts()
{
    while (auto* alert = findAlert())
        delete alert;
}

} // namespace tsl::test
