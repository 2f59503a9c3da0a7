#pragma once

#include "products/Product.h"
#include "tools/pedalmap/PdmGadget.h"
#include "tools/pedalmap/PdmState.h"

#include <memory>

// Pedalmap, the harp-pedal tool: sets the pedals from the key at the selection, shows them
// on a pedalboard, and asks its host plug-in for a pedal diagram or a glissando.
class Pedalmap final : public products::Product
{
public:
    Pedalmap();
    ~Pedalmap() override;

    juce::String getCode() const override { return "PDM"; }
    juce::String getId() const override { return "Pedalmap"; }
    juce::String getName() const override { return "Pedalmap"; }
    juce::String getHostPluginSource() const override;
    juce::MemoryBlock getLogoPng() const override;

    // "USER_TRIGGER" with the key at the selection as JSON ({"name":"Eb","isMajor":1}):
    // sets the pedals from the key and shows a fresh panel. Any other method is ignored.
    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;

    // Replaces the current panel by a new one at the kept place and shows it.
    void createAndShowGadget();

    PdmGadget* getGadget() const noexcept { return gadget.get(); }
    const PdmState& getState() const noexcept { return state; }

    static inline const juce::String stateFileName { "state.xml" };

private:
    PdmState state;
    std::unique_ptr<PdmGadget> gadget;
};
