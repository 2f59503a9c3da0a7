#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace products
{

// A round indicator lamp: off, on (in its own colour), yellow or red, and able to blink
// between its colour and a dim form of it every 500 ms.
class GadgetLed : public juce::Component,
                  public juce::Timer
{
public:
    enum State
    {
        off = 0,
        lit = 1,
        yellow = 2,
        red = 3
    };

    GadgetLed() = default;
    ~GadgetLed() override;

    // Stores the state; the owner repaints.
    void setState (int newState) noexcept { state = newState; }
    int getState() const noexcept { return state; }

    void setOnColour (juce::Colour colour) noexcept { onColour = colour; }
    juce::Colour getOnColour() const noexcept { return onColour; }

    void setBlinking (bool shouldBlink);
    bool isBlinking() const noexcept { return blinking; }
    // True while the lamp shows its full colour in the blink.
    bool getBlinkPhase() const noexcept { return blinkPhase; }

    // The colour painted now: the state's colour, dimmed in the dark half of a blink.
    juce::Colour getCurrentColour() const;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    static constexpr int blinkIntervalMs = 500;

private:
    juce::Colour onColour { 0xff00dd37 };
    int state = off;
    bool blinking = false;
    bool blinkPhase = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GadgetLed)
};

} // namespace products
