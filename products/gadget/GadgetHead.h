#pragma once

#include "products/gadget/IGadget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace products
{

// The head strip above a tool panel's body, rounded at the top, in the panel's head
// gradient or a colour of its own. Tool heads override paintContent and resized.
class GadgetHead : public juce::Component
{
public:
    explicit GadgetHead (IGadget& panel);

    // A solid fill instead of the panel's gradient; nullopt goes back to the gradient.
    void setFillColour (std::optional<juce::Colour> colour);
    std::optional<juce::Colour> getFillColour() const { return fillColour; }

    void paint (juce::Graphics& g) override;
    void resized() override {}

protected:
    virtual void paintContent (juce::Graphics&) {}

    IGadget& panel;

private:
    std::optional<juce::Colour> fillColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GadgetHead)
};

} // namespace products
