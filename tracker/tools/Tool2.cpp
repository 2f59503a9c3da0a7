/*
 * Routes mouse events from attached canvases, and from the targets on them, to the active sub-tool
 * or, without one, to the tool's own hooks. Attaching makes the tool a canvas's listener and hints
 * painter, so the latest tool attached gets the target events. Sub-tools reach their parent
 * through a link, and cursor changes climb those links to the root, whose canvases show them.
 * Neither canvases nor sub-tools are owned here.
 */
#include "tracker/tools/Tool2.h"

#include "gui/Cursors.h"

#include <algorithm>

// The callbacks keep a pointer to this canvas, so it must outlive the target's last event. Wiring
// a target again replaces its four callbacks, so it reports to one canvas only.
void ToolCanvas::listenToTarget (ToolTarget& target)
{
    // The listener is read at event time: attaching another tool redirects every target.
    target.onMouseEnter = [this, &target] (const gui::MouseEvent& event)
    {
        if (listener != nullptr)
            listener->targetMouseEnter (target, event);
    };
    target.onMouseExit = [this, &target] (const gui::MouseEvent& event)
    {
        if (listener != nullptr)
            listener->targetMouseExit (target, event);
    };
    target.onMouseDown = [this, &target] (const gui::MouseEvent& event)
    {
        if (listener != nullptr)
            listener->targetMouseDown (target, event);
    };
    target.onMouseUp = [this, &target] (const gui::MouseEvent& event)
    {
        if (listener != nullptr)
            listener->targetMouseUp (target, event);
    };
}

//==============================================================================
Tool2::~Tool2()
{
    // Walks the safe pointers, not the raw ones in canvases, because a canvas may be deleted
    // before the tool.
    for (auto& component : canvasComponents)
    {
        // ToolCanvas derives virtually from juce::Component, which rules out a static_cast; a
        // deleted canvas gives null here and is skipped.
        if (auto* canvas = dynamic_cast<ToolCanvas*> (component.getComponent()))
        {
            canvas->removeMouseListener (this);
            // A tool attached later may have taken this place, and clearing it then would cut that
            // tool off.
            if (canvas->listener == this)
                canvas->listener = nullptr;
            if (canvas->hintsPainter == this)
                canvas->hintsPainter = nullptr;
        }
    }
}

void Tool2::mouseDown (const juce::MouseEvent& event)
{
    // Calls the sub-tool's public handler rather than its hook, so a sub-tool with an active
    // sub-tool passes the event further down.
    if (activeSubTool != nullptr)
        activeSubTool->mouseDown (event);
    else
        onMouseDown (event);
}

void Tool2::mouseDrag (const juce::MouseEvent& event)
{
    if (activeSubTool != nullptr)
        activeSubTool->mouseDrag (event);
    else
        onMouseDrag (event);
}

void Tool2::mouseUp (const juce::MouseEvent& event)
{
    if (activeSubTool != nullptr)
        activeSubTool->mouseUp (event);
    else
        onMouseUp (event);

    if (afterMouseUp)
        afterMouseUp (event);
}

void Tool2::targetMouseEnter (ToolTarget& target, const gui::MouseEvent& event)
{
    if (activeSubTool != nullptr)
        activeSubTool->targetMouseEnter (target, event);
    else
        onTargetMouseEnter (target, event);
}

void Tool2::targetMouseExit (ToolTarget& target, const gui::MouseEvent& event)
{
    if (activeSubTool != nullptr)
        activeSubTool->targetMouseExit (target, event);
    else
        onTargetMouseExit (target, event);
}

void Tool2::targetMouseDown (ToolTarget& target, const gui::MouseEvent& event)
{
    if (activeSubTool != nullptr)
        activeSubTool->targetMouseDown (target, event);
    else
        onTargetMouseDown (target, event);
}

void Tool2::targetMouseUp (ToolTarget& target, const gui::MouseEvent& event)
{
    if (activeSubTool != nullptr)
        activeSubTool->targetMouseUp (target, event);
    else
        onTargetMouseUp (target, event);
}

void Tool2::paintHints (juce::Graphics& g)
{
    if (activeSubTool != nullptr)
        activeSubTool->onOwnPaintHints (g);
    else
        onOwnPaintHints (g);
}

void Tool2::addSubTool (Tool2& tool)
{
    tool.parent = this;
    subTools.push_back (&tool);
}

void Tool2::attachTo (ToolCanvas& canvas)
{
    // With true, the tool also hears presses on components nested in the canvas.
    canvas.addMouseListener (this, true);
    canvas.listener = this;
    canvas.hintsPainter = this;
    canvases.push_back (&canvas);
    canvasComponents.emplace_back (&canvas);
    // Must follow the list insertion, or a root tool's cursor would miss the new canvas.
    updateCursor();
}

void Tool2::setActiveSubTool (Tool2& tool)
{
    if (std::find (subTools.begin(), subTools.end(), &tool) == subTools.end())
        return;

    // Choosing the active sub-tool again skips onDeactivate but still runs onActivate, which must
    // therefore bear repeated calls.
    if (activeSubTool != nullptr && activeSubTool != &tool)
        activeSubTool->onDeactivate();

    activeSubTool = &tool;
    getRootTool().setCursorOnComponents (tool.getCursor());
    tool.onActivate();
}

void Tool2::clearActiveSubTool()
{
    if (activeSubTool == nullptr)
        return;

    activeSubTool->onDeactivate();
    activeSubTool = nullptr;
    updateCursor();
}

void Tool2::updateCursor()
{
    getRootTool().setCursorOnComponents (getCursor());
}

void Tool2::setCursorOnComponents (int cursorId)
{
    if (auto* cursors = gui::Cursors::getInstance())
        for (auto& component : canvasComponents)
            cursors->setCursor (component.getComponent(), cursorId);
}

Tool2& Tool2::getRootTool()
{
    auto* root = this;
    // Parent links must not form a loop, or this walk would never end.
    while (root->parent != nullptr)
        root = root->parent;
    return *root;
}
