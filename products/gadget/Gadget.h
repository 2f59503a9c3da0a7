#pragma once

#include "products/gadget/GadgetCloseButton.h"
#include "products/gadget/GadgetDrawer.h"
#include "products/gadget/IGadget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace products
{

// The older floating tool panel. Unlike Gadget2 it owns neither body nor head: the tool
// builds them and installs them, and tells the panel their sizes by overriding
// getHeadHeight, getDefaultHeight and getDefaultWidth. A 30-pixel band stands above head
// and body and a 10-pixel drop shadow to their right and below; the tool sizes the window
// to getTotalWidth x getTotalHeight. It does not remember where it stood and cannot be
// maximized. Pressing on the panel, its head or a bare part of its body drags it.
class Gadget : public IGadget,
               public juce::Component,
               public juce::ComponentListener
{
public:
    Gadget();
    ~Gadget() override;

    // Called by the close button and by invokeCallback.
    std::function<void()> onClose;

    // Installs the tool's body or head (not owned; null for none) behind the other children
    // and lays the panel out.
    void setBody (juce::Component* component);
    void setHead (juce::Component* component);
    bool hasHead() const noexcept { return head != nullptr; }

    // Presses and drags on this component move the panel too.
    void listenToMouseOf (juce::Component& component);

    int getTopOffset() const noexcept { return topOffset; }
    // Body width + 10.
    int getTotalWidth() const;
    // Head height + body height + 40.
    int getTotalHeight() const;
    // (0, head height + 36, body width, body height).
    juce::Rectangle<float> getBodyArea() const;

    GadgetDrawerViewPort& getDrawer() noexcept { return drawer; }
    GadgetCloseButton& getCloseButton() noexcept { return closeButton; }
    // The drawer window's screen bounds: left of the panel, 35 pixels below its top, as tall
    // as the body less 10.
    juce::Rectangle<int> getDrawerBoundsOnScreen() const;

    // IGadget
    juce::Colour getAccentColour() const override { return juce::Colour (0xff999999); }
    // The accent colour with red, green and blue divided by 1.3.
    juce::Colour getShadeColour() const override;
    juce::ColourGradient getHeadGradient() const override;
    // Slides the drawer in or out on the panel's left.
    void toggleDrawer() override;
    void invokeCallback() override;

    virtual int getHeadHeight() const { return 0; }
    virtual int getDefaultHeight() const { return 206; }
    virtual int getDefaultWidth() const { return 200; }

    // juce::Component
    void resized() override;
    void moved() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    // juce::ComponentListener
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    static constexpr int topOffset = 30;

private:
    juce::ComponentDragger dragger;
    juce::Component::SafePointer<juce::Component> body;
    juce::Component::SafePointer<juce::Component> head;
    GadgetDrawerViewPort drawer { *this };
    GadgetCloseButton closeButton { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Gadget)
};

} // namespace products
