#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace model
{

// A "CHORDFRAME" of a track's "CHORDFRAMELIST": a chord symbol at a position. Copies share
// the node.
class ChordFrame
{
public:
    explicit ChordFrame (juce::ValueTree chordFrameTree) : tree (std::move (chordFrameTree)) {}

    const juce::ValueTree& getTree() const noexcept { return tree; }

    int getBarId() const;
    void setBarId (int barId);

    int getPos() const;
    void setPos (int ticks);

    juce::String getName() const;
    void setName (const juce::String& name);

    int getChromaticBass() const;
    void setChromaticBass (int pitch);

    int getDiatonicBass() const;
    void setDiatonicBass (int diatonicPitch);

    // Stored as decimal pitches joined by "," ("48,52,55"), the empty text for none.
    std::vector<int> getPitchList() const;
    void setPitchList (const std::vector<int>& pitches);

private:
    juce::ValueTree tree;
};

} // namespace model
