#pragma once

#include "gui/MouseListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tracker::tools
{

// A component the editing tools attach to. The active tool may install a painter that draws
// over the component's children.
class ToolsTargetComponent : public virtual juce::Component
{
public:
    std::function<void (juce::Graphics&)> paintOver;
};

} // namespace tracker::tools

class ToolTarget;

// What a canvas tells its tool about the targets on it.
class ToolTargetListener
{
public:
    virtual ~ToolTargetListener() = default;

    virtual void targetMouseEnter (ToolTarget& target, const gui::MouseEvent& event) = 0;
    virtual void targetMouseExit (ToolTarget& target, const gui::MouseEvent& event) = 0;
    virtual void targetMouseDown (ToolTarget& target, const gui::MouseEvent& event) = 0;
    virtual void targetMouseUp (ToolTarget& target, const gui::MouseEvent& event) = 0;
};

// A time object a Tool2 can act on. The object's own mouse handlers call these.
class ToolTarget
{
public:
    virtual ~ToolTarget() = default;

    std::function<void (const gui::MouseEvent&)> onMouseDown;
    std::function<void (const gui::MouseEvent&)> onMouseUp;
    std::function<void (const gui::MouseEvent&)> onMouseEnter;
    std::function<void (const gui::MouseEvent&)> onMouseExit;
};

// A canvas the editing tools draw on and listen to. After painting its content, a canvas
// with a hints painter lets it draw.
class ToolCanvas : public virtual juce::Component
{
public:
    class HintsPainter
    {
    public:
        virtual ~HintsPainter() = default;
        virtual void paintHints (juce::Graphics& g) = 0;
    };

    ToolTargetListener* listener = nullptr;
    HintsPainter* hintsPainter = nullptr;

    // Sends the target's events to whichever tool is attached when they happen.
    void listenToTarget (ToolTarget& target);
};
