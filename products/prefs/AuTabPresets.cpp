/*
 * Keeps the list of automation tab presets and moves it to and from the settings store, one text
 * value per tab. A colour is stored by name only: setColorPreset looks the name up in a fixed
 * table, so loading rebuilds both colours from it. Loading refills the list through clear and add,
 * saving writes each entry's toText, and the two meet on the keys from getAuTabSettingsKey. The
 * overloads without a store argument use the PreferencesStore instance.
 */
#include "products/prefs/AuTabPresets.h"

#include "model/midi/MidiNames.h"
#include "model/settings/PreferencesStore.h"

namespace products
{

AuTabPreset::AuTabPreset (int presetId, int control, juce::String label, const juce::String& colorPresetName, bool shown)
    : id (presetId)
    , controlId (static_cast<juce::int8> (control))
    , tabLabel (std::move (label))
    , show (shown)
{
    setColorPreset (colorPresetName);
}

void AuTabPreset::setColorPreset (const juce::String& name)
{
    // The name is kept even when the lookup below fails, so a preset with an unknown colour name
    // is drawn grey but still writes that name back in toText.
    colorPreset = name;

    if (const auto entry = findColorPreset (name))
    {
        tabColour = entry->tabColour;
        curveColour = entry->curveColour;
    }
    else
    {
        tabColour = juce::Colour (greyTabColour);
        curveColour = juce::Colour (greyCurveColour);
    }
}

juce::String AuTabPreset::toText() const
{
    juce::String text ("{show:");
    text << (show ? "true" : "false");

    if (controlId != -1)
        text << ", controlId:" << midi::controlIdToText (controlId);

    // The test is on the cleaned label, so one made up only of quotes and braces counts as empty
    // and its part is left out.
    if (const auto label = cleanAuTabLabel (tabLabel); label.isNotEmpty())
        text << ", tabLabel:\"" << label << "\"";

    if (colorPreset.isNotEmpty())
        text << ", colorPreset:\"" << colorPreset << "\"";

    return text + "}";
}

bool AuTabPreset::operator== (const AuTabPreset& other) const
{
    return tabColour == other.tabColour && curveColour == other.curveColour && id == other.id
           && controlId == other.controlId && tabLabel == other.tabLabel && colorPreset == other.colorPreset
           && show == other.show;
}

//==============================================================================
void AuTabPresets::add (const AuTabPreset& preset, int maximum)
{
    if (size() < maximum)
        presets.push_back (preset);
}

void AuTabPresets::clear()
{
    // Empties the vector only; activeTabId stays as it is, which is how the chosen tab survives a
    // reload.
    presets.clear();
}

void AuTabPresets::resetToDefaults()
{
    clear();
    for (const auto& preset : makeDefaultAuTabPresets())
        add (preset, maxAuTabs);
}

//==============================================================================
const std::map<int, ColorPreset>& getColorPresets()
{
    static const std::map<int, ColorPreset> table = []
    {
        std::map<int, ColorPreset> t;
        // The id goes in both as map key and as field, so the two cannot differ.
        const auto put = [&t] (int id, const char* name, juce::uint32 tab, juce::uint32 curve)
        { t[id] = { id, name, juce::Colour (tab), juce::Colour (curve) }; };

        put (1, "Red", 0xffff4848, 0xffe5141f);
        put (2, "Yellow", 0xfff0e21b, 0xffbcb000);
        put (3, "Green", 0xff75b94e, 0xff5ba036);
        put (4, "Blue", 0xff0044ff, 0xff003ce1);
        put (5, "Pink", 0xfffa94fb, 0xffd270d4);
        put (6, "Brown", 0xff97712e, 0xff8e6926);
        put (7, "Orange", 0xffff9000, 0xffe67b00);
        put (8, "Light Blue", 0xff50c1ea, 0xff20a3cc);
        put (9, "Violet", 0xffb95ee7, 0xffa146ce);
        return t;
    }();
    return table;
}

std::optional<ColorPreset> findColorPreset (const juce::String& name)
{
    // An empty name matches no entry, so a preset without a colour name ends up grey.
    for (const auto& [id, entry] : getColorPresets())
        if (entry.name == name)
            return entry;
    return std::nullopt;
}

int findColorPresetId (const juce::String& name)
{
    const auto entry = findColorPreset (name);
    return entry ? entry->id : -1;
}

const std::map<int, juce::String>& getAutomationControllerLabels()
{
    static const auto labels = midi::makeControllerLabels();
    return labels;
}

std::vector<AuTabPreset> makeDefaultAuTabPresets()
{
    // Each id is the position + 1, the same numbering that loading gives to the keys.
    return { { 1, 1, "MOD", "Red", true },
             { 2, 11, "EXP", "Yellow", true },
             { 3, 7, "VOL", "Green", true },
             { 4, 10, "PAN", "Blue", true },
             { 5, 64, "SUS", "Orange", false },
             { 6, midi::pitchBendControlId, "BND", "Violet", false } };
}

juce::String getAuTabSettingsKey (int index)
{
    return "tab" + juce::String (index);
}

juce::String cleanAuTabLabel (const juce::String& label)
{
    // The characters are dropped, not replaced: A"{B becomes AB. The label editor's input filter
    // uses this too, so typed labels already have the form that toText writes.
    return label.removeCharacters ("\"{}\r\n");
}

//==============================================================================
void loadAuTabPresets (AuTabPresets& presets, model::PreferencesStore* store)
{
    // This return stands before the clear so that the current list survives when there is no
    // store.
    if (store == nullptr)
        return;

    presets.clear();

    if (!store->fileExists (auTabSettingsName))
    {
        presets.resetToDefaults();
        return;
    }

    const auto& controllers = getAutomationControllerLabels();

    for (auto i = 0; i < maxAuTabs; ++i)
    {
        const auto fields = store->getMap (auTabSettingsName, auTabSettingsSection, getAuTabSettingsKey (i));
        const auto field = [&fields] (const char* key) -> std::optional<juce::String>
        {
            if (const auto found = fields.find (key); found != fields.end())
                return found->second;
            return std::nullopt;
        };

        const auto showText = field ("show");
        // Only the exact text "false" hides a tab; a missing field or any other text counts as
        // shown.
        const auto show = !showText.has_value() || *showText != "false";
        const auto tabLabel = field ("tabLabel").value_or (juce::String());
        const auto controlText = field ("controlId");
        int controlId = controlText ? midi::controlIdFromText (*controlText) : -1;
        const auto colorPreset = field ("colorPreset").value_or (juce::String());

        // A skipped key still uses up its number: with tab0 and tab2 filled and tab1 empty, the
        // list holds two presets with ids 1 and 3. Position and id therefore need not agree after
        // loading.
        if (tabLabel.isEmpty() || controlId == -1)
            continue;

        // The map is ordered, so an id it lacks becomes its lowest key, pitch bend (-2). This has
        // to happen while controlId is still an int: the AuTabPreset constructor narrows it to
        // int8, which would turn 200 into -56.
        if (!controllers.contains (controlId))
            controlId = controllers.begin()->first;

        presets.add ({ i + 1, controlId, tabLabel, colorPreset, show }, maxAuTabs);
    }
}

void loadAuTabPresets (AuTabPresets& presets)
{
    loadAuTabPresets (presets, model::PreferencesStore::getInstance());
}

bool saveAuTabPresets (const AuTabPresets& presets, model::PreferencesStore* store)
{
    if (store == nullptr)
        return false;

    store->load (auTabSettingsName);

    // The key follows the position in the list, not the preset's id. AuPref::savePresets passes
    // twelve presets with ids 1 to 12, so there the two agree.
    for (auto i = 0; i < presets.size(); ++i)
        store->putValue (auTabSettingsName, auTabSettingsSection, getAuTabSettingsKey (i), presets[i].toText());

    return store->save (auTabSettingsName);
}

bool saveAuTabPresets (const AuTabPresets& presets)
{
    return saveAuTabPresets (presets, model::PreferencesStore::getInstance());
}

} // namespace products
