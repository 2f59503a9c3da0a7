#pragma once

#include "products/gadget/IGadget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace products
{

// The 20 x 20 close button at a tool panel's top right: a tab in the panel's shade colour
// (its accent colour while hovered) with a cross that moves down a pixel while pressed.
class GadgetCloseButton : public juce::Component
{
public:
    explicit GadgetCloseButton (IGadget& panel);

    // Called when the mouse is released after pressing the button, wherever it is released.
    std::function<void()> onClick;

    bool isPressed() const noexcept { return pressed; }
    bool isHovered() const noexcept { return hovered; }

    // The cross, 12 x 13, decoded once and then kept by JUCE's image cache.
    static juce::Image getCloseIcon();

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    bool pressed = false;
    bool hovered = false;
    juce::Image closeIcon;
    IGadget& panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GadgetCloseButton)
};

} // namespace products
