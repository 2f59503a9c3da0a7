#pragma once

#include "products/Product.h"
#include "tools/vennick/VntActionApply.h"
#include "tools/vennick/VntGadget.h"
#include "tools/vennick/VntState.h"

#include <memory>

// The Vennick Tool: tidies the boxed system texts beside rehearsal marks and the staff
// spacing, in the score shown or in every part, through its host plug-in.
class VennickTool final : public products::Product
{
public:
    VennickTool();
    ~VennickTool() override;

    juce::String getCode() const override { return "VNT"; }
    juce::String getId() const override { return "VennickTool"; }
    juce::String getName() const override { return "Vennick Tool"; }

    juce::String getHostPluginSource() const override;

    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;

    // Replaces the current panel by a new one at the kept place and shows it.
    void createAndShowGadget();

    // Sends "VNT.apply" for the sub-action, on every part when the state says so.
    void sendApply (VntActionApply::SubAction action);

    VntGadget* getGadget() const noexcept { return gadget.get(); }
    const VntState& getState() const noexcept { return state; }

    static constexpr const char* stateFileName = "VennickTool.xml";

private:
    void saveState();

    std::unique_ptr<VntGadget> gadget;
    VntState state;
};
