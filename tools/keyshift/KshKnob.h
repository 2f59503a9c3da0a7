#pragma once

#include "tools/keyshift/IKeyshift.h"
#include "tools/keyshift/KshState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

// The knob as the plate that paints its labels sees it.
class IKshKnob
{
public:
    virtual ~IKshKnob() = default;

    virtual int getPositionCount() const = 0;
    virtual juce::String getLabel (int position) const = 0;
    // The position of the source key's name, in key mode only.
    virtual bool isSourceKeyPosition (int position) const = 0;
};

// The face under the knob's pointer: a label at each position, the source key's label on
// a yellow-orange disc.
class KshKnobPlate final : public juce::Component,
                           private juce::ValueTree::Listener
{
public:
    KshKnobPlate (IKshKnob& knob, juce::ValueTree state);
    ~KshKnobPlate() override;

    static constexpr juce::uint32 sourceKeyColour = 0xfffbb03b;

    // The middle of a position's label: on a circle of radius (width - 25) / 2, position 0
    // at the top, the others clockwise.
    juce::Point<float> getLabelCentre (int position) const;

    void paint (juce::Graphics& g) override;

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override;

    IKshKnob& knob;
    juce::ValueTree state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KshKnobPlate)
};

// Keyshift's circular selector. In key mode its fifteen positions are the keys of the
// circle of fifths, in interval mode no interval and the degrees 1 to 7 up, then 7 down
// to 1. Dragging the pointer writes the choice into the state; the pointer follows the
// state whoever changes it.
class KshKnob final : public IKshKnob,
                      public juce::Component,
                      private juce::ValueTree::Listener
{
public:
    static constexpr int positionCount = 15;
    // Drags this close to the middle say nothing about a direction.
    static constexpr int deadRadius = 10;

    static constexpr juce::uint32 keyModeRingColour = 0xff666666;
    static constexpr juce::uint32 intervalModeRingColour = 0xff00aeef;

    KshKnob (IKeyshift& product, juce::ValueTree state);
    ~KshKnob() override;

    // IKshKnob
    int getPositionCount() const override { return positionCount; }
    juce::String getLabel (int position) const override;
    bool isSourceKeyPosition (int position) const override;

    int getPosition() const noexcept { return position; }
    // KshState::keyMode or KshState::intervalMode, as last read from the state.
    int getMode() const noexcept { return mode; }

    KshKnobPlate& getPlate() noexcept { return plate; }
    juce::Drawable* getPointer() const noexcept { return pointer.get(); }

    // "C", "G" ... "C#", then "Cb" ... "F".
    static juce::String getKeyName (int position);
    // 0 for position 0, 1 to 7 for positions 1 to 7, -7 to -1 for positions 8 to 14.
    static int getDegree (int position);
    // The position a point points at, given relative to the knob's middle; none within
    // deadRadius of it.
    static std::optional<int> getPositionAt (juce::Point<int> offsetFromMiddle);

    void mouseDown (const juce::MouseEvent&) override { }
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override { }
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override;
    void readPosition();
    void selectPosition (int newPosition);
    void turnPointer();

    IKeyshift& product;
    KshState state;
    KshKnobPlate plate;
    std::unique_ptr<juce::Drawable> pointer;
    int position = 0;
    int mode = KshState::keyMode;
    // The position the last drag event reached; kept for the knob's life.
    std::optional<int> lastDraggedPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KshKnob)
};
