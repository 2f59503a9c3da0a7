#pragma once

#include "products/gadget/Gadget2.h"
#include "products/gadget/GadgetButton.h"

#include <functional>

namespace ovrelle
{

// Ovrelle's panel: a titled head over one "Apply" button. The product builds it but does
// not show it yet, and nothing sets onApply.
class OvlGadget final : public products::Gadget2
{
public:
    explicit OvlGadget (juce::ValueTree productState);
    ~OvlGadget() override;

    std::function<void()> onApply;

    products::GadgetButton& getApplyButton() noexcept { return applyButton; }

    static constexpr int applyWidth = 80;
    static constexpr int applyHeight = 40;

protected:
    void paintHead (juce::Graphics& g) override;
    void layoutBody() override;

private:
    juce::ValueTree stateTree;
    products::GadgetButton applyButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OvlGadget)
};

} // namespace ovrelle
