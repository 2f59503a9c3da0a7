/*
 * Keeps the plug-in key and its validated mark in the preferences store. Without a store, reads
 * give an empty key or false and writes do nothing, so callers need no check of their own. Both
 * setters create the preferences folder before they touch the store.
 */
#include "products/wizard/PluginKeySettings.h"

#include "model/settings/PreferencesStore.h"
#include "platform/Paths.h"

namespace products
{

namespace pref::general
{

namespace
{
const juce::String fileName { "general" };
const juce::String sectionName { "general" };
const juce::String pluginKeyName { "pluginKey" };
const juce::String pluginKeyValidatedName { "pluginKeyValidated" };
// A first run may find no "Preferences" folder yet: the key the user chose must not be lost.
void ensurePreferencesFolder()
{
    platform::getPaths().getPreferencesFolder().createDirectory();
}
} // namespace

juce::String getPluginKey()
{
    auto* store = model::PreferencesStore::getInstance();
    return store != nullptr ? store->getValue (fileName, sectionName, pluginKeyName) : juce::String();
}

bool setPluginKey (const juce::String& keyName)
{
    ensurePreferencesFolder();
    auto* store = model::PreferencesStore::getInstance();
    // A missing store gives false through the short-circuit, the same result as a write that
    // returns false.
    return store != nullptr && store->setValue (fileName, sectionName, pluginKeyName, keyName);
}

bool isPluginKeyValidated()
{
    auto* store = model::PreferencesStore::getInstance();
    if (store == nullptr)
        return false;

    const auto validated = store->getBool (fileName, sectionName, pluginKeyValidatedName);
    // Reading has this side effect: the flag follows the stored value even if the setting changed
    // since the last write.
    store->setPluginKeyValidatedFlag (validated);
    return validated;
}

void setPluginKeyValidated (bool validated)
{
    ensurePreferencesFolder();

    if (auto* store = model::PreferencesStore::getInstance())
    {
        store->setBool (fileName, sectionName, pluginKeyValidatedName, validated);
        store->setPluginKeyValidatedFlag (validated);
    }
}

} // namespace pref::general

} // namespace products
