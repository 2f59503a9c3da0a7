#pragma once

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

// A canvas the editing tools draw on and listen to.
class ToolCanvas : public virtual juce::Component
{
};
