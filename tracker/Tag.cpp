/*
 * Places, paints and reports pointer events for a small value box on a lane. The tag stores a time
 * position and a lane y rather than pixel bounds; getBounds derives the box from them and from the
 * canvas size whenever it is asked, so painting follows zooming and resizing. Pointer handlers
 * update the hover state and pass the event on through notify.
 */
#include "tracker/Tag.h"

#include "gui/Fonts.h"
#include "model/Rounding.h"
#include "tracker/timePort/ITimePort.h"

namespace tracker
{

Tag::Tag (timePort::ITimePort& portToUse, juce::Component& canvasToUse)
    : timePort::TimeObject (&portToUse)
    , canvas (canvasToUse)
{
}

// Sets position, y and label together but neither shows nor repaints the tag. With a lane 147 high
// and a margin of 10, value 127 gives y 0, value 100 gives 27 and value 0 gives 127.
void Tag::setValue (const model::Poser& newPosition, float laneHeight, float margin, int value)
{
    position = newPosition;
    y = (laneHeight - 2.0f * margin) * ((float) (127 - value) / 127.0f);
    label = juce::String (value);
}

void Tag::notify (Event event)
{
    if (onEvent)
        onEvent (event);
}

void Tag::mouseDown (const gui::MouseEvent& event)
{
    // Right wins when both buttons are down; the middle button adds 8.
    if ((event.buttons & 3) == 1)
        notify (leftButtonPressed);
}

void Tag::mouseEnter (const gui::MouseEvent&)
{
    // The check only saves needless repaints; the event below is sent on every call.
    if (! hovered)
    {
        hovered = true;
        repaint();
    }

    notify (mouseEntered);
}

void Tag::mouseExit (const gui::MouseEvent&)
{
    if (hovered)
    {
        hovered = false;
        repaint();
    }

    notify (mouseExited);
}

juce::Rectangle<float> Tag::getBounds() const
{
    const auto canvasWidth = canvas.getWidth();
    const auto canvasHeight = canvas.getHeight();

    const auto centreX = port->poserToX (position);
    // The inner jmax keeps the upper limit from falling below 0 on a canvas narrower than the tag,
    // as jlimit needs ordered limits.
    const auto left = juce::jlimit (0, juce::jmax (0, canvasWidth - width), utils::roundHalfToEvenToInt (centreX - (float) (width / 2)));

    // Above the point when there is room, else below it.
    const auto above = y - (float) height;
    // With the height of 16, a point at y 40 puts the top at 24. A point at y 10 would give -6, so
    // the top goes to 26 instead, leaving 16 px between point and box.
    const auto unclampedTop = above >= 0.0f ? utils::roundHalfToEvenToInt (above) : (int) (y + (float) height);
    const auto top = juce::jlimit (0, juce::jmax (0, canvasHeight - height), unclampedTop);

    // On a canvas smaller than the tag the box shrinks to the canvas size.
    return juce::Rectangle<int> (left, top, juce::jmin (canvasWidth, width), juce::jmin (canvasHeight, height)).toFloat();
}

bool Tag::hitTest (juce::Point<float> point) const
{
    return shown && timePort::TimeObject::hitTest (point);
}

void Tag::paint (juce::Graphics& g)
{
    if (! shown)
        return;

    const auto emphasised = hovered || selected;
    const auto fill = emphasised ? juce::Colour (colour) : juce::Colour (0x9fffffff);
    const auto text = emphasised ? juce::Colour (0xffffffff) : juce::Colour (colour);
    const auto bounds = getBounds();

    g.setColour (fill);
    g.fillRoundedRectangle (bounds, 3.0f);
    g.setColour (text);
    gui::setFont (g, 13);
    g.drawText (label, bounds, juce::Justification::centred, true);
}

} // namespace tracker
