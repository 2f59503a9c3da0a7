/*
 * Edits a list of automation tab presets in twelve rows of controls, which hold the values between
 * loading and saving. loadPresets and loadDefaults both go through loadFrom, which fills the rows
 * by position; savePresets reads the rows back and rebuilds the children of the preset tree. That
 * tree is a ValueTree handle sharing its node with the caller's, so a save shows there at once.
 * The constructor loads nothing: loadPresets has to run before savePresets, or blank rows replace
 * the stored list.
 */
#include "products/AutomationPrefsPanel.h"

#include "model/midi/MidiNames.h"

namespace
{
const juce::Identifier idProperty { "id" };
const juce::Identifier showProperty { "show" };
const juce::Identifier controlIdProperty { "controlId" };
const juce::Identifier tabLabelProperty { "tabLabel" };
const juce::Identifier colorPresetProperty { "colorPreset" };

// Leaves out "id", which savePresets adds from the row's position. The nullptr arguments mean that
// no undo manager records the changes.
juce::ValueTree makePreset (bool show, int controlId, const juce::String& label, const juce::String& colour)
{
    juce::ValueTree preset (AuPrefStandIn::AU_TAB);
    preset.setProperty (showProperty, show, nullptr);
    preset.setProperty (controlIdProperty, controlId, nullptr);
    preset.setProperty (tabLabelProperty, label, nullptr);
    preset.setProperty (colorPresetProperty, colour, nullptr);
    return preset;
}

juce::ValueTree makeDefaultPresets()
{
    juce::ValueTree list ("AU_TAB_PRESETS");
    list.appendChild (makePreset (true, 1, "Mod", "Blue"), nullptr);
    list.appendChild (makePreset (true, 11, "Exp", "Green"), nullptr);
    list.appendChild (makePreset (true, 7, "Vol", "Orange"), nullptr);
    list.appendChild (makePreset (true, 64, "Ped", "Purple"), nullptr);
    list.appendChild (makePreset (true, 10, "Pan", "Teal"), nullptr);
    list.appendChild (makePreset (true, midi::pitchBendControlId, "PB", "Red"), nullptr);
    return list;
}
} // namespace

juce::StringArray AuPrefStandIn::getColorPresetNames()
{
    return { "Blue", "Green", "Orange", "Purple", "Teal", "Red", "Grey" };
}

//==============================================================================
AuPrefStandIn::Row::Row (int rowIndex) : index (rowIndex)
{
    // Item ids are the control id + 1: pitch bend (-2) first with -1, then the
    // controllers; 0 stays "no selection".
    const auto labels = midi::makeControllerLabels();
    // Pitch bend is looked up by its key so that it heads the list; the loop below takes only
    // numbers from 0 up and so does not add it a second time.
    if (const auto pitchBend = labels.find (midi::pitchBendControlId); pitchBend != labels.end())
        controllerCombo.addItem (pitchBend->second, midi::pitchBendControlId + 1);

    for (const auto& [number, label] : labels)
        if (number >= 0 && label.isNotEmpty())
            controllerCombo.addItem (label, number + 1);

    // Ids start at 1 because a ComboBox reserves 0 for "no selection": "Blue" gets 1 and "Grey"
    // gets 7.
    auto colourId = 1;
    for (const auto& name : getColorPresetNames())
        colourCombo.addItem (name, colourId++);

    labelEditor.setInputRestrictions (3);
    labelEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    labelEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff999999));
    labelEditor.setColour (juce::TextEditor::textColourId, juce::Colour (0xff333333));
    showToggle.setColour (juce::ToggleButton::tickColourId, juce::Colours::black);
    showToggle.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (0xff666666));

    addAndMakeVisible (showToggle);
    addAndMakeVisible (controllerCombo);
    addAndMakeVisible (colourCombo);
    addAndMakeVisible (labelEditor);
}

// A cleared row reads back through getPreset as not shown, controller -1, with an empty label and
// colour. Loading -1 selects id 0 again, so the controller box is still empty after a save and
// reload.
void AuPrefStandIn::Row::clear()
{
    showToggle.setToggleState (false, juce::dontSendNotification);
    controllerCombo.setSelectedId (0, juce::dontSendNotification);
    colourCombo.setSelectedId (0, juce::dontSendNotification);
    labelEditor.setText ({}, false);
    labelEditor.repaint();
}

void AuPrefStandIn::Row::setPreset (const juce::ValueTree& preset)
{
    showToggle.setToggleState (static_cast<bool> (preset[showProperty]), juce::dontSendNotification);
    // Shifts the stored number up to its item id: controller 64 selects id 65, and pitch bend,
    // stored as -2, selects -1.
    controllerCombo.setSelectedId (static_cast<int> (preset[controlIdProperty]) + 1, juce::dontSendNotification);

    // The index is one below the item id given in the constructor: "Teal" is at index 4 and has id
    // 5.
    const auto colourIndex = getColorPresetNames().indexOf (preset[colorPresetProperty].toString());
    if (colourIndex >= 0)
        colourCombo.setSelectedId (colourIndex + 1, juce::dontSendNotification);

    labelEditor.setText (preset[tabLabelProperty].toString(), false);
}

