#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui
{

// A toggle tab: a press switches it between off (0) and on (1). It is drawn in its colour
// with square top corners and rounded bottom ones; while on, a light inner face shows and
// the content moves one pixel right and down, as if pressed in.
class Tab : public juce::Component
{
public:
    explicit Tab (juce::Colour tabColour);

    int getState() const noexcept { return state; }
    // Calls stateChanged only when the state differs.
    void setState (int newState);

    juce::Colour getTabColour() const noexcept { return colour; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;

protected:
    // Paints the label into content.
    virtual void paintContent (juce::Graphics& g, juce::Rectangle<float> content) = 0;
    virtual void stateChanged (int newState) = 0;

private:
    juce::Colour colour;
    int state = 0;
};

} // namespace gui
