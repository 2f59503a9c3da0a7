#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace model
{

// A "HITPOINT" node of the score's "HITPOINTLIST". Copies share the node.
class HitPoint
{
public:
    explicit HitPoint (juce::ValueTree hitPointTree)
        : tree (std::move (hitPointTree))
    {
    }

    const juce::ValueTree& getTree() const noexcept { return tree; }

    // Shared with the host. A hit point added here has none until the host's list replaces it.
    bool hasId() const;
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

// A label as it may enter a hit point and a mailbox line: the host splits the arguments of
// its hit-point requests at ";", so every ";" is dropped, and line breaks become spaces.
juce::String cleanHitPointLabel (const juce::String& label);

} // namespace model
