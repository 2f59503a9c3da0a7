#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tracker
{

// The body of the tracker window as the hub and the lanes reach it.
class ITracker : public juce::Component
{
public:
    virtual void showVelocityLanes() = 0;
    // The x at which the hub places the automation tab bar and the velocity tab.
    virtual int getTabsLeft() const = 0;
    // The score's length in pixels at the current zoom, plus 120.
    virtual int getContentWidth() const = 0;
};

} // namespace tracker
