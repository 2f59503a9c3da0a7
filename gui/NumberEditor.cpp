#include "gui/NumberEditor.h"

#include "model/IntText.h"

namespace gui
{

NumberEditor::NumberEditor()
    : juce::TextEditor ({}, 0)
{
    setInputRestrictions (3, "0123456789");
}

bool NumberEditor::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    const bool plain = ! modifiers.isShiftDown() && ! modifiers.isCtrlDown() && ! modifiers.isAltDown();
    const auto code = key.getKeyCode();

    if (plain && (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey))
    {
        const auto value = stringToInt (getText());
        // Compared before stepping so that a huge pasted value cannot overflow.
        const auto stepped = code == juce::KeyPress::upKey ? (value < maxValue ? value + 1 : maxValue)
                                                           : (value > minValue ? value - 1 : minValue);
        setText (juce::String (stepped), false);

        // Also when the value stayed at a bound, the owner hears of the key.
        textChanged();
    }

    return juce::TextEditor::keyPressed (key);
}

} // namespace gui
