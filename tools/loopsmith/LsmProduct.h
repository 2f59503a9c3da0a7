#pragma once

#include "products/Product.h"
#include "tools/loopsmith/LsmActions.h"
#include "tools/loopsmith/LsmGadget.h"
#include "tools/loopsmith/LsmState.h"

#include <memory>

// Loopsmith: marks repeat points in the score and asks the tool's host plug-in to write every
// section between them out again after itself.
class LsmProduct final : public products::Product
{
public:
    LsmProduct();
    ~LsmProduct() override;

    juce::String getCode() const override { return "LSM"; }
    juce::String getId() const override { return "Loopsmith"; }
    juce::String getName() const override { return "Loopsmith Tool"; }

    juce::String getHostPluginSource() const override;

    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;

    // Replaces the current panel by a new one at the kept place and shows it.
    void createAndShowGadget();

    void addRepeatPoint();
    void generateRepeats();

    LsmGadget* getGadget() const noexcept { return gadget.get(); }
    const LsmState& getState() const noexcept { return state; }
    const LsmActionGenerateRepeats* getLastGenerateRepeats() const noexcept { return lastGenerateRepeats.get(); }

    static constexpr const char* stateFileName = "Loopsmith.xml";

private:
    void saveState();

    std::unique_ptr<LsmGadget> gadget;
    LsmState state;
    std::unique_ptr<LsmActionAddRepeatPoint> lastAddRepeatPoint;
    std::unique_ptr<LsmActionGenerateRepeats> lastGenerateRepeats;
};
