#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <optional>
#include <vector>

namespace model
{

class PreferencesStore;

} // namespace model

namespace products
{

// The automation tabs the editor offers: which controller each tab's lanes edit, the tab's
// label, its colours and whether the toolbar shows it. The editor product owns the list;
// the automation preferences edit it and keep it in the settings file "automation".

// The list never holds more presets than this.
inline constexpr int maxAuTabs = 12;

// A named pair of colours for a tab and its lanes' curves.
struct ColorPreset
{
    int id = 0;
    juce::String name;
    juce::Colour tabColour;
    juce::Colour curveColour;
};

struct AuTabPreset
{
    static constexpr juce::uint32 greyTabColour = 0xff999999;
    static constexpr juce::uint32 greyCurveColour = 0xff666666;

    AuTabPreset() = default;
    // The colours come from the colour preset of that name (grey when there is none).
    AuTabPreset (int id, int controlId, juce::String tabLabel, const juce::String& colorPreset, bool show);

    // Stores the name and takes the colours of the colour preset of that name, or grey.
    void setColorPreset (const juce::String& name);

    // {show:true, controlId:7, tabLabel:"VOL", colorPreset:"Green"}: the parts for no
    // controller (-1), an empty label or an empty colour name are left out. The id and the
    // colours are not written: they come back from the key and the colour name.
    juce::String toText() const;

    bool operator== (const AuTabPreset& other) const;

    juce::Colour tabColour;
    juce::Colour curveColour;
    // 1-based; the key of the lanes in a track's automation container.
    int id = 0;
    // 0 to 127, -2 for pitch bend, -1 for none.
    juce::int8 controlId = -1;
    juce::String tabLabel;
    juce::String colorPreset;
    bool show = false;
};

class AuTabPresets
{
public:
    // Appends a copy while the list holds fewer than maximum presets; otherwise drops it.
    void add (const AuTabPreset& preset, int maximum = maxAuTabs);
    void clear();
    // The six defaults.
    void resetToDefaults();

    int size() const noexcept { return static_cast<int> (presets.size()); }
    bool isEmpty() const noexcept { return presets.empty(); }
    const AuTabPreset& operator[] (int index) const { return presets[static_cast<size_t> (index)]; }
    const std::vector<AuTabPreset>& getPresets() const noexcept { return presets; }
    std::vector<AuTabPreset>::const_iterator begin() const noexcept { return presets.begin(); }
    std::vector<AuTabPreset>::const_iterator end() const noexcept { return presets.end(); }

    // The tab last chosen in the toolbar; 0 for none. Kept across reloads.
    int getActiveTabId() const noexcept { return activeTabId; }
    void setActiveTabId (int tabId) noexcept { activeTabId = tabId; }

private:
    std::vector<AuTabPreset> presets;
    int activeTabId = 0;
};

// Red, Yellow, Green, Blue, Pink, Brown, Orange, Light Blue and Violet, ids 1 to 9.
const std::map<int, ColorPreset>& getColorPresets();
// -1 when no colour preset has that name (names compare case-sensitively).
int findColorPresetId (const juce::String& name);
std::optional<ColorPreset> findColorPreset (const juce::String& name);

// The controllers a tab may edit, by control id: pitch bend (-2) first, then 0 to 127.
const std::map<int, juce::String>& getAutomationControllerLabels();

// MOD, EXP, VOL and PAN shown; SUS and BND hidden.
std::vector<AuTabPreset> makeDefaultAuTabPresets();

// The settings file, section and keys ("tab0" to "tab11") of the presets.
inline const juce::String auTabSettingsName { "automation" };
inline const juce::String auTabSettingsSection { "tabs" };
juce::String getAuTabSettingsKey (int index);

// Without the settings file the list becomes the defaults. Otherwise it holds one preset
// per key that names a label and a controller, its id being the key's number + 1; a file
// without such a key gives an empty list. The active tab id is kept. Nothing happens
// without a store.
void loadAuTabPresets (AuTabPresets& presets, model::PreferencesStore* store);
void loadAuTabPresets (AuTabPresets& presets);

// Reloads the settings file, puts every preset under the key of its index and writes the
// file once; keys of higher indices stay as they were. False when the file could not be
// written (or there is no store).
bool saveAuTabPresets (const AuTabPresets& presets, model::PreferencesStore* store);
bool saveAuTabPresets (const AuTabPresets& presets);

// Tab labels go into the settings file between double quotes, one preset per line: double
// quotes, braces and line breaks are left out of them.
juce::String cleanAuTabLabel (const juce::String& label);

} // namespace products
