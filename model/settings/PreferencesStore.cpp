/*
 * Holds the process-wide set of preference files and passes each request to the IniFile of the
 * given name, which does the reading and writing. The instance has one life per run: getInstance
 * creates it, deleteInstance ends it, and it is not created again.
 */
#include "model/settings/PreferencesStore.h"

#include <mutex>

namespace model
{

namespace
{
// Recursive, so that a nested getInstance on the creating thread reaches the test of the creating
// flag instead of deadlocking.
std::recursive_mutex instanceMutex;
std::unique_ptr<PreferencesStore> instance;
bool createdThisRun = false;
bool creating = false;
} // namespace

PreferencesStore::PreferencesStore() = default;

PreferencesStore* PreferencesStore::getInstance()
{
    std::scoped_lock lock (instanceMutex);

    if (instance == nullptr && ! createdThisRun && ! creating)
    {
        creating = true;
        instance = std::make_unique<PreferencesStore>();
        creating = false;
        createdThisRun = true;
    }

    return instance.get();
}

void PreferencesStore::deleteInstance()
{
    // Declared outside the locked block, so the store is destroyed after the mutex is released.
    std::unique_ptr<PreferencesStore> deleted;
    {
        std::scoped_lock lock (instanceMutex);
        deleted = std::move (instance);
        // Set even when no store was made, so a later getInstance cannot create one.
        createdThisRun = true;
    }
}

IniFile* PreferencesStore::getFile (const juce::String& name)
{
    // A new name first gets a null entry, which is filled below.
    auto& file = files[name];
    if (file == nullptr)
        file = std::make_unique<IniFile> (folder, name);
    return file.get();
}

juce::String PreferencesStore::getValue (const juce::String& name, const juce::String& section, const juce::String& key)
{
    return getFile (name)->getValue (section, key);
}

bool PreferencesStore::setValue (const juce::String& name, const juce::String& section, const juce::String& key, const juce::String& value)
{
    return getFile (name)->setValue (section, key, value);
}

bool PreferencesStore::putValue (const juce::String& name, const juce::String& section, const juce::String& key, const juce::String& value)
{
    return getFile (name)->put (section, key, value);
}

bool PreferencesStore::getBool (const juce::String& name, const juce::String& section, const juce::String& key)
{
    return getFile (name)->getBool (section, key);
}

bool PreferencesStore::setBool (const juce::String& name, const juce::String& section, const juce::String& key, bool value)
{
    return getFile (name)->setBool (section, key, value);
}

std::map<juce::String, juce::String> PreferencesStore::getMap (const juce::String& name, const juce::String& section, const juce::String& key)
{
    auto* file = getFile (name);
    // IniFile::getMap does not reload, so later changes on disk are not seen here once sections
    // are in memory; a file without sections is loaded on each call.
    if (! file->hasSections())
        file->load();
    return file->getMap (section, key);
}

bool PreferencesStore::load (const juce::String& name)
{
    return getFile (name)->load();
}

bool PreferencesStore::save (const juce::String& name)
{
    return getFile (name)->save();
}

bool PreferencesStore::fileExists (const juce::String& name)
{
    return getFile (name)->getFile().existsAsFile();
}

} // namespace model
