#pragma once

#include "model/music/Interval.h"
#include "products/gadget/GadgetState.h"
#include "tools/keyshift/KshKey.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

// Keyshift's state: a "STATE" tree shared by the product, its panel and its knob, saved as
// "state.xml". A copy of this object shares the tree. Writes use no undo manager, so every
// listener of the tree sees them.
class KshState
{
public:
    enum KeyType
    {
        majorKeys = 0,
        minorKeys = 1
    };

    enum TransposingMode
    {
        keyMode = 0,
        intervalMode = 1
    };

    // A new, empty "STATE" tree.
    KshState();
    explicit KshState (juce::ValueTree stateTree);

    juce::ValueTree& getTree() noexcept { return tree; }
    const juce::ValueTree& getTree() const noexcept { return tree; }
    products::GadgetState asGadgetState() const { return products::GadgetState (tree); }

    // The key of the passage selected in Sibelius, as the host last reported it; none
    // before the first report.
    std::optional<KshKey> getSourceKey() const;
    void setSourceKey (const KshKey& key);

    // The key chosen on the knob; C major when none is stored.
    KshKey getSelectedKey() const;
    void setSelectedKey (const KshKey& key);

    // The interval chosen on the knob or with the quality buttons; none when it is absent
    // or its text cannot be read.
    std::optional<music::Interval> getSelectedInterval() const;
    void setSelectedInterval (const music::Interval& interval);
    void removeSelectedInterval();

    // The interval the quality buttons last chose; none when absent or unreadable.
    std::optional<music::Interval> getLastPressedInterval() const;
    void setLastPressedInterval (const music::Interval& interval);

    // "Major" or "Minor"; any other text reads as major. Only the two values are written.
    int getKnobKeyType() const;
    void setKnobKeyType (int keyType);

    // "Key" or "Interval"; any other text reads as key mode. Only the two values are written.
    int getTransposingMode() const;
    void setTransposingMode (int mode);

    bool getTransposeWrittenSignatures() const;
    void setTransposeWrittenSignatures (bool shouldTranspose);

    bool getAutoPlay() const;
    void setAutoPlay (bool shouldPlay);

private:
    std::optional<music::Interval> readInterval (const juce::Identifier& property) const;

    juce::ValueTree tree;
};
