#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui
{

// The fixed geometry of the set-up wizard's pages (600 x 400) and the placing of buttons
// in their button row.
class WizardLayout
{
public:
    virtual ~WizardLayout() = default;

    const juce::Rectangle<int> pageArea { 0, 0, 600, 400 };
    const int margin = 28;
    const int buttonHeight = 40;
    const juce::Rectangle<int> buttonRow { 28, 330, 544, 40 };
    const juce::Rectangle<int> titleArea { 28, 20, 504, 40 };
    const juce::Rectangle<int> bodyArea { 28, 85, 504, 287 };

    // At the left end of the button row, width pixels wide.
    void placeLeft (juce::Component& component, int width) const;

    // At the right end of the button row, 100 pixels wide.
    void placeRight (juce::Component& component) const;
};

} // namespace gui
