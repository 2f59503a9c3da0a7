#pragma once

#include "products/gadget/GadgetState.h"
#include "tools/cedarwind/CdwIdentifiers.h"

#include <juce_data_structures/juce_data_structures.h>

// Cedarwind's state tree ("CDW_STATE"): the fingering shown on the diagram and the flute
// type. The tree is also the panel's place on the screen. A copy shares the tree.
class CdwState
{
public:
    CdwState()
        : tree (cdw::ids::CDW_STATE)
    {
    }

    explicit CdwState (juce::ValueTree stateTree)
        : tree (std::move (stateTree))
    {
    }

    juce::ValueTree& getTree() noexcept { return tree; }
    const juce::ValueTree& getTree() const noexcept { return tree; }
    products::GadgetState asGadgetState() const { return products::GadgetState (tree); }

    // The pattern text as stored; empty when absent (all holes open).
    juce::String getFingering() const { return tree[cdw::ids::fingering].toString(); }
    void setFingering (const juce::String& pattern) { tree.setProperty (cdw::ids::fingering, pattern, nullptr); }

    // "SixHole" or "FiveHole" as stored; anything but "FiveHole" means the six-hole flute.
    juce::String getFluteType() const { return tree[cdw::ids::fluteType].toString(); }
    void setFluteType (const juce::String& type) { tree.setProperty (cdw::ids::fluteType, type, nullptr); }
    bool isFiveHole() const { return getFluteType() == "FiveHole"; }

private:
    juce::ValueTree tree;
};

// Cedarwind's preferences ("PREFERENCES"): which preset the user chose. A copy shares the tree.
class CdwPreferences
{
public:
    CdwPreferences()
        : tree (cdw::ids::PREFERENCES)
    {
    }

    explicit CdwPreferences (juce::ValueTree preferencesTree)
        : tree (std::move (preferencesTree))
    {
    }

    juce::ValueTree& getTree() noexcept { return tree; }
    const juce::ValueTree& getTree() const noexcept { return tree; }

    // Custom mode exactly when "presetMode" is "User".
    bool isUserMode() const { return tree[cdw::ids::presetMode].toString() == "User"; }
    void setPresetMode (bool userMode) { tree.setProperty (cdw::ids::presetMode, userMode ? "User" : "Factory", nullptr); }

    juce::String getUserPresetFile() const { return tree[cdw::ids::userPresetFile].toString(); }
    void setUserPresetFile (const juce::String& path) { tree.setProperty (cdw::ids::userPresetFile, path, nullptr); }

private:
    juce::ValueTree tree;
};
