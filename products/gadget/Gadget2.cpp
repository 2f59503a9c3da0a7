/*
 * Runs a floating panel that owns its head, body, close button and optional drawer window. The
 * size setters change a field and call updateSize, which resizes the window; resized() then places
 * the parts and ends in the tool's layoutBody. Whether the panel is maximized is worked out from
 * its actual size, while the state keeps the last normal position for restore(). Painting goes
 * from the shadow and paintOverlay through the children to paintHead on top.
 */
#include "products/gadget/Gadget2.h"

#include "gui/DesktopAccess.h"
#include "gui/DisplayAreas.h"
#include "gui/Drawing.h"
#include "gui/Fonts.h"

#include <cmath>
#include <cstdlib>

namespace products
{

Gadget2::Gadget2 (GadgetState initialState) : state (std::move (initialState))
{
    for (auto* piece : std::initializer_list<juce::Component*> { &head, &body })
    {
        addAndMakeVisible (piece);
        // Without this, presses on head and body would not reach the panel's drag handlers. The
        // false leaves out their nested children, so widgets keep their own presses.
        piece->addMouseListener (this, false);
    }

    addAndMakeVisible (closeButton);
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };

    // These calls reach resized() while the base class is still being constructed, so layoutBody
    // is the empty one here. A derived override first runs on a size change made after this
    // constructor.
    setBodyWidth (200);
    setBodyHeight (206);
    // Also hides the head, which addAndMakeVisible made visible above.
    setShowHead (false);

    // The virtual call is resolved when the body paints, so a derived paintBody is reached
    // although it is bound here.
    body.painter = [this] (juce::Graphics& g) { paintBody (g); };
}

Gadget2::~Gadget2()
{
    head.removeMouseListener (this);
    body.removeMouseListener (this);
}

void Gadget2::setBodyWidth (int width)
{
    bodyWidth = width;
    updateSize();
}

void Gadget2::setBodyHeight (int height)
{
    bodyHeight = height;
    updateSize();
}

void Gadget2::setShowHead (bool show)
{
    showHead = show;
    head.setVisible (show);
    updateSize();
}

juce::Point<int> Gadget2::getNormalSize() const
{
    // With a 200 x 206 body the window is 210 x 236 without the head and 210 x 286 with it.
    const auto strip = showHead ? headStripHeight : noHeadStripHeight;
    return { margin + bodyWidth, strip + bodyHeight + margin };
}

void Gadget2::updateSize()
{
    const auto size = getNormalSize();
    setSize (size.x, size.y);
}

juce::Rectangle<int> Gadget2::getUserArea() const
{
    return gui::getDisplayAreas().getUserAreaFor (getScreenBounds());
}

bool Gadget2::isMaximized() const
{
    const auto area = getUserArea();
    // Without this test a panel of size 0 x 0 would match an empty area and count as maximized.
    if (area.isEmpty())
        return false;

    return std::abs (getWidth() - area.getWidth()) <= 2 && std::abs (getHeight() - area.getHeight()) <= 2;
}

void Gadget2::maximize()
{
    // Set here because moved() does not run when the panel already stands at the area's corner.
    // When it does run, the new size is already in place, so it sees a maximized panel and leaves
    // the stored position alone for restore().
    state.setMaximized (true);
    setBounds (getUserArea());
}

void Gadget2::restore()
{
    state.setMaximized (false);
    const auto size = getNormalSize();
    setBounds (state.getX(), state.getY(), size.x, size.y);
}

void Gadget2::toggleMaximized()
{
    // Goes by the present size and not by the stored flag, so a panel resized by a setter since
    // then is judged as it stands.
    if (isMaximized())
        restore();
    else
        maximize();
}

void Gadget2::setColours (juce::Colour accent, juce::Colour shade)
{
    accentColour = accent;
    shadeColour = shade;
    repaint();
}

void Gadget2::setLabelColour (juce::Colour colour)
{
    labelColour = colour;
    repaint();
}

void Gadget2::setHeadColour (std::optional<juce::Colour> colour)
{
    head.setFillColour (colour);
}

juce::Rectangle<float> Gadget2::getHeadArea() const
{
    return head.getBounds().toFloat().reduced (5.0f);
}

juce::Rectangle<float> Gadget2::getContentArea() const
{
    return body.getBounds().toFloat().withTrimmedTop (6.0f).reduced (10.0f);
}

juce::ColourGradient Gadget2::getHeadGradient() const
{
    return juce::ColourGradient (accentColour, 0.0f, 0.0f, shadeColour, static_cast<float> (getWidth()), 0.0f, false);
}

void Gadget2::paintTitle (juce::Graphics& g, const juce::String& text)
{
    // Drawn at the height it is measured with: style 6's own height would never fit the box.
    const auto font = gui::getFont (6).withHeight (17.0f);
    g.setFont (font);

    // Rounded up so that a fractional width still fits: 80.3 becomes 81. With a 200-pixel body at
    // x 0 the right edge is 190 and the text starts at 109.
    const auto width = static_cast<int> (std::ceil (font.getStringWidthFloat (text)));
    const auto height = static_cast<int> (font.getHeight());
    const auto right = body.getX() + body.getWidth() - 10;

    // 26 below the body's top is also where paintGroupFrame draws its top edge, so a title lies
    // level with the frame.
    g.drawText (text, right - width, body.getY() + 26, width, height, juce::Justification::right, true);
}

