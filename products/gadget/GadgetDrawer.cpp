/*
 * Paints the drawer and slides it inside a window whose edges clip it. reveal and conceal both go
 * through slideTo, which starts JUCE's shared animator and, when given a function, queues a timer
 * object that calls back into runFollowUp. The hidden and shown places are derived from the
 * window's size and the drawer's side, so both must be set before a slide starts.
 */
#include "products/gadget/GadgetDrawer.h"

#include "gui/DesktopAccess.h"
#include "gui/Drawing.h"

#include <algorithm>

namespace products
{

GadgetDrawer::GadgetDrawer (IGadget& owner)
    : panel (owner)
{
}

void GadgetDrawer::setContent (juce::Component* component)
{
    // The pointer is null as well when the old component has been deleted meanwhile, and then
    // there is nothing to remove.
    if (content != nullptr)
        removeChildComponent (content.getComponent());

    content = component;

    if (component != nullptr)
        addAndMakeVisible (component);

    // The drawer's own size has not changed, so the new component is given its bounds by calling
    // this directly.
    resized();
}

void GadgetDrawer::setSide (int newSide)
{
    side = newSide;
    resized();
    repaint();
}

void GadgetDrawer::setDrawerWidth (int newWidth)
{
    // Only stored: it takes effect when the window is next sized from getBoundsBeside.
    width = newWidth;
}

juce::Rectangle<int> GadgetDrawer::getContentBounds() const
{
    // For a drawer of 210 x 300 with a gap of 10 this is (0, 10, 200, 280) on side 1, else (10,
    // 10, 200, 280).
    return { side == 1 ? 0 : gap, 10, getWidth() - gap, getHeight() - 20 };
}

void GadgetDrawer::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    const auto contentArea = getContentBounds().toFloat();
    g.setColour (panel.getShadeColour());
    g.fillRect (contentArea);
    g.setColour (juce::Colours::black);
    g.drawRect (contentArea, 1.0f);

    // The edge strip on the outer side, away from the body.
    const juce::Rectangle<float> strip (side == 1 ? w - 10.0f : 0.0f, 0.0f, 10.0f, h);
    g.setColour (panel.getAccentColour());
    gui::fillRoundedRectangle (g, strip, 2.0f, true, true, true, true);
    g.setColour (juce::Colours::black);
    gui::drawRoundedRectangle (g, strip, 4.0f, 1.0f, true, true, true, true);

    g.setColour (juce::Colour (0x33000000));
    g.fillRect (10.0f, 10.0f, 4.0f, h - 20.0f);

    paintContent (g);
}

void GadgetDrawer::resized()
{
    if (auto* component = content.getComponent())
        component->setBounds (getContentBounds());
}

GadgetDrawerViewPort::GadgetDrawerViewPort (IGadget& panel)
    : drawer (panel)
{
}

GadgetDrawerViewPort::~GadgetDrawerViewPort()
{
    // The animator is shared by the whole desktop, so the drawer's slide is ended before the
    // drawer goes; false leaves it where it stands.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&drawer, false);

    auto& desktop = gui::getDesktopAccess();
    if (desktop.isOnDesktop (*this))
        desktop.removeFromDesktop (*this);
}

void GadgetDrawerViewPort::resized()
{
    // A window that grows with its body (a maximized panel) keeps a resting drawer filling it.
    if (drawer.getParentComponent() != this || juce::Desktop::getInstance().getAnimator().isAnimating (&drawer))
        return;

    // At rest x is 0 when shown and plus or minus the old width when hidden, so x alone tells
    // which place to recompute for the new size.
    drawer.setBounds (drawer.getX() == 0 ? getShownBounds() : getHiddenBounds());
}

juce::Rectangle<int> GadgetDrawerViewPort::getHiddenBounds() const
{
    const auto w = getWidth();
    return { drawer.getSide() == 1 ? -w : w, 0, w, getHeight() };
}

juce::Rectangle<int> GadgetDrawerViewPort::getShownBounds() const
{
    return getLocalBounds();
}

juce::Rectangle<int> GadgetDrawerViewPort::getBoundsBeside (juce::Rectangle<int> bodyOnScreen) const
{
    const auto total = drawer.getTotalWidth();
    const auto x = drawer.getSide() == 1 ? bodyOnScreen.getRight() : bodyOnScreen.getX() - total;
    // A body at (500, 100, 400, 300) and a total width of 210 give (290, 105, 210, 290) on the
    // left, and x = 900 on side 1.
    return { x, bodyOnScreen.getY() + 5, total, bodyOnScreen.getHeight() - 10 };
}

void GadgetDrawerViewPort::reveal (std::function<void()> followUp)
{
    // Placed outside before it joins the window, so that it does not flash at its old place.
    // addChildComponent leaves visibility alone, hence the setVisible.
    drawer.setBounds (getHiddenBounds());
    drawer.setVisible (true);
    addChildComponent (drawer);
    slideTo (getShownBounds(), std::move (followUp));
}

void GadgetDrawerViewPort::conceal (std::function<void()> followUp)
{
    slideTo (getHiddenBounds(), std::move (followUp));
}

// A follow-up waiting for its slide to end.
class GadgetDrawerViewPort::FollowUp final : private juce::Timer
{
public:
    FollowUp (GadgetDrawerViewPort& owner, std::function<void()> function)
        : window (owner)
        , followUp (std::move (function))
    {
        startTimer (followUpDelayMs);
    }

    ~FollowUp() override { stopTimer(); }

    // Moves the function out so that it can outlive this object.
    std::function<void()> takeFunction() { return std::move (followUp); }

private:
    void timerCallback() override
    {
        // A JUCE timer repeats until stopped. runFollowUp destroys this object, so nothing may
        // come after that call.
        stopTimer();
        window.runFollowUp (*this);
    }

    GadgetDrawerViewPort& window;
    std::function<void()> followUp;
};

void GadgetDrawerViewPort::slideTo (juce::Rectangle<int> bounds, std::function<void()> followUp)
{
    // No proxy image is used, and equal start and end speeds of 1.0 make the movement even.
    juce::Desktop::getInstance().getAnimator().animateComponent (&drawer, bounds, 1.0f, slideMs, false, 1.0, 1.0);

    // Owned by the window: when the window is replaced or its panel closed first, the
    // follow-up is dropped with it.
    if (followUp)
        followUps.push_back (std::make_unique<FollowUp> (*this, std::move (followUp)));
}

void GadgetDrawerViewPort::runFollowUp (FollowUp& followUp)
{
    // A busy message thread can leave the last animation step undone: the drawer always
    // rests at its final place.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&drawer, true);

    // Taken before the erase, which destroys the FollowUp and leaves the reference dangling.
    auto function = followUp.takeFunction();
    followUps.erase (std::find_if (followUps.begin(), followUps.end(), [&] (const auto& f)
                                   { return f.get() == &followUp; }));

    // Last: the follow-up may delete this window.
    function();
}

} // namespace products
