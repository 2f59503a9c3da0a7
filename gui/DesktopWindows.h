#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui
{

// How the program's own windows meet the desktop: the displays' user areas (a display's
// area less its task bar) and putting a component on the desktop as a top-level window.
// Tests replace it so that windows can be placed and shown without a display.
// Message thread only.
class DesktopWindows
{
public:
    virtual ~DesktopWindows() = default;

    // The user area of the display that holds most of the area; empty without a display.
    virtual juce::Rectangle<int> getUserAreaFor (juce::Rectangle<int> screenArea) const;
    // The user area of the main display; empty without a display.
    virtual juce::Rectangle<int> getMainUserArea() const;

    // Makes the component a top-level window with the given juce::ComponentPeer style flags.
    virtual void addToDesktop (juce::Component& window, int styleFlags);
};

// The desktop in force: the real one unless a test replaced it.
DesktopWindows& getDesktopWindows();

// Replaces the desktop for the rest of the run, or puts the real one back (null). The
// replacement is not owned and must outlive its use.
void setDesktopWindows (DesktopWindows* replacement);

} // namespace gui
