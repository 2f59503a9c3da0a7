#pragma once

#include "tools/pedalmap/PdmState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>

// One pedal's slider: dragged up it is flat, in the middle natural, down sharp.
class PdmPedalboardSlider final : public juce::Component
{
public:
    PdmPedalboardSlider();

    // Called with (letter, position) when a gesture moves the knob to another position.
    std::function<void (const juce::String&, PdmPedalPosition)> onChange;

    void setLetter (const juce::String& newLetter) { letter = newLetter; }
    const juce::String& getLetter() const noexcept { return letter; }

    // Shows a position without calling onChange.
    void setPosition (PdmPedalPosition newPosition) { position = newPosition; }
    PdmPedalPosition getPosition() const noexcept { return position; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    static constexpr int trackWidth = 12;
    static constexpr int knobMargin = 10;

private:
    void follow (const juce::MouseEvent& e);

    juce::String letter;
    PdmPedalPosition position = PdmPedalPosition::Natural;
    juce::Image knob;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PdmPedalboardSlider)
};

// The seven pedals as sliders over their letters, bound to the state's "pedaling": a slider
// writes the state, and any change of the state moves every slider.
class PdmPedalboard final : public juce::Component,
                            private juce::ValueTree::Listener
{
public:
    explicit PdmPedalboard (PdmState state);
    ~PdmPedalboard() override;

    PdmPedalboardSlider* getSlider (const juce::String& letter) const;
    // Left edge of a pedal inside the board: D 0, C 30, B 60, E 100, F 130, G 160, A 190.
    static int getPedalX (int pedalIndex);

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int pedalWidth = 20;
    static constexpr int gap = 10;
    static constexpr int letterRowHeight = 30;

private:
    void refresh();
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    PdmState state;
    juce::StringArray letters;
    std::map<juce::String, std::unique_ptr<PdmPedalboardSlider>> sliders;
    juce::Image sharp;
    juce::Image flat;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PdmPedalboard)
};

// A preview of the pedal diagram that "Insert Diagram" writes: one bar per pedal, across a
// base line for natural, above it for flat, below it for sharp.
class PdmPedalDiagram final : public juce::Component,
                              private juce::ValueTree::Listener
{
public:
    explicit PdmPedalDiagram (PdmState state);
    ~PdmPedalDiagram() override;

    void paint (juce::Graphics& g) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    PdmState state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PdmPedalDiagram)
};
