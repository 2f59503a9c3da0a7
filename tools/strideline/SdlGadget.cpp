/*
 * Joins a head, whose knobs edit the line's weights in the state tree, to a body, whose main
 * button asks the product for the passage. The panel generates nothing: the line generator reads
 * the weights later under the same property names. Both parts are members that the base panel is
 * merely pointed at, so they are attached in the constructor and detached in the destructor.
 */
#include "tools/strideline/SdlGadget.h"

#include "gui/Fonts.h"
#include "tools/strideline/SdlLineGenerator.h"

#include <TslBinaryData.h>

namespace
{
struct KnobPlace
{
    const char* label;
    juce::Rectangle<int> bounds;
    juce::Rectangle<int> labelBox;
};

constexpr int knobSize = 35;
// In head coordinates. The knobs stand 45 apart, 35 of knob and 10 of gap; each label starts at 10
// + 35 = 45, right under its knob.
const KnobPlace closestPlace { "THIRD", { 8, 10, knobSize, knobSize }, { 8, 45, knobSize, 20 } };
const KnobPlace fifthPlace { "FIFTH", { 53, 10, knobSize, knobSize }, { 53, 45, knobSize, 20 } };
const KnobPlace octavePlace { "OCTAVE", { 98, 10, knobSize, knobSize }, { 98, 45, knobSize, 20 } };

const juce::Colour labelColour { 0xfffff4c5 };

// Shows the value the generator uses while the property is absent: the knob keeps the value
// shown until the property exists, so it is bound to a tree holding that value first.
void attachWithDefault (products::GadgetKnob& knob, juce::ValueTree tree, const juce::Identifier& property, double absent)
{
    juce::ValueTree defaults ("DEFAULTS");
    defaults.setProperty (property, absent, nullptr);
    knob.attach (defaults, property);
    knob.attach (std::move (tree), property);
}
} // namespace

//==============================================================================
SdlGadgetHead::SdlGadgetHead (SdlGadget& owner, SdlState state)
    : products::GadgetHead (owner)
    , stateTree (state.getTree())
{
    addAndMakeVisible (closestKnob);
    addAndMakeVisible (fifthKnob);
    addAndMakeVisible (octaveKnob);

    // The defaults are the generator's own constants, so knob and line agree before the user turns
    // anything.
    attachWithDefault (closestKnob, stateTree, sdl::ids::jumpToClosestWeight, SdlLineGenerator::defaultClosestWeight);
    attachWithDefault (fifthKnob, stateTree, sdl::ids::jumpToFifthWeight, SdlLineGenerator::defaultFifthWeight);
    attachWithDefault (octaveKnob, stateTree, sdl::ids::jumpToOctaveWeight, SdlLineGenerator::defaultOctaveWeight);
}

void SdlGadgetHead::resized()
{
    closestKnob.setBounds (closestPlace.bounds);
    fifthKnob.setBounds (fifthPlace.bounds);
    octaveKnob.setBounds (octavePlace.bounds);
}

void SdlGadgetHead::paintContent (juce::Graphics& g)
{
    const auto shadow = juce::DropShadow (products::gadget::scaleRgb (panel.getAccentColour(), 5, 9), 10, { 5, 5 });
    g.setFont (gui::getFont (7).withHeight (12.0f));

    const std::pair<products::GadgetKnob*, const KnobPlace*> knobs[] = {
        { &closestKnob, &closestPlace },
        { &fifthKnob, &fifthPlace },
        { &octaveKnob, &octavePlace },
    };

    for (const auto& [knob, place] : knobs)
    {
        // The parent paints before its children, so the shadow falls under the knob.
        shadow.drawForPath (g, knob->makeCirclePath());
        g.setColour (labelColour);
        g.drawText (place->label, place->labelBox, juce::Justification::centred, true);
    }
}

//==============================================================================
SdlGadgetBody::SdlGadgetBody (products::IGadget& owner, IStrideline& productToUse)
    : products::GadgetBody (owner)
    , titleImage (getTitleImage())
    , product (productToUse)
{
    // The panel is not sized yet while it builds its body: the disc takes the head's
    // gradient over the width the panel will have (a gradient of no length cannot be drawn).
    auto gradient = owner.getHeadGradient();
    // Equal end points mean no length yet; the substitute runs 200 + 10 = 210 pixels to the right.
    if (gradient.point1 == gradient.point2)
        gradient.point2.x = gradient.point1.x + static_cast<float> (SdlGadget::bodyWidth + 10);
    mainButton.setGradient (gradient);

    // Uses the product by reference, so the product has to outlive the panel.
    mainButton.onClick = [this]
    { product.requestFetch(); };
    addAndMakeVisible (mainButton);
}

juce::Image SdlGadgetBody::getTitleImage()
{
    return juce::ImageCache::getFromMemory (TslBinaryData::SdlTitle_png, TslBinaryData::SdlTitle_pngSize);
}

void SdlGadgetBody::resized()
{
    mainButton.setBounds (40, 58, 200, 206);
}

void SdlGadgetBody::paintContent (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.drawImageAt (titleImage, 13, 19);
}

//==============================================================================
SdlGadget::SdlGadget (IStrideline& product, SdlState stateToUse)
    : head (*this, stateToUse)
    , body (*this, product)
    , state (stateToUse)
{
    // Head and body were given the panel while it was still under construction; the base gets them
    // only now that both exist.
    setHead (&head);
    resized();
    setBody (&body);
}

SdlGadget::~SdlGadget()
{
    // The members die before the base class does, so the base must let go of them first.
    setBody (nullptr);
    setHead (nullptr);
}

void SdlGadget::moved()
{
    products::Gadget::moved();
    // Read after the base has handled the move, so the position it leaves is the one kept.
    state.setPosition (getPosition());
}
