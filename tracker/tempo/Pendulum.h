#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

// One of the pendulum's two weights: a plate with the tempo it stands for as its label. The
// pendulum moves it; it only passes its presses and drags on.
class PendulumWeight : public juce::Component
{
public:
    using MouseCallback = std::function<void (const juce::MouseEvent&)>;

    // isLow: the lower weight, whose plate is narrower along its top edge.
    PendulumWeight (bool isLow, const int& shownValue);

    MouseCallback onDrag;
    MouseCallback onPress;

    bool isLowWeight() const noexcept { return low != 0; }
    // The colour of the label now: light orange on the high weight above the label limit.
    juce::Colour getLabelColour() const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;

    static constexpr int labelLimit = 200;
    static constexpr juce::uint32 labelColour = 0xffffffff;
    static constexpr juce::uint32 extendedLabelColour = 0xfff7d194;

private:
    int low;
    const int& value;
};

// The tempo range of the tempo lane, set with two weights on a rod marked every 20 bpm from
// 0 (bottom) to 200 (top). The weights snap to those steps and stay a step apart; the high
// weight goes past 200 only when it already stood there or above when it was pressed.
// Everything it shows is the TEMPO "bpmViewRange".
class Pendulum : public juce::Component,
                 private juce::ValueTree::Listener
{
public:
    explicit Pendulum (juce::ValueTree tempoState);
    ~Pendulum() override;

    PendulumWeight& getLowWeight() noexcept { return lowWeight; }
    PendulumWeight& getHighWeight() noexcept { return highWeight; }
    int getLow() const noexcept { return low; }
    int getHigh() const noexcept { return high; }
    bool isExtended() const noexcept { return extended; }

    // The height of the scale from the 200 mark to the 0 line; 0 on a pendulum too short
    // for one.
    int getScaleHeight() const noexcept;
    // The tempo at a height of the pendulum, when it has a scale.
    std::optional<float> bpmAtY (float y) const;

    void placeLowWeight();
    void placeHighWeight();

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int rodWidth = 10;
    static constexpr int weightHeight = 22;
    static constexpr int scaleMaximum = 200;
    static constexpr int topMargin = 15;
    static constexpr int bottomMargin = 10;
    static constexpr int step = 20;
    static constexpr juce::uint32 rodColour = 0xff995939;
    static constexpr juce::uint32 lineColour = 0xff4c2b0f;

private:
    void readRange();
    void dragLow (const juce::MouseEvent& event);
    void dragHigh (const juce::MouseEvent& event);
    float scaleFactor() const noexcept;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    int low = -1;
    int high = -1;
    PendulumWeight lowWeight { true, low };
    PendulumWeight highWeight { false, high };
    bool extended = true;
    juce::ValueTree tempo;
};
