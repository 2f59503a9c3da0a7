#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The tempo lane's three-position lever (top, middle, bottom) on a spring. Its position is
// the "togglePosition" of the editor's TEMPO state: a press on the lever writes the state,
// and the knob shows whatever the state holds.
class ToggleSizeKnob : public juce::Component,
                       private juce::ValueTree::Listener
{
public:
    class Lever : public juce::Component
    {
    public:
        explicit Lever (int& knobPosition);
        ~Lever() override;

        std::function<void()> onChange;

        // Shows the picture of the current position (1 top, 2 middle, 3 bottom); other
        // values change no picture.
        void showPosition();

        // The picture shown now: 1, 2 or 3, or 0 when none is.
        int getShownPicture() const;

        void resized() override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;

    private:
        void takePositionAt (int y);

        std::unique_ptr<juce::Drawable> topDrawable;
        std::unique_ptr<juce::Drawable> middleDrawable;
        std::unique_ptr<juce::Drawable> bottomDrawable;
        int& position;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lever)
    };

    // The TEMPO state is taken from the editor's UI-state tree ("UISTATE") and kept for
    // the knob's whole life.
    explicit ToggleSizeKnob (juce::ValueTree uiState);
    ~ToggleSizeKnob() override;

    const int baseHeight = 5;
    const int baseWidth = 40;
    const int springWidth = 34;
    const int springTop = 40;
    const int leverWidth = 45;
    const int leverHeight = 75;
    const juce::Colour springColour { 0x99432918 };

    void applyPosition (int newPosition);
    int getPosition() const noexcept { return position; }

    const juce::ValueTree& getTempoState() const noexcept { return tempoState; }
    Lever& getLever() noexcept { return lever; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void paintSpring (juce::Graphics& g);
    void paintBase (juce::Graphics& g);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    int position = 2;
    juce::ValueTree tempoState;
    Lever lever { position };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleSizeKnob)
};
