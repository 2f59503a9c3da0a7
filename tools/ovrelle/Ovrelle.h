#pragma once

#include "products/Product.h"
#include "tools/ovrelle/OvlGadget.h"
#include "tools/ovrelle/ScoreViewWin.h"

#include <memory>

namespace ovrelle
{

// Ovrelle: its "USER_TRIGGER" opens a score-view window of its own. It also carries a small
// panel with an "Apply" button that it does not show yet. Its state stays in memory.
class Ovrelle final : public products::Product
{
public:
    Ovrelle();
    ~Ovrelle() override;

    juce::String getCode() const override { return "OVL"; }
    juce::String getId() const override { return "Ovrelle"; }
    juce::String getName() const override { return "Ovrelle"; }

    // "USER_TRIGGER" with an empty payload or a well-formed JSON object or array opens the
    // score view; anything else is ignored.
    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;

    // Opens a new score-view window in place of the current one.
    void showScoreView();

    ScoreViewWin* getScoreViewWin() const noexcept { return window.get(); }
    OvlGadget* getGadget() const noexcept { return gadget.get(); }
    const juce::ValueTree& getState() const noexcept { return state; }

private:
    std::unique_ptr<ScoreViewWin> window;
    juce::ValueTree state;
    std::unique_ptr<OvlGadget> gadget;
};

} // namespace ovrelle
