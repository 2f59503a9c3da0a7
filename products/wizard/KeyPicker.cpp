/*
 * Turns a key press into a key name, shows it in a box and puts the reason for a refused key
 * beside it. A press is first tested for modifiers, then looked up by its description among the
 * allowed names, and each outcome sets both the name and the panel's error text. The stored
 * setting is only read here, when the panel is built or reloaded; whoever owns the panel fetches
 * the name and saves it.
 */
#include "products/wizard/KeyPicker.h"

#include "comm/PluginKeyNameTable.h"
#include "products/wizard/PluginKeySettings.h"

namespace products
{

namespace pref::general
{

namespace
{
const juce::String combinationError { "Only single keys are allowed.\nPlease avoid key combinations\n(Shift, Control, etc..)" };
const juce::String unsupportedKeyError { "Unsupported key, please choose another" };
} // namespace

KeyPicker::KeyPicker (IKeyPickerPanel& owner) : panel (owner)
{
    setWantsKeyboardFocus (true);
}

void KeyPicker::setKeyName (const juce::String& name)
{
    keyName = name;
    repaint();
}

juce::String KeyPicker::getDisplayText() const
{
    return keyName.isEmpty() ? juce::String ("...") : keyName.toUpperCase();
}

bool KeyPicker::keyPressed (const juce::KeyPress& key)
{
    const auto allowedNames = comm::allowedPluginKeyNames();
    const auto modifiers = key.getModifiers();

    // A refused press also drops the earlier name, so the wizard cannot move on with a key the
    // user just tried to replace.
    if (modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown())
    {
        keyName = {};
        panel.showError (combinationError);
    }
    else
    {
        const auto description = key.getTextDescription();

        // With false the match is case-sensitive: the description must be spelt as in the table,
        // and capitals are applied for display only.
        if (allowedNames.contains (description, false))
        {
            panel.clearError();
            keyName = description;
        }
        else
        {
            keyName = {};
            panel.showError (unsupportedKeyError);
        }
    }

    repaint();
    return true;
}

void KeyPicker::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    g.setColour (juce::Colours::black);
    g.drawRect (getLocalBounds(), 1);

    g.setFont (juce::Font (fontHeight));
    const auto text = getDisplayText();
    // A 130 x 24 picker leaves 120 x 14 for the text, just the font height; jmax stops a smaller
    // box giving negative sizes.
    const auto area = juce::Rectangle<int> (5, 5, juce::jmax (0, getWidth() - 10), juce::jmax (0, getHeight() - 10));
    g.drawText (text, area, juce::Justification::centredLeft, false);
}

//==============================================================================
KeyPickerPanel::KeyPickerPanel()
{
    addAndMakeVisible (picker);
    picker.setWantsKeyboardFocus (true);
    reloadKeyName();
}

void KeyPickerPanel::reloadKeyName()
{
    picker.setKeyName (getPluginKey());
}

void KeyPickerPanel::showError (const juce::String& text)
{
    errorText = text;
    repaint();
}

void KeyPickerPanel::clearError()
{
    errorText = {};
    repaint();
}

juce::Rectangle<int> KeyPickerPanel::getErrorArea() const
{
    // The text starts at 130 + 12 = 142, so a panel 340 wide leaves 198 for it.
    const auto x = pickerWidth + 12;
    return { x, 0, juce::jmax (0, getWidth() - x), juce::jmin (getHeight(), 58) };
}

void KeyPickerPanel::paint (juce::Graphics& g)
{
    if (errorText.isEmpty())
        return;

    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (15.0f));
    g.drawFittedText (errorText, getErrorArea(), juce::Justification::centredLeft, 4);
}

void KeyPickerPanel::resized()
{
    picker.setBounds (0, 0, pickerWidth, pickerHeight);
}

} // namespace pref::general

} // namespace products
