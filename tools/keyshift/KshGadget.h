#pragma once

#include "products/Gadget.h"
#include "products/GadgetBody.h"
#include "tools/keyshift/KshKnob.h"

// The body of Keyshift's panel: the key knob.
class KshGadgetBody final : public GadgetBody
{
public:
    KshGadgetBody (IGadget& panel, IKeyshift& product, juce::ValueTree state);
    ~KshGadgetBody() override;

    KshKnob& getKnob() noexcept { return knob; }

    void resized() override;

private:
    KshState state;
    KshKnob knob;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KshGadgetBody)
};

// Keyshift's floating panel: an orange body of 240 x 296 under the 30-pixel band of the
// older panel base. Wherever it is moved, it writes its place into the state.
class KshGadget final : public Gadget
{
public:
    static constexpr juce::uint32 accentColour = 0xfff7931e;
    static constexpr juce::uint32 shadeColour = 0xfff15a24;

    KshGadget (IKeyshift& product, juce::ValueTree state);
    ~KshGadget() override;

    KshGadgetBody& getBody() noexcept { return body; }

    juce::Colour getAccentColour() const override { return juce::Colour (accentColour); }
    juce::Colour getShadeColour() const override { return juce::Colour (shadeColour); }
    int getDefaultHeight() const override { return 296; }
    int getDefaultWidth() const override { return 240; }

    void moved() override;

private:
    KshState state;
    KshGadgetBody body;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KshGadget)
};
