#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace products
{

// The rounded button of the tool panels. Unbound it is a push button that acts on press and
// is lit only while held; bound to a value tree it is a toggle that shows the tree's state.
// It is disabled through juce::Component::setEnabled.
class GadgetButton : public juce::Component,
                     private juce::ValueTree::Listener
{
public:
    using Writer = std::function<void (juce::ValueTree&, const juce::Identifier&, bool)>;
    using Reader = std::function<bool (const juce::ValueTree&, const juce::Identifier&)>;

    GadgetButton();
    ~GadgetButton() override;

    // When set, a press calls this and nothing else: the button's look does not change.
    std::function<void()> onPress;
    // The press of a button not bound to a tree.
    std::function<void()> onClick;
    // Paints over the button at the end of its paint.
    std::function<void (juce::Graphics&)> painter;

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    // Which corners are rounded.
    void setCorners (bool topLeft, bool topRight, bool bottomRight, bool bottomLeft);
    void setCornerSize (float size);
    float getCornerSize() const noexcept { return cornerSize; }

    void setFillColour (juce::Colour colour);
    juce::Colour getFillColour() const noexcept { return colour; }
    void setOnColour (juce::Colour colour);
    juce::Colour getOnColour() const noexcept { return onColour; }

    void setOn (bool shouldBeOn);
    bool isOn() const noexcept { return on; }

    // Binds the button to a bool kept in the tree. The writer stores a new state and the
    // reader reads it; without them the property itself is the state, read as a bool.
    void attach (juce::ValueTree tree, const juce::Identifier& property, Writer writer = {}, Reader reader = {});
    bool isBound() const noexcept { return bound; }
    // Shows the bound tree's state.
    void refresh();

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void enablementChanged() override { repaint(); }

private:
    void valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& changed) override;
    void fillShape (juce::Graphics& g, juce::Rectangle<float> area) const;

    juce::Colour colour { 0xff666666 };
    juce::Colour onColour { 0xfff9d023 };
    float cornerSize = 4.0f;
    bool roundTopLeft = true, roundTopRight = true, roundBottomRight = true, roundBottomLeft = true;
    bool on = false;
    juce::String text { "Button" };
    bool bound = false;
    juce::ValueTree tree;
    juce::Identifier property;
    Writer writer;
    Reader reader;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GadgetButton)
};

} // namespace products
