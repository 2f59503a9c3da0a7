#pragma once

#include "model/settings/IniFile.h"

#include <map>
#include <memory>

namespace model
{

// The settings files in "Preferences", one IniFile per file name ("general",
// "automation"), each created on first use and kept for the rest of the run.
class PreferencesStore
{
public:
    PreferencesStore();

    // The process-wide store, created on first use at most once per run: after
    // deleteInstance the accessor yields null, and so does a nested call made while the
    // store is being created.
    static PreferencesStore* getInstance();
    // Deletes the process-wide store (at shutdown).
    static void deleteInstance();

    // Never null.
    IniFile* getFile (const juce::String& name);

    juce::String getValue (const juce::String& name, const juce::String& section, const juce::String& key);
    bool setValue (const juce::String& name, const juce::String& section, const juce::String& key, const juce::String& value);
    // Memory only, like IniFile::put.
    bool putValue (const juce::String& name, const juce::String& section, const juce::String& key, const juce::String& value);
    bool getBool (const juce::String& name, const juce::String& section, const juce::String& key);
    bool setBool (const juce::String& name, const juce::String& section, const juce::String& key, bool value);
    // Loads the file only when nothing of it is in memory yet.
    std::map<juce::String, juce::String> getMap (const juce::String& name, const juce::String& section, const juce::String& key);
    bool load (const juce::String& name);
    bool save (const juce::String& name);
    // True when the file exists as a file (not a folder).
    bool fileExists (const juce::String& name);

    // The last known value of "pluginKeyValidated" in "general": kept here so that the
    // editor can check it without touching the file.
    bool getPluginKeyValidatedFlag() const noexcept { return pluginKeyValidatedFlag; }
    void setPluginKeyValidatedFlag (bool validated) noexcept { pluginKeyValidatedFlag = validated; }

private:
    std::map<juce::String, std::unique_ptr<IniFile>> files;
    juce::String folder { "Preferences" };
    bool pluginKeyValidatedFlag = false;
};

} // namespace model
