#pragma once

#include "gui/MessageBus.h"
#include "model/Poser.h"
#include "tracker/timePort/TimeCanvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tracker
{

// A small labelled box a lane shows at a position of the time axis (the node under the mouse,
// a note's velocity...). It reports the mouse entering, leaving and pressing it through
// onEvent; the owning lane decides what that means and repaints after changing it.
class Tag : public timePort::TimeObject,
            public gui::MessageSender
{
public:
    enum Event : int
    {
        entered = 0,
        exited = 1,
        pressed = 2
    };

    // The canvas bounds the tag: it is never drawn outside it.
    Tag (timePort::ITimePort& port, juce::Component& canvas);

    void setPoser (const Poser& newPosition) { position = newPosition; }
    void setY (float newY) { y = newY; }
    void setLabel (const juce::String& newLabel) { label = newLabel; }
    void setSelected (bool shouldBeSelected) { selected = shouldBeSelected; }
    void setShown (bool shouldBeShown) { shown = shouldBeShown; }

    // Puts the tag at the height of value (0..127) in a lane of laneHeight with margin above
    // and below, labelled with the value.
    void setValue (const Poser& newPosition, float laneHeight, float margin, int value);

    const Poser& getPoser() const noexcept { return position; }
    float getPointY() const noexcept { return y; }
    const juce::String& getLabel() const noexcept { return label; }
    bool isSelected() const noexcept { return selected; }
    bool isShown() const noexcept { return shown; }
    bool isHovered() const noexcept { return hovered; }

    void mouseDown (const gui::MouseEvent& event) override;
    void mouseEnter (const gui::MouseEvent& event) override;
    void mouseExit (const gui::MouseEvent& event) override;

    float getWidth() const override { return (float) width; }
    float getHeight() const override { return (float) height; }
    // Above the point it marks (below it when there is no room), kept inside the canvas.
    // A hidden tag has empty bounds, so that the pointer never hits it.
    juce::Rectangle<float> getBounds() const override;
    void paint (juce::Graphics& g) override;

    // The bounds the tag has while shown.
    juce::Rectangle<float> getShownBounds() const;

    // Fill colour while hovered or selected, else the text colour (ARGB).
    juce::uint32 colour = 0;
    std::function<void (Event)> onEvent = [] (Event) {};

private:
    juce::Component& canvas;
    bool hovered = false;
    int width = 24;
    int height = 16;
    Poser position;
    bool selected = false;
    float y = 0.0f;
    juce::String label;
    bool shown = false;
};

} // namespace tracker
