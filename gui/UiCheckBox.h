#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui
{

// A box with three states for dark panels. A click only asks for a state through onClick;
// the owner stores it with setState and repaints.
class CheckBox : public juce::Component
{
public:
    static constexpr int ticked = 0;
    static constexpr int empty = 1;
    static constexpr int partlyTicked = 2;

    // Called with the state asked for: empty for a ticked box, ticked otherwise.
    std::function<void (int requestedState)> onClick;

    void setState (int newState) noexcept { state = newState; }
    int getState() const noexcept { return state; }

    void setColour (juce::Colour newColour) noexcept { colour = newColour; }
    juce::Colour getColour() const noexcept { return colour; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    int state = empty;
    juce::Colour colour { 0xff111111 };
};

} // namespace ui
