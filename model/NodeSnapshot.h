#pragma once

#include "model/Node.h"
#include "model/Poser.h"

#include <juce_core/juce_core.h>

namespace model
{

// The state of one automation node at one moment: its bar id, position and value, written
// "barId,pos,val" ("5,0,64"). A null snapshot stands for "no node" and is written as the
// empty text.
class NodeSnapshot
{
public:
    // The null snapshot.
    NodeSnapshot() noexcept = default;

    NodeSnapshot (int barIdToUse, int posToUse, juce::int8 valToUse) noexcept
        : barId (barIdToUse)
        , pos (posToUse)
        , val (valToUse)
        , nullSnapshot (false)
    {
    }

    // A node's value outside -128..127 is held as the nearest of the two.
    static NodeSnapshot of (const Node& node);

    bool isNull() const noexcept { return nullSnapshot; }

    // The snapshot's position; the null position for a null snapshot.
    Poser getPoser() const noexcept { return nullSnapshot ? Poser::null() : Poser (barId, pos); }

    juce::String toString() const;

    // The inverse of toString: the empty text gives the null snapshot, three decimal
    // integers joined by "," a snapshot. Any other text throws Exception.
    static NodeSnapshot fromString (const juce::String& text);

    bool operator== (const NodeSnapshot& other) const noexcept = default;

    int barId = -1;
    int pos = -1;
    juce::int8 val = -1;

private:
    bool nullSnapshot = true;
};

// One erased stretch of a curve as the host must redraw it: from the node at or before
// the stretch when there is one (fromOpen), else the stretch's own start, to the node at
// or after it (toOpen), else its own end.
struct NodeSpan
{
    NodeSnapshot from;
    NodeSnapshot to;
    bool fromOpen = false;
    bool toOpen = false;

    bool operator== (const NodeSpan& other) const noexcept = default;
};

} // namespace model
