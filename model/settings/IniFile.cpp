/*
 * Keeps an INI file as a map of sections and converts it to and from text. load parses the file
 * into the map and save writes the map back. getValue and setValue load first, so they work on
 * what the disk holds, while put and getValueNoReload touch memory alone. Values that were put but
 * not saved are therefore lost at the next getValue or setValue.
 */
#include "model/settings/IniFile.h"

#include "model/utils/LenientText.h"
#include "model/utils/TextFiles.h"
#include "platform/Paths.h"

namespace model
{

IniFile::IniFile (juce::String folderPath, juce::String fileName)
    : folder (std::move (folderPath))
    , name (std::move (fileName))
{
}

juce::File IniFile::getFile() const
{
    return platform::getPaths().getRootFolder().getChildFile (folder).getChildFile (name + "." + extension);
}

bool IniFile::load()
{
    parseText (utils::loadFileAsTextLeniently (getFile()));
    return true;
}

bool IniFile::save()
{
    return utils::replaceFileWithText (getFile(), toText(), utils::settingsFileOptions);
}

juce::String IniFile::getValue (const juce::String& section, const juce::String& key)
{
    load();
    return getValueNoReload (section, key);
}

juce::String IniFile::getValueNoReload (const juce::String& section, const juce::String& key) const
{
    // Unlike the [] in put, find adds no empty section for a name that is merely looked up.
    const auto s = sections.find (section);
    if (s == sections.end())
        return {};

    const auto k = s->second.find (key);
    return k != s->second.end() ? k->second : juce::String();
}

bool IniFile::put (const juce::String& section, const juce::String& key, const juce::String& value)
{
    sections[section][key] = value;
    return true;
}

bool IniFile::setValue (const juce::String& section, const juce::String& key, const juce::String& value)
{
    if (section.isEmpty() || key.isEmpty())
        return false;

    // Loading first keeps older memory from overwriting changes made to the file since the last
    // load.
    load();
    put (section, key, value);
    return save();
}

bool IniFile::getBool (const juce::String& section, const juce::String& key)
{
    const auto value = getValue (section, key);
    return value == "1" || value.toLowerCase() == "true";
}

bool IniFile::setBool (const juce::String& section, const juce::String& key, bool value)
{
    return setValue (section, key, value ? "true" : "false");
}

std::map<juce::String, juce::String> IniFile::getMap (const juce::String& section, const juce::String& key) const
{
    // Reads memory as it stands, so the file must have been loaded before.
    return parseMap (getValueNoReload (section, key));
}

juce::String IniFile::toText() const
{
    juce::String text;
    bool first = true;

    for (const auto& [sectionName, pairs] : sections)
    {
        if (! first)
            text << "\r\n";
        first = false;

        text << "[" << sectionName << "]\r\n";
        for (const auto& [key, value] : pairs)
            text << key << "=" << value << "\r\n";
    }

    return text;
}

void IniFile::parseText (const juce::String& text)
{
    sections.clear();

    juce::StringArray lines;
    lines.addLines (text);

    juce::String currentSection;

    for (const auto& rawLine : lines)
    {
        const auto line = rawLine.trim();
        if (line.isEmpty())
            continue;

        if (line.startsWithChar ('['))
        {
            // "[ general ]" gives "general". The section enters the map with its first pair, so a
            // header without pairs leaves no trace.
            currentSection = line.trimCharactersAtStart ("[").trimCharactersAtEnd ("]").trim();
            continue;
        }

        if (currentSection.isEmpty())
            continue;

        // The first "=" splits, so "a=b=c" stores "b=c" under "a"; position 0 means an empty key
        // and -1 no pair. put overwrites, so the last of two equal keys stays.
        const auto equals = line.indexOfChar ('=');
        if (equals <= 0)
            continue;

        put (currentSection, line.substring (0, equals), line.substring (equals + 1));
    }
}

std::map<juce::String, juce::String> IniFile::parseMap (const juce::String& text)
{
    std::map<juce::String, juce::String> result;

    juce::StringArray tokens;
    // Quotes keep their content whole and stay in the tokens: {a:"1",b:"x, y"} gives a:"1" and
    // b:"x, y".
    tokens.addTokens (text.trimCharactersAtStart ("{").trimCharactersAtEnd ("}"), ",", "\"");

    for (const auto& token : tokens)
    {
        juce::StringArray parts;
        parts.addTokens (token, ":", "\"");

        if (parts.size() < 2 || parts[0].isEmpty())
            continue;

        result.emplace (parts[0].trim(), parts[1].trimCharactersAtStart ("\"").trimCharactersAtEnd ("\""));
    }

    return result;
}

StateIniFile::StateIniFile()
    : IniFile ("App/temp", "state")
{
}

} // namespace model
