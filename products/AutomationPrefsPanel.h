#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

// The part of the preferences window that edits the automation tab presets. It edits a
// copy: loadPresets fills it, savePresets writes it back.
class AutomationPrefsPanel : public juce::Component
{
public:
    static constexpr int numRows = 12;
    static constexpr int rowPitch = 40;

    virtual void loadPresets() = 0;
    virtual void savePresets() = 0;
};

// Until the editor's automation lanes keep their tab presets, the panel edits them in a
// tree of its own: "AU_TAB" children with "id", "show", "controlId", "tabLabel" and
// "colorPreset", one per row.
class AuPrefStandIn final : public AutomationPrefsPanel
{
public:
    static inline const juce::Identifier AU_TAB { "AU_TAB" };

    explicit AuPrefStandIn (juce::ValueTree presetList);
    ~AuPrefStandIn() override;

    void loadPresets() override;
    void savePresets() override;
    // Rows 1 to 6 take the default tabs, the others are cleared; nothing is saved.
    void loadDefaults();

    void paint (juce::Graphics& g) override;
    void resized() override;

    static juce::StringArray getColorPresetNames();

    class Row;
    Row& getRow (int index) { return *rows[static_cast<size_t> (index)]; }

private:
    void loadFrom (const juce::ValueTree& list);

    juce::ValueTree presets;
    std::array<std::unique_ptr<Row>, numRows> rows;
    juce::TextButton loadDefaultsButton { "Load Defaults" };

    const juce::Rectangle<int> titleArea { 20, 20, 220, 20 };
    const juce::Rectangle<int> groupArea { 20, 60, 560, numRows * rowPitch + 60 };
    const juce::Rectangle<int> groupLabelArea { 40, 50, 120, 20 };
};

// One tab slot: shown or not, the controller its lane edits, its colour and a label of up
// to three characters.
class AuPrefStandIn::Row final : public juce::Component
{
public:
    explicit Row (int rowIndex);

    void clear();
    // A tree with the properties of an "AU_TAB" child.
    void setPreset (const juce::ValueTree& preset);
    juce::ValueTree getPreset() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::ToggleButton showToggle;
    juce::ComboBox controllerCombo;
    juce::TextEditor labelEditor;
    juce::ComboBox colourCombo;

private:
    int index;
};
