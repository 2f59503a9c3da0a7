#pragma once

#include "model/settings/IniFile.h"

#include <map>
#include <optional>

namespace model
{

// The UI values of components (zoom, active lane, a tool's snapping), one value map per
// owner key, kept for the run so that a component rebuilt later finds its values again.
// Written at shutdown to "uiState.txt" in "App/temp"; never read back, so every run
// starts empty.
class UiStateStore
{
public:
    using ValueMap = std::map<juce::String, juce::String>;

    UiStateStore();

    // The process-wide store, created on first use (and again after deleteInstance). A
    // nested call made while the store is being created yields null.
    static UiStateStore* getInstance();
    static void deleteInstance();

    // The owner's map, created empty for a new key.
    ValueMap& getState (const juce::String& key) { return states[key]; }
    const std::map<juce::String, ValueMap>& getStates() const noexcept { return states; }

    // For each owner in key order: an empty line, "[key]", then its name=value lines in
    // name order; CR LF line ends. The folder is not created. False when nothing was
    // written.
    bool save();
    juce::String toText() const;

    const IniFile& getStoreFile() const noexcept { return file; }

private:
    std::map<juce::String, ValueMap> states;
    IniFile file { "App/temp", "uiState" };
};

// Base of a component that remembers UI values under its owner key for the run. The owner
// calls keep when its values should be remembered (typically as it is destroyed) and
// restore when it is rebuilt.
class UiStateKeeper
{
public:
    using ValueMap = UiStateStore::ValueMap;

    explicit UiStateKeeper (juce::String ownerKey);
    virtual ~UiStateKeeper() = default;

    const juce::String& getKey() const noexcept { return key; }

    // Restores the component from its value map.
    virtual void loadUiState (ValueMap& values);
    // Writes the component's values into its value map.
    virtual void saveUiState (ValueMap& values);

    // The owner's map in the process-wide store.
    ValueMap& getUiState();
    void keep();
    void restore();

    // Absent when the name is missing. True only for "true" in any letter case.
    static std::optional<bool> readBool (const ValueMap& values, const juce::String& name);
    static void writeBool (ValueMap& values, const juce::String& name, bool value);
    // Leading white space, an optional "-", decimal digits; 0 when there are none.
    static std::optional<int> readInt (const ValueMap& values, const juce::String& name);
    static void writeInt (ValueMap& values, const juce::String& name, int value);
    // The leading number of the text (sign, digits, point, exponent); 0 when there is none.
    static std::optional<float> readFloat (const ValueMap& values, const juce::String& name);
    // At most six significant digits, general notation, locale-independent.
    static void writeFloat (ValueMap& values, const juce::String& name, float value);

private:
    juce::String key;
};

} // namespace model
