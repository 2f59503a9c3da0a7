#pragma once

#include "model/Poser.h"
#include "model/Region.h"

#include <juce_data_structures/juce_data_structures.h>

// The working copy of the open score: the "SCORE" tree. Copies share the tree.
class Score
{
public:
    explicit Score (juce::ValueTree scoreTree) : tree (std::move (scoreTree)) {}

    const juce::ValueTree& getTree() const noexcept { return tree; }

    // The stretch of the score that the editor shows and edits; absent reads as two null
    // positions.
    Region getActiveRegion() const;
    void setActiveRegion (const Region& region);

    // The end of the whole host score (its last bar and that bar's length); a null
    // position is stored as the empty text.
    Poser getLastPoser() const;
    void setLastPoser (const Poser& poser);

    // The open score's file name without folder and without a final ".sib".
    juce::String fileName;

private:
    juce::ValueTree tree;
};
