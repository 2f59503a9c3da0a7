#pragma once

#include "tools/cedarwind/CdwState.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>

// The two flutes Cedarwind draws charts for.
struct CdwFluteType
{
    enum Value
    {
        FiveHole = 0,
        SixHole = 1
    };

    // Exactly "FiveHole" is the five-hole flute; any other text the six-hole one.
    static Value fromText (const juce::String& text);
    static juce::String toText (Value type);
    // 5 or 6.
    static int getHoleCount (Value type);
};

// The state of one finger hole.
enum class CdwHolePosition
{
    Open = 0,
    Covered = 1,
    HalfCovered = 2
};

// One fingering: the state of each hole by its index, from 0 at the top of the chart. A hole
// that was never set is open. Every fingering has six holes, whatever the flute: a five-hole
// fingering travels with a sixth symbol that its readers ignore.
class CdwFingering
{
public:
    // Reads a pattern text: "1" covers the hole at that index, "H" half covers it, any other
    // character (a space too) leaves it open. Symbols beyond the sixth are kept but never
    // written out.
    static CdwFingering fromPattern (const juce::String& pattern);
    // Six symbols, "1", "H" or "0", for holes 0 to 5.
    juce::String toPattern() const;

    CdwHolePosition getHole (int index) const;
    void setHole (int index, CdwHolePosition position);
    int getHoleCount() const noexcept { return holeCount; }

    bool operator== (const CdwFingering& other) const { return toPattern() == other.toPattern(); }

private:
    std::map<int, CdwHolePosition> holes;
    int holeCount = 6;
};

// The fingering tables of the current preset, one per flute type, by exact note name
// ("F#4"). The preset is the custom preset file the preferences name, or the built-in table.
class CdwFingeringLibrary
{
public:
    using Table = std::map<juce::String, CdwFingering>;

    explicit CdwFingeringLibrary (CdwPreferences preferences);

    // Reads the tables afresh: from the custom preset file when "userPresetFile" names an
    // existing file (whatever the preset mode), else from the built-in table.
    void load();
    // Replaces the tables by those of a preset text. Malformed lines are skipped silently.
    void parse (const juce::String& text);

    std::optional<CdwFingering> find (CdwFluteType::Value type, const juce::String& noteName) const;
    const Table& getTable (CdwFluteType::Value type) const;

    // The most of a preset file that is read; a preset is a few hundred bytes.
    static constexpr juce::int64 maxPresetFileBytes = 32 * 1024 * 1024;

private:
    CdwPreferences preferences;
    Table fiveHole;
    Table sixHole;
};

// The built-in table as preset text: a "[SixHole]" and a "[FiveHole]" section.
const juce::String& getDefaultFingeringTable();
// The text of a new preset file: the editing instructions followed by the built-in table.
const juce::String& getDefaultPresetFileText();
