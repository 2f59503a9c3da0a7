/*
 * Turns JUCE mouse events into the plain struct that canvas objects receive, with the button
 * states packed into one int by toButtons.
 */
#include "gui/MouseListener.h"

namespace gui
{

int toButtons (const juce::ModifierKeys& modifiers) noexcept
{
    int buttons = 0;

    if (modifiers.isRightButtonDown())
        buttons = 2;
    else if (modifiers.isLeftButtonDown())
        buttons = 1;

    // Added to whichever value was chosen above: right and middle together give 2 + 8 = 10.
    if (modifiers.isMiddleButtonDown())
        buttons += 8;

    return buttons;
}

MouseEvent MouseEvent::from (const juce::MouseEvent& event, float originX, float originY)
{
    MouseEvent result;
    // The origin must be in the coordinates of the event's component: 120 less an origin of 100
    // gives 20.
    result.x = event.position.x - originX;
    result.y = event.position.y - originY;
    result.buttons = toButtons (event.mods);

    const auto screen = event.getScreenPosition();
    result.screenX = (float) screen.x;
    result.screenY = (float) screen.y;

    const auto downScreen = event.getMouseDownScreenPosition();
    result.downScreenX = (float) downScreen.x;
    result.downScreenY = (float) downScreen.y;
    return result;
}

} // namespace gui
