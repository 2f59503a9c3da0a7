#pragma once

#include "products/gadget/Gadget2.h"
#include "products/gadget/GadgetButton.h"
#include "tools/loopsmith/LsmState.h"

#include <functional>

// The repeat count with a "-" and a "+" button at its sides; the count stays within 1..50.
class LsmNumRepeatsWidget final : public juce::Component,
                                  private juce::ValueTree::Listener
{
public:
    explicit LsmNumRepeatsWidget (LsmState state);
    ~LsmNumRepeatsWidget() override;

    products::GadgetButton& getMinusButton() noexcept { return minus; }
    products::GadgetButton& getPlusButton() noexcept { return plus; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    LsmState state;
    products::GadgetButton minus;
    products::GadgetButton plus;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LsmNumRepeatsWidget)
};

// Loopsmith's panel over its background picture: "Add" marks a repeat point, "Generate"
// writes the repeats with the count and the "Add Dashed Lines" switch kept in the state.
class LsmGadget final : public products::Gadget2,
                        private juce::ValueTree::Listener
{
public:
    explicit LsmGadget (LsmState state);
    ~LsmGadget() override;

    std::function<void()> onAddRepeatPoint;
    std::function<void()> onGenerate;

    products::GadgetButton& getAddButton() noexcept { return add; }
    products::GadgetButton& getGenerateButton() noexcept { return generate; }
    products::GadgetButton& getDashedLinesButton() noexcept { return dashedLines; }
    LsmNumRepeatsWidget& getNumRepeatsWidget() noexcept { return numRepeats; }

    static constexpr int backgroundWidth = 401;
    static constexpr int backgroundHeight = 333;
    // Decoded once and shared through the image cache.
    static juce::Image getBackground();

protected:
    void paintBody (juce::Graphics& g) override;
    void paintHead (juce::Graphics& g) override;
    void layoutBody() override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    LsmState state;
    products::GadgetButton add;
    products::GadgetButton generate;
    LsmNumRepeatsWidget numRepeats;
    products::GadgetButton dashedLines;
    juce::Image background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LsmGadget)
};
