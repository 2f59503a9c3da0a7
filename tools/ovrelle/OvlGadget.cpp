/*
 * Builds a panel with a visible head and one centred button. A click is passed on to onApply, and
 * does nothing while that is empty.
 */
#include "tools/ovrelle/OvlGadget.h"

namespace ovrelle
{

OvlGadget::OvlGadget (juce::ValueTree productState)
    : products::Gadget2 (products::GadgetState (productState))
    , stateTree (productState)
{
    setShowHead (true);
    setColours (juce::Colour (0xfff5d362), juce::Colour (0xffff8d46));
    setLabelColour (juce::Colour (0xff111111));

    applyButton.setText ("Apply");
    applyButton.onClick = [this]
    {
        if (onApply)
            onApply();
    };
    addAndMakeVisible (applyButton);
    resized();
}

OvlGadget::~OvlGadget() = default;

void OvlGadget::paintHead (juce::Graphics& g)
{
    g.setColour (getLabelColour());
    paintTitle (g, "Ovrelle");
}

void OvlGadget::layoutBody()
{
    // The button is placed by its corner: a centre of (200, 100) puts it at (160, 80).
    const auto centre = getContentArea().getCentre();
    applyButton.setBounds (static_cast<int> (centre.x - applyWidth / 2.0f), static_cast<int> (centre.y - applyHeight / 2.0f),
                           applyWidth, applyHeight);
}

} // namespace ovrelle
