#include "tools/keyshift/KshGadget.h"

KshGadgetBody::KshGadgetBody (IGadget& owner, IKeyshift& product, juce::ValueTree stateTree)
    : GadgetBody (owner)
    , state (stateTree)
    , knob (product, stateTree)
{
    addAndMakeVisible (knob);
}

KshGadgetBody::~KshGadgetBody() = default;

void KshGadgetBody::resized()
{
    knob.setBounds (10, 56, 160, 160);
}

KshGadget::KshGadget (IKeyshift& product, juce::ValueTree stateTree)
    : state (stateTree)
    , body (*this, product, stateTree)
{
    setBody (&body);
    setSize (getTotalWidth(), getTotalHeight());
}

KshGadget::~KshGadget()
{
    setBody (nullptr);
}

void KshGadget::moved()
{
    Gadget::moved();

    auto place = state.asGadgetState();
    place.setX (getX());
    place.setY (getY());
}
