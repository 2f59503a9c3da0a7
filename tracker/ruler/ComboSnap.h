#pragma once

#include "gui/ValueCombo.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace tracker::ruler
{

// A roll tool's "SNAPPROPS" tree: "snapTicks" is the snap step in ticks (0 or absent: no
// snapping). Copies share the tree.
class SnapProps
{
public:
    explicit SnapProps (juce::ValueTree snapPropsTree)
        : tree (std::move (snapPropsTree))
    {
    }

    const juce::ValueTree& getTree() const noexcept { return tree; }

    int getSnapTicks() const;
    void setSnapTicks (int ticks);

private:
    juce::ValueTree tree;
};

// The drop-down of a roll tool's snap step: "Off", then whole notes down to thirty-seconds.
// A choice is written into the tool's "SNAPPROPS"; the tool panel sets the combo from it.
class ComboSnap : public gui::Combo
{
public:
    explicit ComboSnap (SnapProps snapProps);

    // Selects the option of the step ("off" for 0); an unknown step selects nothing.
    void setSnapTicks (int ticks);

    const SnapProps& getSnapProps() const noexcept { return props; }

    // The step an option id stands for: "off", "0" and the empty id are 0; any id not
    // among the options gives nothing.
    static std::optional<int> idToSnapTicks (const juce::String& id);

private:
    SnapProps props;
};

} // namespace tracker::ruler
