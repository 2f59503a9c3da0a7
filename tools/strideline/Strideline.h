#pragma once

#include "model/Score.h"
#include "products/Product.h"
#include "tools/strideline/IStrideline.h"
#include "tools/strideline/SdlGadget.h"
#include "tools/strideline/SdlLineGenerator.h"

#include <memory>
#include <vector>

// Strideline writes a walking bass line from the chord symbols of the passage selected in
// Sibelius. Its panel's main button sends "SDL.Fetch"; the host plug-in answers with the
// passage as "RE_FETCH", from which the line of the first staff is generated and sent back
// with "SDL.Apply". The state (panel place, weights) is read from "state.xml" when the
// product is made and written there when it is deleted.
class Strideline final : public IStrideline,
                         public products::Product,
                         private juce::ValueTree::Listener
{
public:
    Strideline();
    ~Strideline() override;

    juce::String getCode() const override { return "SDL"; }
    juce::String getId() const override { return "Strideline"; }
    juce::String getName() const override { return "Strideline"; }

    juce::String getHostPluginSource() const override;

    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;

    // Opens the panel at the kept place, or centred; nothing when it is open.
    void showGadget();
    // Generates the line of the first track of the score and sends it.
    void apply();

    // IStrideline
    void requestFetch() override;
    void closeGadget() override;

    SdlGadget* getGadget() const noexcept { return gadget.get(); }
    const model::Score& getScore() const noexcept { return score; }
    juce::ValueTree getState() const { return state; }
    const SdlLineGenerator& getGenerator() const noexcept { return *generator; }

    static constexpr const char* stateFileName = "state.xml";

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { }

    std::unique_ptr<SdlGadget> gadget;
    // Closed panels wait here until their close click has returned.
    std::vector<std::unique_ptr<SdlGadget>> closedGadgets;
    model::Score score;
    juce::ValueTree state;
    int lowest = 0;
    int highest = 0;
    std::unique_ptr<SdlLineGenerator> generator;
};
