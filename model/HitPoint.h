#pragma once

#include <juce_data_structures/juce_data_structures.h>

// A "HITPOINT" node of the score's "HITPOINTLIST". Copies share the node.
class HitPoint
{
public:
    explicit HitPoint (juce::ValueTree hitPointTree) : tree (std::move (hitPointTree)) {}

    const juce::ValueTree& getTree() const noexcept { return tree; }

    // Shared with the host.
    int getId() const;
    void setId (int hitPointId);

    int getBarId() const;
    void setBarId (int barId);

    int getPos() const;
    void setPos (int ticks);

    juce::String getLabel() const;
    void setLabel (const juce::String& label);

    int getTimeMillis() const;
    void setTimeMillis (int millis);

    bool getOpen() const;
    void setOpen (bool open);

private:
    juce::ValueTree tree;
};
