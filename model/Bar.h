#pragma once

#include "model/Meter.h"

#include <juce_data_structures/juce_data_structures.h>

namespace model
{

// A "BAR" node of the score's "BARLIST". Copies share the node.
class Bar
{
public:
    explicit Bar (juce::ValueTree barTree) : tree (std::move (barTree)) {}

    const juce::ValueTree& getTree() const noexcept { return tree; }

    // The bar's number in the host score.
    int getId() const;
    void setId (int barId);

    // The number printed in the score, shown by the editor's ruler.
    int getExtNumber() const;
    void setExtNumber (int number);

    // Ticks from the start of the first bar held to the start of this bar.
    int getGlobalPos() const;
    void setGlobalPos (int ticks);

    int getLength() const;
    void setLength (int ticks);

    // Absent when the host sent no time signature for the bar; then 0/0.
    Meter getMeter() const;
    void setMeter (int num, int den);

private:
    juce::ValueTree tree;
};

} // namespace model
