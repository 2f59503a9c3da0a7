#pragma once

#include "products/gadget/GadgetBody.h"
#include "products/gadget/GadgetCloseButton.h"
#include "products/gadget/GadgetDrawer.h"
#include "products/gadget/GadgetHead.h"
#include "products/gadget/GadgetState.h"
#include "products/gadget/IGadget.h"

#include <functional>
#include <memory>
#include <optional>

namespace products
{

// The floating panel in which a tool shows itself: a borderless desktop window made of an
// optional 70-pixel head strip, a body and a close button, with a drop shadow in a
// 10-pixel margin at the right and bottom. Pressing on the panel, its head or a bare part
// of its body drags it; it can fill its display ("maximized") and remembers in its
// GadgetState where it stood. Its product creates it, puts it on the desktop and deletes
// it; the panel never closes itself.
//
// Tools derive from it, set the body size, head and colours in their constructors and fill
// in the virtual operations below.
class Gadget2 : public juce::Component,
                public IGadget
{
public:
    explicit Gadget2 (GadgetState state);
    ~Gadget2() override;

    // Called when the close button is clicked; the product sets it.
    std::function<void()> onClose;

    // The body's normal size; each setter applies the normal size at the current position.
    void setBodyWidth (int width);
    void setBodyHeight (int height);
    int getBodyWidth() const noexcept { return bodyWidth; }
    int getBodyHeight() const noexcept { return bodyHeight; }

    void setShowHead (bool show);
    bool isShowingHead() const noexcept { return showHead; }

    // (margin + body width, head strip + body height + margin); the head strip is 70 with
    // the head shown and 20 without.
    juce::Point<int> getNormalSize() const;
    void updateSize();

    // True when the panel's width and height are each within 2 pixels of those of the user
    // area of the display that holds it, wherever it stands.
    bool isMaximized() const;
    // Fills the user area of the panel's display.
    void maximize();
    // Back to ("x", "y") at the normal size.
    void restore();
    void toggleMaximized();

    void setColours (juce::Colour accent, juce::Colour shade);
    juce::Colour getLabelColour() const noexcept { return labelColour; }
    void setLabelColour (juce::Colour colour);
    // A solid head instead of the gradient; nullopt goes back to the gradient.
    void setHeadColour (std::optional<juce::Colour> colour);

    juce::Rectangle<int> getHeadBounds() const { return head.getBounds(); }
    juce::Rectangle<int> getBodyBounds() const { return body.getBounds(); }
    // The head's bounds less 5 on every side.
    juce::Rectangle<float> getHeadArea() const;
    // The body below its tab less 10 on every side: (body x + 10, body y + 16,
    // body width - 20, body height - 26).
    juce::Rectangle<float> getContentArea() const;

    // A title right-aligned at the top of the content area, in the current colour (tools set
    // the label colour first), shortened with an ellipsis when too long.
    void paintTitle (juce::Graphics& g, const juce::String& text);
    // A frame in the label colour around the content area, starting 10 pixels below its
    // top; gap not 0 leaves a centred opening of 84 pixels in its top edge.
    void paintGroupFrame (juce::Graphics& g, float gap);

    // The side drawer. setDrawer with a component builds a new drawer window (deleting the
    // previous one) holding it, on side 1 (right of the body) or left, with a content width;
    // with null it deletes the window. The component stays the tool's.
    void setDrawer (juce::Component* content, int side, int width);
    // A new empty drawer window with the defaults, replacing the previous one.
    void createDrawer();
    juce::Component* getDrawerContent() const;
    // The drawer window, null when there is none.
    GadgetDrawerViewPort* getDrawer() const noexcept { return drawer.get(); }
    // True while the drawer window is on the desktop (also while it slides).
    bool isDrawerShown() const;
    // Slides the drawer in, then takes its window off the desktop and calls followUp.
    void concealDrawer (std::function<void()> followUp);

    GadgetState& getState() noexcept { return state; }
    GadgetBody& getBody() noexcept { return body; }
    GadgetHead& getHead() noexcept { return head; }
    GadgetCloseButton& getCloseButton() noexcept { return closeButton; }

    // IGadget
    juce::Colour getAccentColour() const override { return accentColour; }
    juce::Colour getShadeColour() const override { return shadeColour; }
    // From the accent colour at the left edge to the shade colour at the right edge.
    juce::ColourGradient getHeadGradient() const override;
    // Opens a closed drawer beside the body, closes an open one; nothing without a drawer.
    void toggleDrawer() override;
    void invokeCallback() override {}

    // juce::Component
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void moved() override;

    static constexpr int headStripHeight = 70;
    static constexpr int noHeadStripHeight = 20;
    static constexpr int margin = 10;

protected:
    // At the end of the body's paint.
    virtual void paintBody (juce::Graphics&) {}
    // Over the head, the body and their children: tools paint their title here.
    virtual void paintHead (juce::Graphics&) {}
    // At the end of resized, for the tool's own widgets.
    virtual void layoutBody() {}
    // At the end of the panel's paint, under the children.
    virtual void paintOverlay (juce::Graphics&) {}
    // At the end of a mouse down on the panel, its head or its bare body.
    virtual void onMouseDown (const juce::MouseEvent&) {}
    // At the end of moved, after the state was updated.
    virtual void onMoved() {}

private:
    juce::Rectangle<int> getUserArea() const;

    bool showHead = false;
    int bodyWidth = 200;
    int bodyHeight = 206;
    GadgetBody body { *this };
    GadgetHead head { *this };
    juce::ComponentDragger dragger;
    juce::Colour accentColour { 0xff999999 };
    juce::Colour shadeColour { 0xff595959 };
    juce::Colour labelColour { 0xfffefefe };
    GadgetCloseButton closeButton { *this };
    GadgetState state;
    // Last, so that it goes first: it refers to the panel.
    std::unique_ptr<GadgetDrawerViewPort> drawer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Gadget2)
};

} // namespace products
