#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace tsl::test
{

// Gathers the areas a component is asked to repaint, as its window would.
class RepaintedArea final : public juce::CachedComponentImage
{
public:
    explicit RepaintedArea (juce::Component& c)
        : component (c)
    {
    }

    // What was asked since the last call.
    juce::RectangleList<int> take() { return std::exchange (area, {}); }

    void paint (juce::Graphics&) override { }
    bool invalidateAll() override
    {
        area = juce::RectangleList<int> (component.getLocalBounds());
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& r) override
    {
        area.add (r);
        return true;
    }
    void releaseResources() override { }

private:
    juce::Component& component;
    juce::RectangleList<int> area;
};

} // namespace tsl::test
