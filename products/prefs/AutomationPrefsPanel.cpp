/*
 * Lets the user edit the automation tab presets in rows of controls that act as a working copy,
 * while the shared AuTabPresets list stays untouched. loadPresets and loadDefaults both fill the
 * controls through fillRows; savePresets reads every row back with getPreset, replaces the shared
 * list and writes it to the settings. The rectangles of the title, group and buttons are computed
 * once in the AuPref constructor and looked up by name in paint and resized.
 */
#include "products/prefs/AutomationPrefsPanel.h"

#include "products/AppBridge.h"

namespace products
{

namespace pref
{
namespace
{
const juce::Colour panelBackground { 0xfff0f0f0 };
const juce::Colour groupFrame { 0xffdcdcdc };
const juce::Colour labelTextColour { 0xff333333 };

// Three characters at most, and none that would break the preset's line in the settings file.
class TabLabelFilter final : public juce::TextEditor::InputFilter
{
public:
    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override
    {
        // Counts the characters that stay once the selection is replaced. With "VOL" in the editor
        // and "O" selected, 2 stay, so typing "XY" lets only "X" in. A label set by setText does
        // not pass through here and may be longer than three; jmax then keeps the room at 0.
        const auto kept = editor.getTotalNumChars() - editor.getHighlightedRegion().getLength();
        return cleanAuTabLabel (newInput).substring (0, juce::jmax (0, maxLength - kept));
    }

    static constexpr int maxLength = 3;
};
} // namespace

//==============================================================================
AuTabPanel::AuTabPanel (int rowIndex)
    : columns { { "show", 54 }, { "controlNum", 106 }, { "colorPreset", 293 }, { "label", 460 } }
    , index (rowIndex)
{
    // The editor owns the filter (true) and deletes it.
    labelEditor.setInputFilter (new TabLabelFilter(), true);

    // The label map starts with pitch bend (-2), whose item id is -1.
    for (const auto& [number, label] : getAutomationControllerLabels())
        if (label.isNotEmpty() && controllerItemId (number) != 0)
            controllerCombo.addItem (label, controllerItemId (number));

    // The item ids are the colour preset ids, so setPreset can select the result of
    // findColorPresetId directly. Id 0 is ruled out because a ComboBox uses it for no selection.
    for (const auto& [id, colorPreset] : getColorPresets())
        if (id != 0 && colorPreset.name.isNotEmpty())
            colourCombo.addItem (colorPreset.name, id);

    labelEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    labelEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff999999));
    labelEditor.setColour (juce::TextEditor::textColourId, labelTextColour);
    showToggle.setColour (juce::ToggleButton::tickColourId, juce::Colours::black);
    showToggle.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (0xff666666));

    addAndMakeVisible (showToggle);
    addAndMakeVisible (controllerCombo);
    addAndMakeVisible (colourCombo);
    addAndMakeVisible (labelEditor);
}

void AuTabPanel::clear()
{
    showToggle.setToggleState (false, juce::dontSendNotification);
    // Id 0 selects nothing, and getPreset later turns it into 0 - 1 = -1, no controller.
    controllerCombo.setSelectedId (0, juce::dontSendNotification);
    colourCombo.setSelectedId (0, juce::dontSendNotification);
    labelEditor.setText ({}, false);
    labelEditor.repaint();
}

void AuTabPanel::setPreset (const AuTabPreset& preset)
{
    showToggle.setToggleState (preset.show, juce::dontSendNotification);
    controllerCombo.setSelectedId (controllerItemId (preset.controlId), juce::dontSendNotification);

    if (const auto colourId = findColorPresetId (preset.colorPreset); colourId != -1)
        colourCombo.setSelectedId (colourId, juce::dontSendNotification);

    // A TextEditor applies this colour to text added afterwards, so it is set before setText.
    labelEditor.setColour (juce::TextEditor::textColourId, labelTextColour);
    labelEditor.setText (preset.tabLabel, false);
}

AuTabPreset AuTabPanel::getPreset() const
{
    AuTabPreset preset;
    preset.id = 0;
    preset.show = showToggle.getToggleState();
    // Undoes controllerItemId: item 8 gives controller 7, item -1 gives pitch bend (-2) and no
    // selection gives -1. The highest item, 128, gives 127, so the result fits an int8.
    preset.controlId = static_cast<juce::int8> (controllerCombo.getSelectedId() - 1);
    preset.tabLabel = labelEditor.getText();
    // Presets refer to colours by name, so the combo's text is taken and not its id.
    preset.setColorPreset (colourCombo.getText());
    return preset;
}

void AuTabPanel::paint (juce::Graphics& g)
{
    const auto y = (getHeight() - 20) / 2;
    // A caption ends 10 pixels before its control: "CC#" spans 56 to 96 and the combo box starts
    // at 106. The column names must match the constructor's, as at() throws for an unknown one.
    const auto captionBefore = [&] (const char* column)
    { return juce::Rectangle<int> (columns.at (column) - 50, y, 40, 20); };

    g.setColour (juce::Colours::black);
    // The number stands before the toggle: after it, "10" to "12" would run into "CC#".
    g.drawText (juce::String (index + 1), 4, y, 26, 20, juce::Justification::centredRight, false);
    g.drawText ("CC#", captionBefore ("controlNum"), juce::Justification::centredRight, false);
    g.drawText ("Color", captionBefore ("colorPreset"), juce::Justification::centredRight, false);
    g.drawText ("Label", captionBefore ("label"), juce::Justification::centredRight, false);
}

