#pragma once

#include "products/gadget/GadgetState.h"
#include "tools/pedalmap/PdmIdentifiers.h"

#include <juce_data_structures/juce_data_structures.h>

#include <map>

enum class PdmPedalPosition
{
    Natural = 0,
    Sharp = 1,
    Flat = 2
};

enum class PdmBeams
{
    Beams2 = 0,
    Beams3 = 1,
    Beams4 = 2
};

enum class PdmLineType
{
    Straight = 0,
    Wavy = 1
};

// The seven pedal letters in harp order (left foot D C B, right foot E F G A): every pedal
// text, pedalboard and diagram follows it.
const juce::StringArray& pedalLetters();

// The working form of a pedal text: the position of each pedal by letter.
using PdmPedaling = std::map<juce::String, PdmPedalPosition>;

namespace pdm
{

// Seven characters in pedal order: "-" natural, "#" sharp, "b" flat. A letter missing from
// the map counts as natural; a position outside the three writes nothing.
juce::String pedalingToText (const PdmPedaling& pedaling);

// The first seven characters; any other character, or a text shorter than seven, reads as
// all natural.
PdmPedaling pedalingFromText (const juce::String& text);

// Sets one pedal; a letter that is not one of the seven changes nothing.
void setPedal (PdmPedaling& pedaling, const juce::String& letter, PdmPedalPosition position);

juce::String beamsToText (int beams);
PdmBeams beamsFromText (const juce::String& text);
juce::String lineTypeToText (int lineType);
PdmLineType lineTypeFromText (const juce::String& text);

} // namespace pdm

// Everything the user sets in Pedalmap, over the product's "STATE" tree (saved as
// "state.xml"); copies share the tree. Each reader gives the default for a missing
// property; writers use no undo manager.
class PdmState
{
public:
    PdmState();
    explicit PdmState (juce::ValueTree stateTree);

    juce::ValueTree& getTree() noexcept { return tree; }
    const juce::ValueTree& getTree() const noexcept { return tree; }
    products::GadgetState asGadgetState() const { return products::GadgetState (tree); }

    PdmPedaling getPedaling() const;
    void setPedaling (const PdmPedaling& pedaling);
    // Reads the pedaling, sets the one pedal and writes the whole text back.
    void setPedalPosition (const juce::String& letter, PdmPedalPosition position);

    bool getSpell() const;
    void setSpell (bool spell);
    bool getWriteGlissWord() const;
    void setWriteGlissWord (bool write);
    bool getSlur() const;
    void setSlur (bool slur);
    bool getWritePlayback() const;
    void setWritePlayback (bool write);
    bool getNoSpellFirstNoteBeams() const;
    void setNoSpellFirstNoteBeams (bool beams);

    PdmBeams getBeams() const;
    void setBeams (PdmBeams beams);
    PdmLineType getLineType() const;
    void setLineType (PdmLineType lineType);

private:
    bool getFlag (const juce::Identifier& property, bool byDefault) const;
    void setFlag (const juce::Identifier& property, bool value);

    juce::ValueTree tree;
};
