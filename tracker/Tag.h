#pragma once

#include "gui/MessageBus.h"
#include "model/Poser.h"
#include "tracker/timePort/TimeCanvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tracker
{

// The small labelled box a lane shows at a position of the time axis (the value of the
// hovered node, a note's velocity). It stays inside its canvas and reports the pointer
// entering, leaving and pressing it through onEvent; the lane decides what that means.
class Tag : public timePort::TimeObject,
            public gui::MessageSender
{
public:
    enum Event : int
    {
        mouseEntered = 0,
        mouseExited = 1,
        leftButtonPressed = 2
    };

    // The port maps the position to pixels; the canvas the tag is drawn on bounds it.
    Tag (timePort::ITimePort& port, juce::Component& canvas);

    void setPoser (const model::Poser& newPosition) { position = newPosition; }
    model::Poser getPoser() const { return position; }

    // The lane y of the point the tag marks; the tag sits above it when there is room.
    void setY (float newY) { y = newY; }
    float getPointY() const noexcept { return y; }

    void setLabel (const juce::String& newLabel) { label = newLabel; }
    juce::String getLabel() const { return label; }

    void setSelected (bool shouldBeSelected) { selected = shouldBeSelected; }
    bool isSelected() const noexcept { return selected; }

    // A hidden tag paints nothing and is passed over by its canvas's hit test.
    void setShown (bool shouldBeShown) { shown = shouldBeShown; }
    bool isShown() const noexcept { return shown; }

    bool isHovered() const noexcept { return hovered; }

    // The fill colour while hovered or selected, else the text colour.
    void setColour (juce::uint32 argb) { colour = argb; }
    juce::uint32 getColour() const noexcept { return colour; }

    // Places the tag at a MIDI value (0..127) of a lane: 127 at the top, 0 at
    // laneHeight - 2 * margin; the label is the value.
    void setValue (const model::Poser& newPosition, float laneHeight, float margin, int value);

    void mouseDown (const gui::MouseEvent& event) override;
    void mouseEnter (const gui::MouseEvent& event) override;
    void mouseExit (const gui::MouseEvent& event) override;

    float getWidth() const override { return (float) width; }
    float getHeight() const override { return (float) height; }
    juce::Rectangle<float> getBounds() const override;
    bool hitTest (juce::Point<float> point) const override;
    void paint (juce::Graphics& g) override;

    std::function<void (Event)> onEvent = [] (Event) {};

private:
    void notify (Event event);

    juce::uint32 colour = 0;
    juce::Component& canvas;
    bool hovered = false;
    int width = 24;
    int height = 16;
    model::Poser position;
    bool selected = false;
    float y = 0.0f;
    juce::String label;
    bool shown = false;
};

} // namespace tracker
