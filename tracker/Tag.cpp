#include "tracker/Tag.h"

#include "gui/Fonts.h"
#include "model/Rounding.h"
#include "tracker/timePort/ITimePort.h"

namespace tracker
{

Tag::Tag (timePort::ITimePort& timePort, juce::Component& canvasToUse)
    : TimeObject (&timePort)
    , canvas (canvasToUse)
{
}

void Tag::setValue (const Poser& newPosition, float laneHeight, float margin, int value)
{
    position = newPosition;
    y = (laneHeight - 2.0f * margin) * ((float) (127 - value) / 127.0f);
    label = juce::String (value);
}

void Tag::mouseDown (const gui::MouseEvent& event)
{
    if ((event.buttons & 3) == 1)
        onEvent (pressed);
}

void Tag::mouseEnter (const gui::MouseEvent&)
{
    if (! hovered)
    {
        hovered = true;
        repaint();
    }

    onEvent (entered);
}

void Tag::mouseExit (const gui::MouseEvent&)
{
    if (hovered)
    {
        hovered = false;
        repaint();
    }

    onEvent (exited);
}

juce::Rectangle<float> Tag::getShownBounds() const
{
    const auto canvasWidth = canvas.getWidth();
    const auto canvasHeight = canvas.getHeight();

    const auto cx = port != nullptr ? port->poserToX (position) : 0.0f;
    auto left = utils::roundHalfToEvenToInt ((double) cx - (double) (width / 2));
    left = juce::jlimit (0, juce::jmax (0, canvasWidth - width), left);

    const auto above = y - (float) height;
    auto top = above >= 0.0f ? utils::roundHalfToEvenToInt (above) : (int) (y + (float) height);
    top = juce::jlimit (0, juce::jmax (0, canvasHeight - height), top);

    return juce::Rectangle<int> (left, top, juce::jmin (canvasWidth, width), juce::jmin (canvasHeight, height)).toFloat();
}

juce::Rectangle<float> Tag::getBounds() const
{
    const auto bounds = getShownBounds();
    return shown ? bounds : bounds.withSize (0.0f, 0.0f);
}

void Tag::paint (juce::Graphics& g)
{
    if (! shown)
        return;

    const auto highlighted = hovered || selected;
    const auto fill = highlighted ? juce::Colour (colour) : juce::Colour (0x9fffffff);
    const auto text = highlighted ? juce::Colour (0xffffffff) : juce::Colour (colour);
    const auto bounds = getShownBounds();

    g.setColour (fill);
    g.fillRoundedRectangle (bounds, 3.0f);

    g.setColour (text);
    g.setFont (gui::getFont (13));
    g.drawText (label, bounds, juce::Justification::centred, true);
}

} // namespace tracker
