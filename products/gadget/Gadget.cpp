/*
 * Lays out and drags a floating panel around a body and head that belong to someone else. Both are
 * held through SafePointers, so they may be deleted before the panel, and the panel listens to
 * them for drags and, on the body, for size changes. Layout starts from the virtual size getters
 * and not from the window's own size. The drawer is a desktop window of its own, which
 * toggleDrawer opens or closes and moved() keeps beside the panel.
 */
#include "products/gadget/Gadget.h"

#include "gui/DesktopAccess.h"
#include "gui/Drawing.h"

namespace products
{

Gadget::Gadget()
{
    addAndMakeVisible (closeButton);
    closeButton.setSize (20, 20);
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
}

Gadget::~Gadget()
{
    // A body that is already deleted reads as null here; one that still lives must lose its
    // listeners, or it would call a destroyed panel.
    if (auto* b = body.getComponent())
    {
        b->removeComponentListener (this);
        b->removeMouseListener (this);
    }

    if (auto* h = head.getComponent())
        h->removeMouseListener (this);
}

void Gadget::setBody (juce::Component* component)
{
    // Passing the body already installed skips the removal. JUCE ignores a listener that is added
    // twice, so the calls below do no harm then.
    if (auto* previous = body.getComponent(); previous != nullptr && previous != component)
    {
        previous->removeComponentListener (this);
        previous->removeMouseListener (this);
        removeChildComponent (previous);
    }

    body = component;

    if (component == nullptr)
        return;

    addAndMakeVisible (component, 0);
    component->addComponentListener (this);
    // With false, events of the body's nested children are not passed on, so pressing a widget
    // inside the body does not drag the panel.
    component->addMouseListener (this, false);
    resized();
}

void Gadget::setHead (juce::Component* component)
{
    if (auto* previous = head.getComponent(); previous != nullptr && previous != component)
    {
        previous->removeMouseListener (this);
        removeChildComponent (previous);
    }

    head = component;

    if (component == nullptr)
        return;

    // Index 0 is the back of the z-order, so of head and body the one installed last lies behind
    // the other.
    addAndMakeVisible (component, 0);
    component->addMouseListener (this, false);
    resized();
}

void Gadget::listenToMouseOf (juce::Component& component)
{
    // The destructor takes the listener off body and head alone, so a component passed here has to
    // go before the panel or have the listener removed by the caller.
    component.addMouseListener (this, false);
}

int Gadget::getTotalWidth() const
{
    return getDefaultWidth() + 10;
}

int Gadget::getTotalHeight() const
{
    // The 40 is the 30-pixel band on top plus the 10-pixel shadow below: no head and a body height
    // of 206 give 246.
    return getHeadHeight() + getDefaultHeight() + 40;
}

juce::Rectangle<float> Gadget::getBodyArea() const
{
    return juce::Rectangle<int> (0, getHeadHeight() + 36, getDefaultWidth(), getDefaultHeight()).toFloat();
}

juce::Rectangle<int> Gadget::getDrawerBoundsOnScreen() const
{
    // Shifting left by width plus gap puts the right edge on the panel's left edge: a panel at
    // screen x 500 with a total of 150 gives x 350.
    const auto total = drawer.getDrawerWidth() + drawer.getGap();
    return { getScreenX() - total, getScreenY() + 35, total, getDefaultHeight() - 10 };
}

juce::Colour Gadget::getShadeColour() const
{
    return gadget::scaleRgb (getAccentColour(), 10, 13);
}

juce::ColourGradient Gadget::getHeadGradient() const
{
    return juce::ColourGradient (getAccentColour(), 0.0f, 0.0f, getShadeColour(), static_cast<float> (getWidth()), 0.0f, false);
}

void Gadget::toggleDrawer()
{
    auto& desktop = gui::getDesktopAccess();

    if (desktop.isOnDesktop (drawer))
    {
        // The window leaves the desktop in the callback, not here, so that it stays on screen
        // while it slides in.
        drawer.conceal ([this] { gui::getDesktopAccess().removeFromDesktop (drawer); });
        return;
    }

    desktop.addToDesktop (drawer, juce::ComponentPeer::windowIsTemporary);
    // Set after the window joined the desktop, where its bounds count as screen coordinates.
    drawer.setBounds (getDrawerBoundsOnScreen());
    drawer.setVisible (true);
    drawer.setAlwaysOnTop (true);
    drawer.toFront (true);
    drawer.reveal (nullptr);
}

void Gadget::invokeCallback()
{
    if (onClose)
        onClose();
}

void Gadget::resized()
{
    const auto headHeight = getHeadHeight();
    const auto width = getDefaultWidth();

    if (auto* b = body.getComponent())
        b->setBounds (0, headHeight + topOffset, width, getDefaultHeight());

    if (auto* h = head.getComponent())
        h->setBounds (7, topOffset, width - 14, headHeight);

    // Body width 200 puts the button at (165, 35) on the head, or without a head height at (175,
    // 14), mostly in the band above the body.
    if (hasHead())
        closeButton.setBounds (width - 35, 35, 20, 20);
    else
        closeButton.setBounds (width - 25, headHeight + 14, 20, 20);
}

void Gadget::moved()
{
    // A desktop window does not follow the panel by itself.
    if (gui::getDesktopAccess().isOnDesktop (drawer))
        drawer.setBounds (getDrawerBoundsOnScreen());
}

void Gadget::paint (juce::Graphics& g)
{
    const auto headHeight = static_cast<float> (getHeadHeight());
    const auto width = static_cast<float> (getDefaultWidth());
    const auto bodyHeight = static_cast<float> (getDefaultHeight());

    // The shadows of head and body, 10 pixels lower and further right.
    g.setColour (juce::Colour (0xff333333).withAlpha (static_cast<juce::uint8> (0x4c)));
    gui::fillRoundedRectangle (g, { 20.0f, 40.0f, width - 20.0f, headHeight }, 10.0f, true, true, false, false);
    gui::fillRoundedRectangle (g, { 10.0f, headHeight + 40.0f, width, bodyHeight }, 10.0f, true, true, true, true);
}

void Gadget::mouseDown (const juce::MouseEvent& e)
{
    // The event may come from the head or body; the dragger converts its position to the panel's
    // coordinates.
    dragger.startDraggingComponent (this, e);
}

void Gadget::mouseDrag (const juce::MouseEvent& e)
{
    dragger.dragComponent (this, e, nullptr);
}

void Gadget::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // A body that resizes itself is put back to the default size. The setBounds in resized() calls
    // this method again, but the second pass finds the bounds unchanged and the loop ends.
    if (wasResized && &component == body.getComponent())
        resized();
}

} // namespace products
