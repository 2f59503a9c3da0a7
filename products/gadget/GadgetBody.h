#pragma once

#include "products/gadget/IGadget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace products
{

// The body of a tool panel: a small tab on top, then a rounded plate in the panel's head
// gradient (or a background picture). Tool bodies override paintContent and resized.
class GadgetBody : public juce::Component
{
public:
    explicit GadgetBody (IGadget& panel);

    // Painted last, after paintContent; the panel sets it to its own paintBody.
    std::function<void (juce::Graphics&)> painter;

    // A picture drawn centred in the plate at its own size instead of the outline; not
    // owned, null for none.
    void setBackgroundImage (const juce::Image* image);

    // The plate below the tab: (0, 6, width, height - 6).
    juce::Rectangle<float> getContentBounds() const;
    // The plate less a 10-pixel margin: (10, 16, width - 20, height - 26).
    juce::Rectangle<float> getInnerBounds() const;

    void paint (juce::Graphics& g) override;
    void resized() override {}

protected:
    virtual void paintContent (juce::Graphics&) {}

    IGadget& panel;

private:
    const juce::Image* backgroundImage = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GadgetBody)
};

} // namespace products
