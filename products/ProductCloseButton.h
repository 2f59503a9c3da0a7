#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace products
{

// The red close button of the button bars' menus: a tab rounded at the top with the same
// cross as a tool panel's close button, moving down a pixel while pressed.
class ProductCloseButton : public juce::Component
{
public:
    ProductCloseButton();

    // Called when the mouse is released after pressing the button, wherever it is released.
    std::function<void()> onClick;

    bool isPressed() const noexcept { return pressed; }
    bool isHovered() const noexcept { return hovered; }

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    static constexpr juce::uint32 outlineColour = 0xff000000;
    static constexpr juce::uint32 normalColour = 0xffff1a30;
    static constexpr juce::uint32 hoverColour = 0xffff5b6b;

private:
    bool pressed = false;
    bool hovered = false;
    juce::Image closeIcon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProductCloseButton)
};

} // namespace products
