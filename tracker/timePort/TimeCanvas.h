#pragma once

#include "gui/MouseListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tracker::timePort
{

class ITimePort;

// A light object on the time axis (ruler marks, lane tags, roll notes...): drawn and hit by
// its canvas rather than being a component. Parents hold plain pointers to their children;
// an object still listed by its parent when it is destroyed takes itself off the list.
class TimeObject : public gui::MouseListener
{
public:
    explicit TimeObject (ITimePort* port);
    ~TimeObject() override;

    virtual float getX() const;
    virtual float getWidth() const;
    virtual float getY() const { return 0.0f; }
    virtual float getHeight() const { return 0.0f; }
    virtual juce::Rectangle<float> getBounds() const;
    virtual void paint (juce::Graphics&) {}
    // Whether the canvas finds this object at the point (canvas coordinates): inside its
    // bounds, left and top edges included.
    virtual bool hitTest (juce::Point<float> position) const;

    void addChild (TimeObject* child);
    // Removes every occurrence, keeping the order of the others.
    void removeChild (TimeObject* child);
    // Lets go of every child at once (removing many one by one costs a scan each).
    void removeAllChildren();
    const std::vector<TimeObject*>& getChildren() const noexcept { return children; }
    TimeObject* getParent() const noexcept { return parent; }

    // Own ticks plus those of every ancestor.
    int getAbsoluteTicks() const;
    // Asks the port to repaint this object's bounds.
    void repaint();

    // While the object is under the pointer, the canvas's own handler of the event is skipped.
    bool blocksCanvas = false;
    ITimePort* port = nullptr;
    // Start, relative to the parent's absolute start, and length, in ticks.
    int ticks = 0;
    int length = 0;

private:
    TimeObject* parent = nullptr;
    std::vector<TimeObject*> children;

    JUCE_DECLARE_WEAK_REFERENCEABLE (TimeObject)
};

// A component hosting time objects. Mouse events go to the object under the pointer (a press,
// its drags and its release stay with the object entered last) and, unless that object blocks
// the canvas, to the canvas-level handlers that subclasses override.
class TimeCanvas1 : public virtual juce::Component
{
public:
    explicit TimeCanvas1 (ITimePort& port);
    ~TimeCanvas1() override;

    // Descendants are tested before their ancestors; among siblings the first added wins.
    TimeObject* hitTestObject (juce::Point<float> position);

    TimeObject& getRoot() noexcept { return root; }
    TimeObject* getHovered() const { return hovered.get(); }
    ITimePort& getPort() const noexcept { return canvasPort; }

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

protected:
    virtual void onMouseDown (const juce::MouseEvent&) {}
    virtual void onMouseUp (const juce::MouseEvent&) {}
    virtual void onMouseMove (const juce::MouseEvent&) {}
    virtual void onMouseDrag (const juce::MouseEvent&) {}
    virtual void onMouseEnter (const juce::MouseEvent&) {}
    virtual void onMouseExit (const juce::MouseEvent&) {}

private:
    enum class EventKind
    {
        down,
        up,
        move,
        drag,
        enter,
        exit
    };

    void route (const juce::MouseEvent& event, EventKind kind);
    TimeObject* hitTestObject (TimeObject& object, juce::Point<float> position);

    ITimePort& canvasPort;
    TimeObject root;
    juce::WeakReference<TimeObject> hovered;
    bool consumed = false;
};

} // namespace tracker::timePort
