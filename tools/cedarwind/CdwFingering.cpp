/*
 * Converts flute fingerings between pattern text and holes, and keeps a table of them by note name
 * for each flute type. load picks the user's preset file or the built-in table and hands its text
 * to parse, so both go through the same reading rules. parse replaces both tables, and find then
 * answers from whatever the last parse gave. The built-in texts are created at first use and kept
 * for the program's life, which makes returning a reference to them valid.
 */
#include "tools/cedarwind/CdwFingering.h"

#include "model/utils/LenientText.h"
#include "platform/Paths.h"

#include <filesystem>

CdwFluteType::Value CdwFluteType::fromText (const juce::String& text)
{
    // The match is exact and six holes are the fallback, so an empty flute type or a misspelt
    // section name counts as SixHole.
    return text == "FiveHole" ? FiveHole : SixHole;
}

juce::String CdwFluteType::toText (Value type)
{
    return type == FiveHole ? "FiveHole" : "SixHole";
}

int CdwFluteType::getHoleCount (Value type)
{
    return type == FiveHole ? 5 : 6;
}

//==============================================================================
CdwFingering CdwFingering::fromPattern (const juce::String& pattern)
{
    CdwFingering fingering;
    auto index = 0;
    // index counts each character, so spaces have to be removed before the call, as parse does.
    // "1H0" gives covered, half covered and open; a lower-case "h" is open like any other symbol.
    for (auto p = pattern.getCharPointer(); ! p.isEmpty(); ++p, ++index)
    {
        const auto symbol = *p;
        fingering.holes[index] = symbol == '1' ? CdwHolePosition::Covered : symbol == 'H' ? CdwHolePosition::HalfCovered
                                                                                          : CdwHolePosition::Open;
    }
    return fingering;
}

juce::String CdwFingering::toPattern() const
{
    juce::String pattern;
    // The pattern has holeCount symbols whatever the flute type: an index that was never set is
    // written as "0", and one past the end is left out.
    for (int i = 0; i < holeCount; ++i)
    {
        const auto hole = getHole (i);
        pattern << (hole == CdwHolePosition::Covered ? "1" : hole == CdwHolePosition::HalfCovered ? "H"
                                                                                                  : "0");
    }
    return pattern;
}

CdwHolePosition CdwFingering::getHole (int index) const
{
    // The lookup does not insert, and a short or empty pattern leaves its missing holes open.
    const auto found = holes.find (index);
    return found != holes.end() ? found->second : CdwHolePosition::Open;
}

void CdwFingering::setHole (int index, CdwHolePosition position)
{
    holes[index] = position;
}

//==============================================================================
CdwFingeringLibrary::CdwFingeringLibrary (CdwPreferences preferencesToRead)
    : preferences (std::move (preferencesToRead))
{
}

void CdwFingeringLibrary::load()
{
    const auto path = preferences.getUserPresetFile();
    // The order matters: the path is known to be absolute before a juce::File is made from it,
    // which JUCE requires. An empty or relative path, or one where no file exists, falls back to
    // the built-in table.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
    {
        parse (getDefaultFingeringTable());
        return;
    }

    // The file is the user's: whatever it holds is read as text, and only its start when it
    // is far larger than any preset. What cannot be read gives the empty text; so does
    // anything but a regular file (reading a pipe would wait for a writer for good).
    juce::MemoryBlock content;
    std::error_code error;
    if (std::filesystem::is_regular_file (platform::toFilesystemPath (juce::File { path }), error))
    {
        juce::FileInputStream in (juce::File { path });
        if (in.openedOk())
            in.readIntoMemoryBlock (content, maxPresetFileBytes);
    }
    // A file that exists but cannot be read reaches this point with empty content, so both tables
    // end up empty and the built-in one is not used.
    parse (utils::decodeUtf8Leniently (content.getData(), content.getSize()));
}

