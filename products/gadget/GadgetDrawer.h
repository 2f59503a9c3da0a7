#pragma once

#include "products/gadget/IGadget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace products
{

// The strip that slides out beside a tool panel's body, holding a component of the tool:
// the content area in the panel's shade colour, with an accent-coloured edge on the side
// away from the body.
class GadgetDrawer : public juce::Component
{
public:
    explicit GadgetDrawer (IGadget& panel);

    // Shows the tool's component in the drawer; not owned. Null leaves the drawer empty.
    void setContent (juce::Component* component);
    juce::Component* getContent() const noexcept { return content.getComponent(); }

    // 1: the drawer opens on the right of the body; anything else: on the left.
    int getSide() const noexcept { return side; }
    void setSide (int newSide);

    // The content's width, without the edge strip.
    int getDrawerWidth() const noexcept { return width; }
    void setDrawerWidth (int newWidth);

    int getGap() const noexcept { return gap; }
    int getTotalWidth() const noexcept { return width + gap; }

    // (0 on the right side, else gap; 10; width - gap; height - 20) of the drawer as it stands.
    juce::Rectangle<int> getContentBounds() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

protected:
    virtual void paintContent (juce::Graphics&) { }

    IGadget& panel;

private:
    int gap = 10;
    juce::Component::SafePointer<juce::Component> content;
    int side = 0;
    int width = 200;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GadgetDrawer)
};

// The desktop window beside a panel's body inside which the drawer slides. The window
// paints nothing: its edges clip the drawer, so that it seems to come out from behind the
// body.
class GadgetDrawerViewPort : public juce::Component
{
public:
    explicit GadgetDrawerViewPort (IGadget& panel);
    ~GadgetDrawerViewPort() override;

    void setContent (juce::Component* component) { drawer.setContent (component); }
    juce::Component* getContent() const noexcept { return drawer.getContent(); }
    void setSide (int side) { drawer.setSide (side); }
    int getSide() const noexcept { return drawer.getSide(); }
    void setDrawerWidth (int width) { drawer.setDrawerWidth (width); }
    int getDrawerWidth() const noexcept { return drawer.getDrawerWidth(); }
    int getGap() const noexcept { return drawer.getGap(); }

    GadgetDrawer& getDrawer() noexcept { return drawer; }

    // Just outside the window on the body's side: (-w, 0, w, h) on the right side, else
    // (w, 0, w, h), with w, h the window's size.
    juce::Rectangle<int> getHiddenBounds() const;
    // The whole window.
    juce::Rectangle<int> getShownBounds() const;
    // The window's screen bounds beside a body at bodyOnScreen: on its right edge or left of
    // it, 5 pixels lower and 10 pixels shorter than the body.
    juce::Rectangle<int> getBoundsBeside (juce::Rectangle<int> bodyOnScreen) const;

    // Slide the drawer in or out over 200 ms. The follow-up, when given, runs 210 ms after
    // the start, once the movement has ended; it is dropped when the window is deleted first.
    void reveal (std::function<void()> followUp);
    void conceal (std::function<void()> followUp);

    void resized() override;

    static constexpr int slideMs = 200;
    static constexpr int followUpDelayMs = 210;

private:
    class FollowUp;

    void slideTo (juce::Rectangle<int> bounds, std::function<void()> followUp);
    void runFollowUp (FollowUp& followUp);

    GadgetDrawer drawer;
    // Follow-ups still waiting for their slide to end; they go with the window.
    std::vector<std::unique_ptr<FollowUp>> followUps;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GadgetDrawerViewPort)
};

} // namespace products
