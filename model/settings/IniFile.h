#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace model
{

// One INI settings file held in memory as sections of key-value pairs. The file on disk is
// the truth: every read and every single-value write reloads it first, and a write writes
// the whole file again (sections and keys in code-point order, CR LF line ends). Lines that
// are not section headers or pairs are dropped by the next write.
class IniFile
{
public:
    using Pairs = std::map<juce::String, juce::String>;
    using Sections = std::map<juce::String, Pairs>;

    // The file is <root>/<folder>/<name>.txt, where <root> is the program folder's parent
    // (folder "Preferences", "App/temp").
    IniFile (juce::String folder, juce::String name);

    const juce::String& getFolder() const noexcept { return folder; }
    const juce::String& getName() const noexcept { return name; }
    const juce::String& getExtension() const noexcept { return extension; }
    juce::File getFile() const;

    // Clears the content and reads the file again; a missing or unreadable file reads as
    // empty. Always true.
    bool load();
    // Writes the whole content. False when the file could not be written (for example
    // because its folder does not exist; the folder is not created).
    bool save();

    // load, then getValueNoReload.
    juce::String getValue (const juce::String& section, const juce::String& key);
    // "" when the section or the key is missing.
    juce::String getValueNoReload (const juce::String& section, const juce::String& key) const;
    // Memory only: the next load or reloading read forgets it unless save ran.
    bool put (const juce::String& section, const juce::String& key, const juce::String& value);
    // load, put, save. False, and nothing changes, when the section or key is empty or
    // when the file could not be written.
    bool setValue (const juce::String& section, const juce::String& key, const juce::String& value);

    // True for "1" and for "true" in any letter case.
    bool getBool (const juce::String& section, const juce::String& key);
    bool setBool (const juce::String& section, const juce::String& key, bool value);

    // The stored value (not reloaded) read as a list of key:value pairs, for example
    // {show:"1",tabLabel:"Mod, wheel"}; see parseMap.
    std::map<juce::String, juce::String> getMap (const juce::String& section, const juce::String& key) const;

    const Sections& getSections() const noexcept { return sections; }
    bool hasSections() const noexcept { return ! sections.empty(); }

    // The file text of the content: sections in order, each its "[name]" line and its
    // pairs, one empty line between sections, every line ending in CR LF.
    juce::String toText() const;
    // Replaces the content with the sections and pairs read from the text.
    void parseText (const juce::String& text);

    // Reads "{k1:v1,k2:"v, 2"}": braces optional, "," and ":" inside double quotes do not
    // split, keys trimmed, double quotes stripped from both ends of values, a pair without
    // ":" or with an empty key skipped, the first of two equal keys kept.
    static std::map<juce::String, juce::String> parseMap (const juce::String& text);

private:
    juce::String folder;
    juce::String name;
    juce::String extension { "txt" };
    Sections sections;
};

// The application's state settings: "state" in "App/temp".
class StateIniFile : public IniFile
{
public:
    StateIniFile();
};

} // namespace model