// Takes back the shift made by setPreset, so id 65 is stored as controller 64. Each call builds a
// new tree without a parent, which savePresets can append directly.
juce::ValueTree AuPrefStandIn::Row::getPreset() const
{
    return makePreset (showToggle.getToggleState(),
                       controllerCombo.getSelectedId() - 1,
                       labelEditor.getText(),
                       colourCombo.getText());
}

void AuPrefStandIn::Row::paint (juce::Graphics& g)
{
    // The captions fill the gaps between the controls placed in resized: "CC#" ends at x 96 and
    // its box starts at 106. Moving a column means changing both methods.
    const auto y = (getHeight() - 20) / 2;
    g.setColour (juce::Colours::black);
    // The number stands before the toggle: after it, "10" to "12" would run into "CC#".
    g.drawText (juce::String (index + 1), 4, y, 26, 20, juce::Justification::centredRight, false);
    g.drawText ("CC#", 56, y, 40, 20, juce::Justification::centredRight, false);
    g.drawText ("Color", 243, y, 40, 20, juce::Justification::centredRight, false);
    g.drawText ("Label", 410, y, 40, 20, juce::Justification::centredRight, false);
}

void AuPrefStandIn::Row::resized()
{
    const auto y = (getHeight() - 20) / 2;
    showToggle.setBounds (34, y, 20, 20);
    controllerCombo.setBounds (106, y, 125, 20);
    colourCombo.setBounds (293, y, 112, 20);
    labelEditor.setBounds (460, y, 40, 20);
}

//==============================================================================
AuPrefStandIn::AuPrefStandIn (juce::ValueTree presetList) : presets (std::move (presetList))
{
    for (auto i = 0; i < numRows; ++i)
    {
        rows[static_cast<size_t> (i)] = std::make_unique<Row> (i);
        addAndMakeVisible (*rows[static_cast<size_t> (i)]);
    }

    loadDefaultsButton.onClick = [this] { loadDefaults(); };
    addAndMakeVisible (loadDefaultsButton);
}

// Defined here, where Row is a complete type, because unique_ptr needs the full type to delete the
// rows.
AuPrefStandIn::~AuPrefStandIn() = default;

void AuPrefStandIn::loadFrom (const juce::ValueTree& list)
{
    // Position alone picks the row; "id" is not read. Children after the twelfth are ignored, and
    // rows without a child are cleared: the six defaults fill rows 1 to 6 and blank 7 to 12.
    for (auto i = 0; i < numRows; ++i)
    {
        auto& row = getRow (i);
        if (i < list.getNumChildren())
            row.setPreset (list.getChild (i));
        else
            row.clear();
    }
}

void AuPrefStandIn::loadPresets()
{
    loadFrom (presets);
}

void AuPrefStandIn::loadDefaults()
{
    loadFrom (makeDefaultPresets());
}

void AuPrefStandIn::savePresets()
{
    // Empties the shared node instead of assigning a new tree, so that other handles to the same
    // list see the saved presets.
    presets.removeAllChildren (nullptr);

    for (auto i = 0; i < numRows; ++i)
    {
        auto preset = getRow (i).getPreset();
        // Set before the child is appended, so that a listener on the list receives it complete.
        // Rows count from 0 and ids from 1, so the last row is saved as 12.
        preset.setProperty (idProperty, i + 1, nullptr);
        presets.appendChild (preset, nullptr);
    }
}

void AuPrefStandIn::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xfff0f0f0));

    g.setColour (juce::Colours::black);
    g.drawText ("Quorvane - Tessarel | Preferences", titleArea, juce::Justification::centredLeft, false);

    g.setColour (juce::Colour (0xffdcdcdc));
    g.drawRect (groupArea, 1);

    // Painted after the frame and in the background colour: the caption area runs from y 50 to 70
    // and so interrupts the frame's top edge at y 60.
    g.setColour (juce::Colour (0xfff0f0f0));
    g.fillRect (groupLabelArea);
    g.setColour (juce::Colours::black);
    g.drawText ("Automation Tabs", groupLabelArea, juce::Justification::centredLeft, false);
}

void AuPrefStandIn::resized()
{
    // The last row starts at 60 + 20 + 11 * 40 = 520 and ends at 540. The group ends at 600, so
    // the button below starts at 560, 20 pixels under that row.
    for (auto i = 0; i < numRows; ++i)
        getRow (i).setBounds (groupArea.getX(), groupArea.getY() + 20 + rowPitch * i, groupArea.getWidth(), 20);

    loadDefaultsButton.setBounds (groupArea.getX() + 10, groupArea.getBottom() - 40, 110, 30);
}