void CdwFingeringLibrary::parse (const juce::String& text)
{
    fiveHole.clear();
    sixHole.clear();
    // Entries before the first section header go to the six-hole table.
    auto type = CdwFluteType::SixHole;

    // A line ends at LF, CR or CR LF: with CR LF made LF first, both remaining kinds split.
    juce::StringArray lines;
    lines.addTokens (text.replace ("\r\n", "\n").replaceCharacter ('\r', '\n'), "\n", {});

    for (const auto& rawLine : lines)
    {
        const auto line = rawLine.trim();
        if (line.isEmpty() || line.startsWith ("//"))
            continue;

        // A plain header has no "=", so after setting the type it drops out at the count of parts
        // below.
        if (line.startsWith ("["))
            type = CdwFluteType::fromText (line.removeCharacters ("[] "));

        juce::StringArray parts;
        parts.addTokens (line, "=", {});
        // A line without "=" or with more than one is skipped silently, and the rest of the text
        // is still read.
        if (parts.size() != 2)
            continue;

        auto& table = type == CdwFluteType::FiveHole ? fiveHole : sixHole;
        // "C5  = 111 010" is stored under "C5" from the pattern "111010", with holes 0, 1, 2 and 4
        // covered. A note listed twice for one flute type keeps its last fingering.
        table.insert_or_assign (parts[0].trim(), CdwFingering::fromPattern (parts[1].removeCharacters (" ")));
    }
}

std::optional<CdwFingering> CdwFingeringLibrary::find (CdwFluteType::Value type, const juce::String& noteName) const
{
    const auto& table = getTable (type);
    const auto found = table.find (noteName);
    if (found == table.end())
        return std::nullopt;
    // The caller gets a copy, which stays valid when a later load replaces the tables.
    return found->second;
}

const CdwFingeringLibrary::Table& CdwFingeringLibrary::getTable (CdwFluteType::Value type) const
{
    return type == CdwFluteType::FiveHole ? fiveHole : sixHole;
}

//==============================================================================
const juce::String& getDefaultFingeringTable()
{
    // The space in each pattern falls where layoutHoles leaves its wider gap, after three holes of
    // six and two of five. Neither section has a G4, so find gives nothing for that note while
    // this table is loaded.
    static const juce::String table = "\n"
                                      "[SixHole]\n"
                                      "F#4 = 111 111\n"
                                      "G#4 = 111 11H\n"
                                      "A4  = 111 110\n"
                                      "A#4 = 111 101\n"
                                      "B4  = 111 100\n"
                                      "C5  = 111 010\n"
                                      "C#5 = 111 000\n"
                                      "D5  = 110 100\n"
                                      "D#5 = 110 000\n"
                                      "E5  = 101 000\n"
                                      "F5  = 100 000\n"
                                      "F#5 = 001 000\n"
                                      "G5  = 000 000\n"
                                      "G#5 = 001 101\n"
                                      "A5  = 001 1H0\n"
                                      "A#5 = 001 100\n"
                                      "\n"
                                      "[FiveHole]\n"
                                      "F#4 = 11 111\n"
                                      "G#4 = 11 11H\n"
                                      "A4  = 11 110\n"
                                      "A#4 = 11 101\n"
                                      "B4  = 11 100\n"
                                      "C5  = 11 010\n"
                                      "C#5 = 11 000\n"
                                      "D5  = 10 101\n"
                                      "D#5 = 10 100\n"
                                      "E5  = 10 000\n"
                                      "F5  = 00 100\n"
                                      "F#5 = 00 000\n"
                                      "G5  = 01 111\n"
                                      "G#5 = 01 101\n"
                                      "A5  = 01 110\n"
                                      "A#5 = 01 100\n";
    return table;
}

// The instructions start with "//" and are skipped by parse, so this text yields the same tables
// as the bare one.
const juce::String& getDefaultPresetFileText()
{
    static const juce::String text = juce::String ("////////////////////////////////////////////\n"
                                                   "// Cedarwind Preset File\n"
                                                   "//\n"
                                                   "// Editing Instructions:\n"
                                                   "// - Each section (e.g. [SixHole], [FiveHole]) defines fingerings for that flute type.\n"
                                                   "//\n"
                                                   "// Fingering Pattern Legend:\n"
                                                   "//   1 = hole covered\n"
                                                   "//   0 = hole open\n"
                                                   "//   H = half-covered hole\n"
                                                   "//\n"
                                                   "// Spaces are just for readability; keep the number of symbols correct.\n"
                                                   "// You can add or edit notes as needed, but keep them inside the correct [Section].\n"
                                                   "////////////////////////////////////////////\n"
                                                   "\n")
                                     + getDefaultFingeringTable();
    return text;
}
