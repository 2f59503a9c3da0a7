#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui
{

// A toggle tab: a press switches it between off (0) and on (1).
class Tab : public juce::Component
{
public:
    explicit Tab (juce::Colour tabColour);

    int getState() const noexcept { return state; }
    // Calls stateChanged only when the state differs.
    void setState (int newState);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;

protected:
    virtual void paintContent (juce::Graphics& g, juce::Rectangle<float> content) = 0;
    virtual void stateChanged (int newState) = 0;

private:
    juce::Colour colour;
    int state = 0;
};

} // namespace gui