void AuTabPanel::resized()
{
    const auto y = (getHeight() - 20) / 2;
    // For "show" the column is the control's right edge, for the others the left one: the toggle
    // spans 34 to 54, just after the row number's box, which ends at 30.
    showToggle.setBounds (columns.at ("show") - 20, y, 20, 20);
    controllerCombo.setBounds (columns.at ("controlNum"), y, 125, 20);
    colourCombo.setBounds (columns.at ("colorPreset"), y, 112, 20);
    labelEditor.setBounds (columns.at ("label"), y, 40, 20);
}

//==============================================================================
AuPref::AuPref (AuTabPresets& presetList)
    : presets (presetList)
{
    for (auto i = 0; i < maxAuTabs; ++i)
        addAndMakeVisible (*rows.emplace_back (std::make_unique<AuTabPanel> (i)));

    loadDefaultsButton.setButtonText ("Load Defaults");
    loadDefaultsButton.addListener (this);
    addAndMakeVisible (loadDefaultsButton);

    const auto numRowsShown = static_cast<int> (rows.size());
    // With twelve rows the height is 12 * 40 + 60 = 540, so the group ends at 600 and the button
    // area starts at 560. ConfigWin::Content puts its own buttons at 610, below the frame; a
    // change of row height or gap has to be matched there.
    const juce::Rectangle<int> group { 20, 60, 560, numRowsShown * (rowHeight + rowGap) + 60 };
    layout["title"] = { 20, 20, 220, 20 };
    layout["group"] = group;
    layout["groupLabel"] = { 40, 50, 120, 20 };
    layout["buttons"] = { group.getX() + 10, group.getBottom() - 40, 560, 30 };
}

AuPref::~AuPref()
{
    loadDefaultsButton.removeListener (this);
}

juce::Rectangle<int> AuPref::getArea (const juce::String& name) const
{
    // An unknown name gives an empty rectangle and adds nothing to the map.
    const auto found = layout.find (name);
    return found != layout.end() ? found->second : juce::Rectangle<int>();
}

void AuPref::fillRows (const std::vector<AuTabPreset>& presetList)
{
    for (auto& row : rows)
    {
        // Presets are matched to rows by position, not by their id. Six defaults fill rows 0 to 5,
        // and rows 6 to 11 are cleared so that they don't keep what they showed before.
        const auto i = static_cast<size_t> (row->getIndex());
        if (i < presetList.size())
            row->setPreset (presetList[i]);
        else
            row->clear();
    }
}

void AuPref::loadPresets()
{
    fillRows (presets.getPresets());
}

void AuPref::loadDefaults()
{
    // Only the controls change; the shared list takes the defaults when savePresets runs.
    fillRows (makeDefaultAuTabPresets());
}

void AuPref::savePresets()
{
    // add drops presets once the list is full, so without this clear a list of twelve would refuse
    // every row.
    presets.clear();

    auto id = 1;
    for (auto& row : rows)
    {
        auto preset = row->getPreset();
        // getPreset leaves the id at 0, so it is set here. Unused rows are added too and use up an
        // id, which ties each id to its row. A cleared row is written as {show:false}, replacing
        // what its key held, and the next load skips it because it has no label.
        preset.id = id++;
        presets.add (preset, maxAuTabs);
    }

    saveAuTabPresets (presets);
}

void AuPref::buttonClicked (juce::Button* button)
{
    if (button == &loadDefaultsButton)
        loadDefaults();
}

void AuPref::paint (juce::Graphics& g)
{
    g.fillAll (panelBackground);

    g.setColour (juce::Colours::black);
    g.drawText (products::applicationName + " | Preferences", getArea ("title"), juce::Justification::centredLeft, false);

    g.setColour (groupFrame);
    g.drawRect (getArea ("group"), 1);

    // The caption's area, 50 to 70, lies across the frame's top edge at 60. Filling it after the
    // frame is drawn cuts a gap in the line for the text.
    g.setColour (panelBackground);
    g.fillRect (getArea ("groupLabel"));
    g.setColour (juce::Colours::black);
    g.drawText ("Automation Tabs", getArea ("groupLabel"), juce::Justification::centredLeft, false);
}

void AuPref::resized()
{
    const auto group = getArea ("group");
    // Row 0 stands at y 80 and row 11 at 520, ending at 540, which leaves 20 pixels above the
    // button.
    for (auto& row : rows)
        row->setBounds (group.getX(), group.getY() + 20 + (rowHeight + rowGap) * row->getIndex(), group.getWidth(), rowHeight);

    const auto buttons = getArea ("buttons");
    loadDefaultsButton.setBounds (buttons.getX(), buttons.getY(), 110, buttons.getHeight());
}

} // namespace pref

} // namespace products
