#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace products
{

// The large round button of a tool panel: a bezel picture, a disc in a gradient and an icon
// picture that rises under the mouse and sinks while pressed. Only the disc of radius 60
// around (60, 60) takes the mouse.
class GadgetMainButton : public juce::Component
{
public:
    GadgetMainButton();

    // Called on mouse down.
    std::function<void()> onClick;

    // Replaces the disc's gradient (from 0xff333333 at the left edge to 0xff111111 at the
    // right edge at first).
    void setGradient (juce::ColourGradient gradient);

    enum VisualState
    {
        normal = 0,
        hovered = 1,
        pressed = 2
    };

    int getVisualState() const noexcept { return visualState; }
    bool isHovered() const noexcept { return hoveredFlag; }

    // The two pictures, each decoded once and then kept by JUCE's image cache.
    static juce::Image getBackgroundImage();
    static juce::Image getIconImage();

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    juce::Image background;
    juce::Image icon;
    // Empty until setGradient: the default one spans the button's width as it stands.
    std::optional<juce::ColourGradient> discGradient;
    int visualState = normal;
    bool hoveredFlag = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GadgetMainButton)
};

} // namespace products
