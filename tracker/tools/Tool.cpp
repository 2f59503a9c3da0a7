/*
 * Runs a tree of mouse tools and finds the roll note under the mouse. Switching a child first
 * tears down the old active branch, then marks the new tool active and calls its onActivate, where
 * a tool can register on the track panes. Those registrations are recorded in one list per tool,
 * which the destructor uses to detach. Note seeking first matches the event to a pane's grid, then
 * tests that grid's notes in order.
 */
#include "tracker/tools/Tool.h"

#include "gui/Cursors.h"
#include "model/Identifiers.h"
#include "tracker/roll/RollGrid.h"
#include "tracker/tracks/TrackCon.h"

#include <algorithm>

namespace tracker::tools
{

Tool::Tool()
    : state (ids::TOOL)
{
}

Tool::~Tool()
{
    stopListeningToAll();
}

bool Tool::isActive() const
{
    // A tool that was never activated has no such property; the void value converts to false.
    return (bool) state[ids::active];
}

void Tool::setActive (bool shouldBeActive)
{
    state.setProperty (ids::active, shouldBeActive, nullptr);
}

void Tool::activate()
{
    setActive (true);
    onActivate();
}

void Tool::deactivateChild()
{
    if (auto* child = activeChild)
    {
        child->deactivateChild();
        // The child is already marked inactive when onDeactivate runs, but activeChild still
        // points to it until the callback returns.
        child->setActive (false);
        child->onDeactivate();
        activeChild = nullptr;
    }
}

void Tool::setActiveChild (Tool& tool)
{
    // Choosing the active child again does nothing, so its onActivate does not run twice.
    if (activeChild == &tool)
        return;

    deactivateChild();

    // The callback runs between the two tools: the old branch is down, no child is active, and
    // getLastChild still returns the previous one.
    if (lastChild != &tool && onActiveChildChanged)
        onActiveChildChanged (tool);

    lastChild = &tool;
    activeChild = &tool;
    tool.setActive (true);
    tool.onActivate();
}

void Tool::setLastChild (Tool& tool)
{
    if (lastChild == &tool)
        return;

    lastChild = &tool;
    if (onActiveChildChanged)
        onActiveChildChanged (tool);
}

void Tool::listenTo (juce::Component& component)
{
    component.addMouseListener (this, true);

    const auto known = std::any_of (listened.begin(), listened.end(), [&component] (const auto& entry)
                                    { return entry.getComponent() == &component; });
    if (! known)
        listened.emplace_back (&component);
}

void Tool::stopListeningTo (juce::Component& component)
{
    component.removeMouseListener (this);
    // Entries whose component has been destroyed read as null and are dropped here too.
    listened.erase (std::remove_if (listened.begin(), listened.end(), [&component] (const auto& entry)
                                    { return entry.getComponent() == nullptr || entry.getComponent() == &component; }),
                    listened.end());
}

void Tool::stopListeningToAll()
{
    for (auto& entry : listened)
        if (auto* component = entry.getComponent())
            component->removeMouseListener (this);

    listened.clear();
}

} // namespace tracker::tools

//==============================================================================
RollNoteSeekerTool::RollNoteSeekerTool (DocPane& docPaneToUse)
    : docPane (docPaneToUse)
{
}

tracker::roll::RollGrid* RollNoteSeekerTool::findGrid (const juce::MouseEvent& event) const
{
    for (auto* pane : docPane.getTrackPanes())
    {
        auto& grid = pane->getRollPort().getGrid();
        if (event.originalComponent == &grid)
            return &grid;
    }

    return nullptr;
}

NoteHit RollNoteSeekerTool::seekNote (const juce::MouseEvent& event) const
{
    auto* grid = findGrid (event);
    if (grid == nullptr)
        return {};

    // The event may be relative to the pane listened to, so it is converted to the grid's
    // coordinates.
    const auto mouse = event.getEventRelativeTo (grid).getPosition().toFloat();

    for (const auto& note : grid->getNoteObjects())
    {
        const auto bounds = note->getBounds();
        // With bounds from x = 10 to 30, a mouse at 10 hits and at 30 misses, so adjoining notes
        // never both match.
        if (bounds.getX() <= mouse.x && mouse.x < bounds.getRight() && bounds.getY() <= mouse.y && mouse.y < bounds.getBottom())
            return { note.get(), bounds.getX() - (float) grid->getX(), bounds.getY() - (float) grid->getY() };
    }

    return {};
}

void tracker::tools::Tool::takeTrackPanes (DocPane& docPane, int cursorId)
{
    for (auto* pane : docPane.getTrackPanes())
    {
        // Without a cursor instance the pane keeps its cursor but is still listened to.
        if (auto* cursors = gui::Cursors::getInstance())
            cursors->setCursor (pane, cursorId);
        listenTo (*pane);
    }
}

void tracker::tools::Tool::releaseTrackPanes (DocPane& docPane)
{
    for (auto* pane : docPane.getTrackPanes())
    {
        pane->setMouseCursor (juce::MouseCursor::NormalCursor);
        stopListeningTo (*pane);
    }
}

void RollNoteSeekerTool::listenToTrackPanes()
{
    for (auto* pane : docPane.getTrackPanes())
        listenTo (*pane);
}

void RollNoteSeekerTool::stopListeningToTrackPanes()
{
    for (auto* pane : docPane.getTrackPanes())
        stopListeningTo (*pane);
}
