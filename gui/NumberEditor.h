#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui
{

// A small numeric field: at most three digits, stepped by one with the up and down arrow
// keys within [minValue, maxValue].
class NumberEditor : public juce::TextEditor
{
public:
    NumberEditor();

    int maxValue = 127;
    int minValue = 0;

    bool keyPressed (const juce::KeyPress& key) override;
};

} // namespace gui
