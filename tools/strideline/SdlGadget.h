#pragma once

#include "products/gadget/Gadget.h"
#include "products/gadget/GadgetBody.h"
#include "products/gadget/GadgetHead.h"
#include "products/gadget/GadgetKnob.h"
#include "products/gadget/GadgetMainButton.h"
#include "tools/strideline/IStrideline.h"
#include "tools/strideline/SdlState.h"

class SdlGadget;

// The head: three knobs for the weights of the second note's move, with their labels.
class SdlGadgetHead final : public products::GadgetHead
{
public:
    SdlGadgetHead (SdlGadget& owner, SdlState state);

    products::GadgetKnob& getClosestKnob() noexcept { return closestKnob; }
    products::GadgetKnob& getFifthKnob() noexcept { return fifthKnob; }
    products::GadgetKnob& getOctaveKnob() noexcept { return octaveKnob; }

    void resized() override;

protected:
    void paintContent (juce::Graphics& g) override;

private:
    products::GadgetKnob octaveKnob;
    products::GadgetKnob fifthKnob;
    products::GadgetKnob closestKnob;
    juce::ValueTree stateTree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SdlGadgetHead)
};

// The body: the title artwork and the main button that fetches the passage and writes the
// line.
class SdlGadgetBody final : public products::GadgetBody
{
public:
    SdlGadgetBody (products::IGadget& owner, IStrideline& product);

    products::GadgetMainButton& getMainButton() noexcept { return mainButton; }

    static constexpr int titleWidth = 174;
    static constexpr int titleHeight = 45;
    // Cream letters on a transparent ground, decoded once for the run by the image cache.
    static juce::Image getTitleImage();

    void resized() override;

protected:
    void paintContent (juce::Graphics& g) override;

private:
    juce::Image titleImage;
    products::GadgetMainButton mainButton;
    IStrideline& product;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SdlGadgetBody)
};

// Strideline's floating panel. It keeps its screen position in the state tree whenever it
// moves.
class SdlGadget final : public products::Gadget
{
public:
    SdlGadget (IStrideline& product, SdlState state);
    ~SdlGadget() override;

    static constexpr int headHeight = 70;
    static constexpr int bodyWidth = 200;

    SdlGadgetHead& getHead() noexcept { return head; }
    SdlGadgetBody& getBody() noexcept { return body; }

    juce::Colour getAccentColour() const override { return juce::Colour (0xff137745); }
    juce::Colour getShadeColour() const override { return juce::Colour (0xff006837); }
    int getHeadHeight() const override { return headHeight; }

    void moved() override;

private:
    SdlGadgetHead head;
    SdlGadgetBody body;
    SdlState state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SdlGadget)
};
