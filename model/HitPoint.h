#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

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

// The score's "HITPOINTLIST".

// The first hit point with that id, in list order.
std::optional<HitPoint> findHitPointById (const juce::ValueTree& hitPointList, int hitPointId);

// A hit point that still sits in another list leaves it first.
void appendHitPoint (juce::ValueTree hitPointList, juce::ValueTree hitPoint);

void clearHitPoints (juce::ValueTree hitPointList);
