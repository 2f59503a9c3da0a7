/*
 * Keeps a tree of time objects and passes a canvas's mouse events to them. Positions are derived
 * from ticks through the port, so scrolling or zooming needs no update of the objects. For each
 * event the canvas lets route choose and call a target, and route sets consumed to tell whether
 * the canvas's own hook should be skipped. The hovered object carries over from one event to the
 * next as a weak reference, since handlers may destroy objects.
 */
#include "tracker/timePort/TimeCanvas.h"

#include "tracker/timePort/ITimePort.h"

#include <algorithm>

namespace tracker::timePort
{

//==============================================================================
TimeObject::TimeObject (ITimePort* portToUse) : port (portToUse) {}

TimeObject::~TimeObject()
{
    // Cleared first, so that weak holders such as the canvas's hovered already read null while the
    // rest is taken apart.
    masterReference.clear();

    if (parent != nullptr)
        parent->removeChild (this);

    // Children are not owned and may outlive this object, so their links back are cut. A child
    // that has since been added to another parent points there and is left alone.
    for (auto* child : children)
        if (child->parent == this)
            child->parent = nullptr;
}

float TimeObject::getX() const
{
    return port != nullptr ? port->ticksToX (getAbsoluteTicks()) : 0.0f;
}

float TimeObject::getWidth() const
{
    return port != nullptr ? port->ticksToWidth (length) : 0.0f;
}

juce::Rectangle<float> TimeObject::getBounds() const
{
    return { getX(), getY(), getWidth(), getHeight() };
}

bool TimeObject::hitTest (juce::Point<float> position) const
{
    const auto bounds = getBounds();
    // Right and bottom edges are excluded, so of two objects that touch only one claims the shared
    // edge. An object with the default height of 0 is never hit.
    return position.x >= bounds.getX() && position.y >= bounds.getY() && position.x < bounds.getRight()
           && position.y < bounds.getBottom();
}

void TimeObject::addChild (TimeObject* child)
{
    jassert (child != nullptr);
    child->parent = this;
    children.push_back (child);
}

void TimeObject::removeChild (TimeObject* child)
{
    children.erase (std::remove (children.begin(), children.end(), child), children.end());

    if (child != nullptr && child->parent == this)
        child->parent = nullptr;
}

void TimeObject::removeAllChildren()
{
    for (auto* child : children)
        if (child->parent == this)
            child->parent = nullptr;

    children.clear();
}

int TimeObject::getAbsoluteTicks() const
{
    // An object at 48 whose parent is at 960 under a root at 0 gives 1008.
    int absolute = ticks;

    for (auto* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent)
        absolute += ancestor->ticks;

    return absolute;
}

void TimeObject::repaint()
{
    if (port == nullptr)
        return;

    // Covers only the present bounds, so an object about to move needs a call before the change as
    // well as one after it.
    const auto bounds = getBounds();
    port->repaintArea (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
}

//==============================================================================
TimeCanvas1::TimeCanvas1 (ITimePort& portToUse)
    : canvasPort (portToUse)
    , root (&portToUse)
{
}

TimeCanvas1::~TimeCanvas1() = default;

TimeObject* TimeCanvas1::hitTestObject (juce::Point<float> position)
{
    return hitTestObject (root, position);
}

TimeObject* TimeCanvas1::hitTestObject (TimeObject& object, juce::Point<float> position)
{
    // Children are searched even when the point lies outside their parent, so they may extend
    // beyond its bounds.
    for (auto* child : object.getChildren())
        if (auto* hit = hitTestObject (*child, position))
            return hit;

    // The canvas's root is a plain TimeObject of height 0 and never matches, so a point that
    // misses all its descendants gives null.
    return object.hitTest (position) ? &object : nullptr;
}

void TimeCanvas1::route (const juce::MouseEvent& event, EventKind kind)
{
    TimeObject* target = nullptr;

    if (kind == EventKind::move || kind == EventKind::enter || kind == EventKind::exit)
    {
        target = hitTestObject (event.position);

        // Set before any handler runs, so the canvas hook stays skipped even if the target is
        // destroyed on the way.
        if (target != nullptr && target->blocksCanvas)
            consumed = true;
    }
    else
    {
        target = hovered.get();
    }

    const auto relativeTo = [&event] (const TimeObject& object)
    {
        const auto bounds = object.getBounds();
        return gui::MouseEvent::from (event, bounds.getX(), bounds.getY());
    };

    // Any handler called below may destroy objects, the target included.
    juce::WeakReference<TimeObject> targetRef (target);

    // For a press, drag or release the target is the hovered object itself, so enter and exit
    // calls arise only from the kinds that search anew.
    if (target != hovered.get())
    {
        if (auto* previous = hovered.get())
            previous->mouseExit (relativeTo (*previous));

        if (auto* entered = targetRef.get())
            entered->mouseEnter (relativeTo (*entered));
    }

    if (auto* alive = targetRef.get())
    {
        const auto relative = relativeTo (*alive);

        switch (kind)
        {
            case EventKind::down: alive->mouseDown (relative); break;
            case EventKind::up: alive->mouseUp (relative); break;
            case EventKind::move: alive->mouseMove (relative); break;
            case EventKind::drag: alive->mouseDrag (relative); break;
            // Nothing more to deliver: entering and leaving objects was handled by the comparison
            // with hovered above.
            case EventKind::enter:
            case EventKind::exit: break;
        }

        // The flag is read after the handler, so a handler can change blocksCanvas and have it
        // count for this same event.
        if (auto* stillAlive = targetRef.get())
            consumed = stillAlive->blocksCanvas;
    }

    if (kind != EventKind::drag)
        hovered = targetRef.get();
}

void TimeCanvas1::mouseMove (const juce::MouseEvent& event)
{
    consumed = false;
    route (event, EventKind::move);
    if (! consumed)
        onMouseMove (event);
    consumed = false;
}

void TimeCanvas1::mouseEnter (const juce::MouseEvent& event)
{
    consumed = false;
    route (event, EventKind::enter);
    if (! consumed)
        onMouseEnter (event);
    consumed = false;
}

void TimeCanvas1::mouseExit (const juce::MouseEvent& event)
{
    consumed = false;
    route (event, EventKind::exit);
    if (! consumed)
        onMouseExit (event);
    consumed = false;
}

void TimeCanvas1::mouseDown (const juce::MouseEvent& event)
{
    consumed = false;
    route (event, EventKind::down);
    if (! consumed)
        onMouseDown (event);
    consumed = false;
}

void TimeCanvas1::mouseDrag (const juce::MouseEvent& event)
{
    route (event, EventKind::drag);
    // Called whether or not the target blocks the canvas, unlike the other hooks. The value route
    // leaves in consumed does no harm, as the other handlers reset it before they use it.
    onMouseDrag (event);
}

void TimeCanvas1::mouseUp (const juce::MouseEvent& event)
{
    consumed = false;
    route (event, EventKind::up);
    if (! consumed)
        onMouseUp (event);
    consumed = false;
}

} // namespace tracker::timePort
