/*
 * Gives typed access to one chord symbol's tree node. Most values pass straight through, while the
 * pitch list is converted between a vector and one comma-joined text on each call.
 */
#include "model/ChordFrame.h"
#include "model/Identifiers.h"
#include "model/IntText.h"
#include "model/ModelAccessors.h"

namespace model
{

int ChordFrame::getBarId() const { return property::getInt (tree, ids::barId); }
void ChordFrame::setBarId (int barId) { property::setInt (tree, ids::barId, barId); }

int ChordFrame::getPos() const { return property::getInt (tree, ids::pos); }
void ChordFrame::setPos (int ticks) { property::setInt (tree, ids::pos, ticks); }

juce::String ChordFrame::getName() const { return property::getText (tree, ids::name); }
void ChordFrame::setName (const juce::String& name) { property::setText (tree, ids::name, name); }

int ChordFrame::getChromaticBass() const { return property::getInt (tree, ids::chromaticBass); }
void ChordFrame::setChromaticBass (int pitch) { property::setInt (tree, ids::chromaticBass, pitch); }

int ChordFrame::getDiatonicBass() const { return property::getInt (tree, ids::diatonicBass); }
void ChordFrame::setDiatonicBass (int diatonicPitch) { property::setInt (tree, ids::diatonicBass, diatonicPitch); }

std::vector<int> ChordFrame::getPitchList() const
{
    juce::StringArray parts;
    // The empty text gives no tokens and so an empty vector. Each token yields one entry, so
    // "48,52,55" becomes 48, 52, 55 with order and duplicates kept.
    parts.addTokens (property::getText (tree, ids::pitchList), ",", "");

    std::vector<int> pitches;
    pitches.reserve (static_cast<size_t> (parts.size()));

    for (const auto& part : parts)
        pitches.push_back (utils::parseIntLikeAtoi (part));

    return pitches;
}

void ChordFrame::setPitchList (const std::vector<int>& pitches)
{
    juce::StringArray parts;

    for (auto pitch : pitches)
        parts.add (juce::String (pitch));

    // The whole list is replaced in one write. An empty vector joins to the empty text, which
    // getPitchList reads back as empty.
    property::setText (tree, ids::pitchList, parts.joinIntoString (","));
}

} // namespace model
