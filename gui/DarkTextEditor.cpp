/*
 * Styles a JUCE text editor once, in its constructor.
 */
#include "gui/DarkTextEditor.h"

#include "gui/Fonts.h"

namespace
{
constexpr int boldPanelFontStyle = 14;
}

// Password character 0 leaves the text unmasked.
DarkTextEditor::DarkTextEditor()
    : juce::TextEditor ({}, 0)
{
    // JUCE gives this font to text inserted later, so it is set while the editor is still empty.
    setFont (gui::getFont (boldPanelFontStyle));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff333333));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xffffffff));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffcccccc));
    // Selected text takes the background's dark grey to stay readable on the light highlight.
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xff333333));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff111111));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xffd3d3d3));
    setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffffffff));
}
