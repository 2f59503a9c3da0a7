#pragma once

#include "products/Product.h"
#include "tools/stickwise/StwGadget.h"
#include "tools/stickwise/StwState.h"

#include <memory>

// The Stickwise Tool: a panel with two buttons that ask the tool's host plug-in to write
// stickings under the selected notes, or noteheads to match the stickings in the score.
class StwProduct final : public products::Product
{
public:
    StwProduct();
    ~StwProduct() override;

    juce::String getCode() const override { return "STW"; }
    juce::String getId() const override { return "StickwiseTool"; }
    juce::String getName() const override { return "Stickwise Tool"; }

    juce::String getHostPluginSource() const override;

    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;

    // Replaces the current panel by a new one at the kept place and shows it.
    void createAndShowGadget();

    StwGadget* getGadget() const noexcept { return gadget.get(); }
    const StwState& getState() const noexcept { return state; }

private:
    StwState state;
    std::unique_ptr<StwGadget> gadget;
};
