#pragma once

#include "tools/powerbar/MenuItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A button of a bar's tab: a rounded tile in its inherited colour with an optional picture
// and its label wrapped over up to a few short lines. A click hands its action up the tree.
class MenuButton final : public MenuItem,
                         public juce::Component
{
public:
    MenuButton() = default;
    ~MenuButton() override = default;

    using juce::Component::setColour;
    using MenuItem::setColour;

    enum PointerState
    {
        normal = 0,
        underPointer = 1,
        pressed = 2
    };
    int getPointerState() const noexcept { return pointerState; }

    PowerAction& getAction() noexcept { return action; }
    const PowerAction& getAction() const noexcept { return action; }

    // Drops the current picture and loads the file (through the image cache) when it is an
    // existing file; a file that is no picture leaves the button without one.
    void setImage (const juce::File& file);
    const juce::Image& getImage() const noexcept { return image; }

    // The colour the tile is filled with now: lighter under the pointer, darker pressed.
    juce::Colour getShownColour() const;
    juce::Colour getOutlineColour() const;

    // The label's lines: words (a text in double quotes counts as one) joined while a line
    // stays within 10 characters; a longer word stands alone.
    static juce::StringArray wrapLabel (const juce::String& text);

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    static constexpr float textSideMargin = 5.0f;
    static constexpr float imageTop = 10.0f;
    static constexpr float textBottomMargin = 10.0f;
    static constexpr float cornerSize = 4.0f;
    static constexpr float imageWidth = 30.0f;
    static constexpr float textBoxHeight = 40.0f;
    static constexpr float lineStep = 15.0f;
    static constexpr int maxLineLength = 10;

private:
    void setPointerState (int newState);

    int pointerState = normal;
    PowerAction action;
    juce::Image image;

    JUCE_LEAK_DETECTOR (MenuButton)
};
