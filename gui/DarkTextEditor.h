#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A text editor in the program's dark colours and bold panel font. Everything else is
// juce::TextEditor's.
class DarkTextEditor : public juce::TextEditor
{
public:
    DarkTextEditor();
};