void Gadget2::paintGroupFrame (juce::Graphics& g, float gap)
{
    const auto c = getContentArea();
    const auto y0 = c.getY() + 10.0f;
    // Keeps the height from going negative when the body is very low.
    const auto h = std::max (0.0f, c.getHeight() - 10.0f);
    // The gap is just compared with 0; its size does not change the opening.
    const auto opening = gap != 0.0f ? 80.0f : 0.0f;
    const auto step = gap != 0.0f ? 2.0f : 0.0f;
    // For a content width of 180 with a gap, each top piece is (180 - 80) / 2 - 2 = 48 long: 0 to
    // 48 and 132 to 180, leaving 84 open. Without a gap two pieces of 90 meet in the middle.
    const auto topPiece = (c.getWidth() - opening) / 2.0f - step;

    g.setColour (labelColour);
    g.fillRect (c.getX(), y0, 2.0f, h);
    g.fillRect (c.getX(), y0 + h - 2.0f, c.getWidth(), 2.0f);
    g.fillRect (c.getX() + c.getWidth() - 2.0f, y0, 2.0f, h);
    g.fillRect (c.getX(), y0, topPiece, 2.0f);
    g.fillRect (c.getX() + c.getWidth() / 2.0f + opening / 2.0f + step, y0, topPiece, 2.0f);
}

void Gadget2::mouseDown (const juce::MouseEvent& e)
{
    dragger.startDraggingComponent (this, e);
    onMouseDown (e);
}

void Gadget2::mouseDrag (const juce::MouseEvent& e)
{
    dragger.dragComponent (this, e, nullptr);
}

void Gadget2::paint (juce::Graphics& g)
{
    // The drop shadow: the head and body shapes, offset into the margin.
    g.setColour (juce::Colour (0xff333333).withAlpha (static_cast<juce::uint8> (0x4c)));

    if (showHead)
        gui::fillRoundedRectangle (g, head.getBounds().toFloat().translated (10.0f, 10.0f), 10.0f, true, true, false, false);

    gui::fillRoundedRectangle (g, body.getBounds().toFloat().translated (10.0f, 10.0f), 10.0f, true, true, true, true);

    paintOverlay (g);
}

void Gadget2::paintOverChildren (juce::Graphics& g)
{
    paintHead (g);
}

void Gadget2::resized()
{
    // Normally the body takes its size from the fields, which leaves the window's margin free for
    // the shadow. Maximized, it gives up that margin: a 1920 x 1040 window with a head has a body
    // of 1920 x 970.
    auto w = bodyWidth;
    auto h = bodyHeight;
    const auto top = showHead ? headStripHeight : noHeadStripHeight;

    if (isMaximized())
    {
        // The body reaches the bottom of the window.
        w = getWidth();
        h = getHeight() - top;
    }

    if (showHead)
        head.setBounds (7, 0, w - 14, headStripHeight);

    body.setBounds (0, top, w, h);

    const auto bodyRight = static_cast<int> (static_cast<float> (body.getX()) + static_cast<float> (body.getWidth()));
    // For a body 200 wide the button goes to (165, 15) on the head, or to (170, 0) in the 20-pixel
    // strip without one.
    if (showHead)
        closeButton.setBounds (bodyRight - 20 - 15, 15, 20, 20);
    else
        closeButton.setBounds (bodyRight - 20 - 10, 0, 20, 20);

    // Called last, so the tool can rely on the body's new bounds.
    layoutBody();
}

void Gadget2::moved()
{
    // The drawer is a separate desktop window and has to be moved along.
    if (isDrawerShown())
        drawer->setBounds (drawer->getBoundsBeside (body.getScreenBounds()));

    if (isMaximized())
    {
        state.setMaximized (true);
    }
    else
    {
        // Position is stored in this branch alone; saving it while maximized would make restore()
        // return to the display's corner.
        state.setMaximized (false);
        state.setX (getScreenX());
        state.setY (getScreenY());
    }

    onMoved();
}

void Gadget2::setDrawer (juce::Component* content, int side, int width)
{
    if (content == nullptr)
    {
        drawer.reset();
        return;
    }

    // Assigning the new window deletes the previous one directly, without the slide that
    // concealDrawer gives.
    drawer = std::make_unique<GadgetDrawerViewPort> (*this);
    drawer->setContent (content);
    drawer->setSide (side);
    drawer->setDrawerWidth (width);
}

void Gadget2::createDrawer()
{
    drawer = std::make_unique<GadgetDrawerViewPort> (*this);
}

juce::Component* Gadget2::getDrawerContent() const
{
    return drawer != nullptr ? drawer->getContent() : nullptr;
}

bool Gadget2::isDrawerShown() const
{
    return drawer != nullptr && gui::getDesktopAccess().isOnDesktop (*drawer);
}

void Gadget2::toggleDrawer()
{
    if (drawer == nullptr)
        return;

    auto& desktop = gui::getDesktopAccess();
    auto& window = *drawer;
    const auto bodyOnScreen = body.getScreenBounds();

    // The window stays on the desktop until its slide has ended, so a toggle during a slide also
    // lands here and conceals it.
    if (desktop.isOnDesktop (window))
    {
        window.conceal ([&window] { gui::getDesktopAccess().removeFromDesktop (window); });
        return;
    }

    desktop.addToDesktop (window, juce::ComponentPeer::windowIsTemporary);
    // Bounds come after addToDesktop because they are screen coordinates.
    window.setBounds (window.getBoundsBeside (bodyOnScreen));
    window.setVisible (true);
    window.setAlwaysOnTop (true);
    window.toFront (true);
    window.reveal ([this] { repaint(); });
}

void Gadget2::concealDrawer (std::function<void()> followUp)
{
    // Without a drawer followUp is not called either.
    if (drawer == nullptr)
        return;

    auto& window = *drawer;
    // The window is captured by reference and must still exist when the slide ends. It is off the
    // desktop before followUp runs.
    window.conceal ([&window, followUp = std::move (followUp)]
                    {
                        gui::getDesktopAccess().removeFromDesktop (window);

                        if (followUp)
                            followUp();
                    });
}

} // namespace products
