#pragma once

#include "products/gadget/Gadget2.h"
#include "products/gadget/GadgetButton.h"
#include "tools/vennick/VntActionApply.h"
#include "tools/vennick/VntState.h"

#include <functional>

// The Vennick Tool's panel: a logo over a frame that holds the "APPLY TO" / "All parts"
// switch, the two spacing buttons and the two placements of boxed texts.
class VntGadget final : public products::Gadget2
{
public:
    explicit VntGadget (VntState state);
    ~VntGadget() override;

    std::function<void (VntActionApply::SubAction)> onApply;

    products::GadgetButton& getAllPartsButton() noexcept { return allParts; }
    products::GadgetButton& getResetSpacesButton() noexcept { return resetSpaces; }
    products::GadgetButton& getOptimizeButton() noexcept { return optimize; }
    products::GadgetButton& getAboveButton() noexcept { return above; }
    products::GadgetButton& getRightButton() noexcept { return right; }

    static constexpr int logoWidth = 120;
    static constexpr int logoHeight = 53;
    // Decoded once and shared through the image cache.
    static juce::Image getLogo();

protected:
    void paintHead (juce::Graphics& g) override;
    void layoutBody() override;

private:
    int getColumnX() const;
    void apply (VntActionApply::SubAction action);

    VntState state;
    products::GadgetButton resetSpaces;
    products::GadgetButton optimize;
    products::GadgetButton right;
    products::GadgetButton above;
    products::GadgetButton allParts;
    juce::Image logo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VntGadget)
};
