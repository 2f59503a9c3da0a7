/*
 * Converts Pedalmap's settings between enums and the texts and flags kept in a ValueTree. Setters
 * turn a value into its stored form and write one property; getters parse it again on every call,
 * so nothing is cached and copies of a state cannot drift apart. Unknown or missing texts fall
 * back to a fixed default instead of failing.
 */
#include "tools/pedalmap/PdmState.h"

#include "model/ProgramConstants.h"

// Hands out a reference to the program-wide list. Its order decides which character of a pedal
// text belongs to which pedal.
const juce::StringArray& pedalLetters()
{
    return program::harpPedalLetters;
}

namespace pdm
{

// With F sharp alone in the map and the order D C B E F G A, the result is "----#--".
juce::String pedalingToText (const PdmPedaling& pedaling)
{
    juce::String text;
    for (const auto& letter : pedalLetters())
    {
        const auto found = pedaling.find (letter);
        const auto position = found == pedaling.end() ? PdmPedalPosition::Natural : found->second;
        switch (position)
        {
            case PdmPedalPosition::Natural:
                text << "-";
                break;
            case PdmPedalPosition::Sharp:
                text << "#";
                break;
            case PdmPedalPosition::Flat:
                text << "b";
                break;
            // Leaves the text one character short, and such a text reads back as all natural.
            default:
                break;
        }
    }
    return text;
}

PdmPedaling pedalingFromText (const juce::String& text)
{
    PdmPedaling pedaling;
    const auto& letters = pedalLetters();
    for (int i = 0; i < letters.size(); ++i)
    {
        // Past the end a zero stands in, which matches no symbol and so takes the same branch as a
        // wrong character.
        const auto character = i < text.length() ? text[i] : juce::juce_wchar (0);
        if (character == '#')
            pedaling[letters[i]] = PdmPedalPosition::Sharp;
        else if (character == '-')
            pedaling[letters[i]] = PdmPedalPosition::Natural;
        else if (character == 'b')
            pedaling[letters[i]] = PdmPedalPosition::Flat;
        else
        {
            // Overwrites the letters already read as well: "b#x----" gives no flat D and no sharp
            // C, but seven naturals. The map therefore holds every letter on both ways out.
            for (const auto& letter : letters)
                pedaling[letter] = PdmPedalPosition::Natural;
            break;
        }
    }
    return pedaling;
}

void setPedal (PdmPedaling& pedaling, const juce::String& letter, PdmPedalPosition position)
{
    // The comparison is case-sensitive, so "d" is ignored. The check keeps stray keys out of the
    // map.
    if (pedalLetters().contains (letter))
        pedaling[letter] = position;
}

// Takes an int so that a value outside the enum can be passed; it gives an empty text, which
// beamsFromText reads as Beams4.
juce::String beamsToText (int beams)
{
    switch (beams)
    {
        case static_cast<int> (PdmBeams::Beams2):
            return "Beams2";
        case static_cast<int> (PdmBeams::Beams3):
            return "Beams3";
        case static_cast<int> (PdmBeams::Beams4):
            return "Beams4";
        default:
            return {};
    }
}

PdmBeams beamsFromText (const juce::String& text)
{
    if (text == "Beams2")
        return PdmBeams::Beams2;
    if (text == "Beams3")
        return PdmBeams::Beams3;
    // Also the default for a missing property, whose text is empty.
    return PdmBeams::Beams4;
}

juce::String lineTypeToText (int lineType)
{
    switch (lineType)
    {
        case static_cast<int> (PdmLineType::Straight):
            return "Straight";
        case static_cast<int> (PdmLineType::Wavy):
            return "Wavy";
        default:
            return {};
    }
}

PdmLineType lineTypeFromText (const juce::String& text)
{
    // Anything but the exact text "Wavy" is straight, the empty text of a missing property
    // included.
    return text == "Wavy" ? PdmLineType::Wavy : PdmLineType::Straight;
}

} // namespace pdm

// Starts a separate, empty tree, so every getter gives its default until something is set.
PdmState::PdmState()
    : tree (pdm::ids::STATE)
{
}

PdmState::PdmState (juce::ValueTree stateTree)
    : tree (std::move (stateTree))
{
}

PdmPedaling PdmState::getPedaling() const
{
    return pdm::pedalingFromText (tree[pdm::ids::pedaling].toString());
}

void PdmState::setPedaling (const PdmPedaling& pedaling)
{
    tree.setProperty (pdm::ids::pedaling, pdm::pedalingToText (pedaling), nullptr);
}

void PdmState::setPedalPosition (const juce::String& letter, PdmPedalPosition position)
{
    // The pedaling is one property, so a change of one pedal rewrites the whole text and listeners
    // hear a single change. On an empty tree, setting F to sharp stores "----#--".
    auto pedaling = getPedaling();
    pdm::setPedal (pedaling, letter, position);
    setPedaling (pedaling);
}

bool PdmState::getFlag (const juce::Identifier& property, bool byDefault) const
{
    // Asks hasProperty first because a missing property converts to false, which would be wrong
    // for the flags that default to true.
    return tree.hasProperty (property) ? static_cast<bool> (tree[property]) : byDefault;
}

void PdmState::setFlag (const juce::Identifier& property, bool value)
{
    tree.setProperty (property, value, nullptr);
}

// Spell, slur and writePlayback are on when missing; writeGlissWord and noSpellFirstNoteBeams are
// off.
bool PdmState::getSpell() const { return getFlag (pdm::ids::spell, true); }
void PdmState::setSpell (bool spell) { setFlag (pdm::ids::spell, spell); }
bool PdmState::getWriteGlissWord() const { return getFlag (pdm::ids::writeGlissWord, false); }
void PdmState::setWriteGlissWord (bool write) { setFlag (pdm::ids::writeGlissWord, write); }
bool PdmState::getSlur() const { return getFlag (pdm::ids::slur, true); }
void PdmState::setSlur (bool slur) { setFlag (pdm::ids::slur, slur); }
bool PdmState::getWritePlayback() const { return getFlag (pdm::ids::writePlayback, true); }
void PdmState::setWritePlayback (bool write) { setFlag (pdm::ids::writePlayback, write); }
bool PdmState::getNoSpellFirstNoteBeams() const { return getFlag (pdm::ids::noSpellFirstNoteBeams, false); }
void PdmState::setNoSpellFirstNoteBeams (bool beams) { setFlag (pdm::ids::noSpellFirstNoteBeams, beams); }

PdmBeams PdmState::getBeams() const
{
    return pdm::beamsFromText (tree[pdm::ids::beams].toString());
}

void PdmState::setBeams (PdmBeams beams)
{
    tree.setProperty (pdm::ids::beams, pdm::beamsToText (static_cast<int> (beams)), nullptr);
}

PdmLineType PdmState::getLineType() const
{
    return pdm::lineTypeFromText (tree[pdm::ids::lineType].toString());
}

void PdmState::setLineType (PdmLineType lineType)
{
    // Writing the type already stored notifies no listener, so a control that needs redrawing then
    // has to refresh itself.
    tree.setProperty (pdm::ids::lineType, pdm::lineTypeToText (static_cast<int> (lineType)), nullptr);
}
