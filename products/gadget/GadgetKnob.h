#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace products
{

// A small rotary control bound to a number property of a value tree. It turns over 270
// degrees, from 0 at lower left through the top to 1 at lower right. Dragging writes the
// tree; the knob follows the tree.
class GadgetKnob : public juce::Component,
                   private juce::ValueTree::Listener
{
public:
    GadgetKnob();
    ~GadgetKnob() override;

    // Binds the knob to the property of the tree and shows its value.
    void attach (juce::ValueTree tree, const juce::Identifier& property);
    // Takes the bound property's value when the tree has the property; otherwise keeps the
    // value shown.
    void refresh();

    float getValue() const noexcept { return value; }
    float getMinimum() const noexcept { return minimum; }
    float getMaximum() const noexcept { return maximum; }

    // Radians, 0 pointing up, growing clockwise.
    float valueToAngle (float v) const;
    float angleToValue (float angle) const;

    // The indicator dot at that distance from the centre, for the value shown.
    void paintIndicator (juce::Graphics& g, float radius) const;
    // The circle inscribed in the knob, in its parent's coordinates.
    juce::Path makeCirclePath() const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent& e) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& changed) override;

    float value = 1.0f;
    float minimum = 0.0f;
    float maximum = 1.0f;
    juce::ValueTree boundTree;
    juce::Identifier boundProperty;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GadgetKnob)
};

} // namespace products
