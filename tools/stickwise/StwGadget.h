#pragma once

#include "products/gadget/Gadget2.h"
#include "products/gadget/GadgetButton.h"
#include "tools/stickwise/StwState.h"

#include <functional>

// Stickwise Tool's panel: an emblem over a framed group holding the two buttons.
class StwGadget final : public products::Gadget2
{
public:
    explicit StwGadget (StwState state);
    ~StwGadget() override;

    std::function<void()> onApplyStickings;
    std::function<void()> onApplyNoteheads;

    products::GadgetButton& getApplyStickingsButton() noexcept { return applyStickings; }
    products::GadgetButton& getApplyNoteheadsButton() noexcept { return applyNoteheads; }

    static constexpr int emblemWidth = 86;
    static constexpr int emblemHeight = 56;
    // White lettering of the tool's name on a transparent ground, shared through the image
    // cache by the panels of the run.
    static juce::Image getEmblem();

protected:
    void paintHead (juce::Graphics& g) override;
    void layoutBody() override;

private:
    StwState stwState;
    products::GadgetButton applyStickings;
    products::GadgetButton applyNoteheads;
    juce::Image emblem;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StwGadget)
};
