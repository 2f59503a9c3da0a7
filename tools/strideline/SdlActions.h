#pragma once

#include "products/Action.h"

#include <juce_data_structures/juce_data_structures.h>

// Asks Strideline's host plug-in for the selected passage: "SDL.Fetch|".
class SdlActionFetch final : public products::Action
{
public:
    juce::String getMethodId() const override { return "SDL.Fetch"; }
};

// Sends the generated line of one track for the host plug-in to write into the score:
// "SDL.Apply|" and the track's notes text.
class SdlActionApply final : public products::Action
{
public:
    juce::String getMethodId() const override { return "SDL.Apply"; }

    // Forgets the track of an earlier use.
    void prepare() override { trackTree = {}; }
    // The notes text of the track; the empty text without one.
    juce::String getArgs() override;

    void setScoreTree (juce::ValueTree tree) { scoreTree = std::move (tree); }
    void setTrackTree (juce::ValueTree tree) { trackTree = std::move (tree); }

private:
    juce::ValueTree scoreTree;
    juce::ValueTree trackTree;
};
