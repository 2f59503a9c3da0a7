#pragma once

#include "products/prefs/AuTabPresets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

namespace products
{

// The part of the preferences window that edits the automation tab presets. It edits a
// copy: loadPresets fills it, savePresets writes it back.
class AutomationPrefsPanel : public juce::Component
{
public:
    static constexpr int numRows = maxAuTabs;
    static constexpr int rowPitch = 40;

    virtual void loadPresets() = 0;
    virtual void savePresets() = 0;
};

namespace pref
{

// One tab slot: shown or not, the controller its lanes edit, its colour preset and a label
// of up to three characters.
class AuTabPanel final : public juce::Component
{
public:
    explicit AuTabPanel (int rowIndex);

    // Toggle off, no controller, no colour, no label.
    void clear();
    void setPreset (const AuTabPreset& preset);
    // Id 0; no controller gives control id -1, no colour an empty colour name (grey).
    AuTabPreset getPreset() const;

    int getIndex() const noexcept { return index; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Item ids: the control id + 1, so pitch bend (-2) is -1 and 0 means no selection.
    static int controllerItemId (int controlId) noexcept { return controlId + 1; }

    juce::ToggleButton showToggle;
    juce::ComboBox controllerCombo;
    juce::TextEditor labelEditor;
    juce::ComboBox colourCombo;

private:
    std::map<juce::String, int> columns;
    int index;
};

// The "Automation Tabs" group of the preferences: twelve rows and "Load Defaults". It reads
// and writes the editor product's presets.
class AuPref final : public AutomationPrefsPanel,
                     public juce::Button::Listener
{
public:
    explicit AuPref (AuTabPresets& presets);
    ~AuPref() override;

    // Rows take the product's presets in order; rows beyond them are cleared.
    void loadPresets() override;
    // Rows 1 to 6 take the default presets, the others are cleared; nothing is saved.
    void loadDefaults();
    // Every row becomes a preset, in row order with ids 1 to 12, and the list goes to the
    // settings file.
    void savePresets() override;

    AuTabPanel& getRow (int rowIndex) { return *rows[static_cast<size_t> (rowIndex)]; }
    juce::TextButton& getLoadDefaultsButton() noexcept { return loadDefaultsButton; }
    juce::Rectangle<int> getArea (const juce::String& name) const;

    void buttonClicked (juce::Button* button) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void fillRows (const std::vector<AuTabPreset>& presetList);

    AuTabPresets& presets;
    int rowHeight = 20;
    int rowGap = 20;
    std::vector<std::unique_ptr<AuTabPanel>> rows;
    juce::TextButton loadDefaultsButton;
    std::map<juce::String, juce::Rectangle<int>> layout;
};

} // namespace pref

} // namespace products
