#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace gui
{

// The user areas of the displays (a display's area less its task bar), in one replaceable
// object so that tests can place windows without a display. Message thread only.
class DisplayAreas
{
public:
    virtual ~DisplayAreas() = default;

    // The user area of the display that holds most of the screen area; empty without a
    // display.
    virtual juce::Rectangle<int> getUserAreaFor (juce::Rectangle<int> screenArea) const;
    // The user area of the main display; empty without a display.
    virtual juce::Rectangle<int> getMainUserArea() const;
};

// JUCE's displays unless a test replaced them. Created on first use.
DisplayAreas& getDisplayAreas();

// Replaces the process-wide display areas and hands back the ones it replaces (null when
// none had been created yet). Passing null brings back JUCE's own on next use.
std::unique_ptr<DisplayAreas> setDisplayAreas (std::unique_ptr<DisplayAreas> displayAreas);

} // namespace gui
