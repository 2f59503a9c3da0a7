#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui
{

// A mouse event as light objects drawn on a canvas receive it: the position relative to the
// receiving object, the buttons, and the screen positions of the pointer and of the press.
struct MouseEvent
{
    float x = 0.0f;
    float y = 0.0f;
    // 1 left, 2 right (right wins when both are down), plus 8 while the middle button is down.
    int buttons = 0;
    float screenX = 0.0f;
    float screenY = 0.0f;
    float downScreenX = 0.0f;
    float downScreenY = 0.0f;

    static MouseEvent from (const juce::MouseEvent& event, float originX, float originY);
};

int toButtons (const juce::ModifierKeys& modifiers) noexcept;

class MouseListener
{
public:
    virtual ~MouseListener() = default;

    virtual void mouseMove (const MouseEvent&) {}
    // Kept for listeners that take it; the canvas never calls it.
    virtual void mouseReserved (const MouseEvent&) {}
    virtual void mouseDown (const MouseEvent&) {}
    virtual void mouseDrag (const MouseEvent&) {}
    virtual void mouseUp (const MouseEvent&) {}
    virtual void mouseEnter (const MouseEvent&) {}
    virtual void mouseExit (const MouseEvent&) {}
};

} // namespace gui
