#pragma once

#include "products/Gadget2.h"
#include "tools/splitwave/SpwState.h"

#include <functional>

// Splitwave's panel: the export folder in the head, the stem list, the export button and
// the audio options in a drawer. For now it is the bare panel, sized and coloured.
class SpwGadget final : public Gadget2
{
public:
    SpwGadget (SpwState options, SpwScoreState scoreState);
    ~SpwGadget() override;

    std::function<void()> onAddFromSelection;
    std::function<void()> onExport;
    std::function<void (int stemId)> onRemoveStem;

    static constexpr int bodyWidth = 600;

private:
    SpwState options;
    SpwScoreState scoreState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpwGadget)
};
