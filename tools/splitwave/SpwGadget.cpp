#include "tools/splitwave/SpwGadget.h"

SpwGadget::SpwGadget (SpwState optionsToShow, SpwScoreState scoreStateToShow)
    : Gadget2 (optionsToShow.asGadgetState())
    , options (std::move (optionsToShow))
    , scoreState (std::move (scoreStateToShow))
{
    setBodyWidth (bodyWidth);
    setShowHead (true);
    setHeadColour (juce::Colour (0xff29a9e1));
    setColours (juce::Colour (0xfffde15a), juce::Colour (0xfff69220));
    setLabelColour (juce::Colour (0xff333333));
}

SpwGadget::~SpwGadget() = default;
