/*
 * Joins bars, active region, hit-point labels and play button into one ruler and decides what a
 * pointer action on its background means. A press in the top strip begins a zoom drag, a press
 * with Shift adds a hit point, and another press moves the play position to a beat. snapToBeat
 * serves both the press and the hover outline, so the outline shows where a plain click would
 * land. The labels and the button sit under the canvas root for their own mouse handling but are
 * painted from here.
 */
#include "tracker/ruler/Ruler.h"

#include "gui/Cursors.h"
#include "gui/DesktopAccess.h"
#include "gui/Fonts.h"
#include "model/Bar.h"
#include "model/Rounding.h"
#include "model/Score.h"
#include "model/Transport.h"
#include "products/Actions.h"
#include "tracker/timePort/ITimePort.h"

namespace tracker::ruler
{

// TimeCanvas1 must stay the first base, since the label container is handed its root.
Ruler::Ruler (timePort::ITimePort& portToUse, model::Score& scoreToUse, model::Transport& transportToUse)
    : TimeCanvas1 (portToUse)
    , HitPointLabelsContainer (scoreToUse.getHitPointList(), portToUse, getRoot(), *this)
    , score (scoreToUse)
    , transport (transportToUse)
    , ranger (portToUse, scoreToUse)
    , playFromBtn (portToUse, transportToUse)
{
    // The button is hit-tested before every label.
    getRoot().addChild (&playFromBtn);
    syncLabels();
}

Ruler::~Ruler()
{
    // The button is a member and is destroyed before the base class that owns the root, so the
    // root has to drop its pointer here.
    getRoot().removeChild (&playFromBtn);
}

std::optional<model::Poser> Ruler::snapToBeat (float x, const juce::ModifierKeys& mods) const
{
    auto position = getPort().xToPosition (x);
    if (! position)
        return std::nullopt;

    if (! mods.isCtrlDown())
    {
        // As for the beat lines: a meter without a usable denominator beats in quarters.
        auto beat = 256;
        if (const auto barTree = score.getBar (position->barId); barTree.isValid())
        {
            // A beat is 1024 divided by the denominator: 256 for 4, 128 for 8. Zero, or one above
            // 1024, would give no usable beat and keeps the 256.
            const auto denominator = model::Bar (barTree).getMeter().den;
            const auto quotient = denominator != 0 ? 1024 / denominator : 0;
            if (quotient > 0)
                beat = quotient;
        }

        // Rounds down to the beat, for negative positions too: with a beat of 256, position 300
        // has offset 44 and becomes 256, while -10 has offset 246 and becomes -256. A plain %
        // would move -10 up to 0.
        const auto offset = ((position->pos % beat) + beat) % beat;
        position->pos -= offset;
    }

    // The score's end is exclusive, so a position exactly on it is refused.
    if (! (*position < score.getEndPoser()))
        return std::nullopt;

    return position;
}

void Ruler::paint (juce::Graphics& g)
{
    auto& port = getPort();
    const auto w = getWidth();
    const auto h = getHeight();

    if (const auto xEnd = port.ticksToX (score.getTotalLength()); xEnd > 0.0f)
    {
        g.setColour (juce::Colour (0xff222222));
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, xEnd, (float) h));
    }

    ranger.paint (g);

    gui::setFont (g, 7);
    for (const auto& barTree : score.getBarList())
    {
        const model::Bar bar (barTree);
        const auto x = port.ticksToX (bar.getGlobalPos());

        // Stopping here relies on the bars being listed in rising position.
        if (x >= (float) w)
            break;

        // The number reaches 34 pixels past the bar's start and may outlast a short bar. A bar at
        // -20 that is 10 wide has ended, but its number still reaches 14, so it is drawn.
        if (x + port.ticksToWidth (bar.getLength()) < 0.0f && x + 34.0f < 0.0f)
            continue;

        g.setColour (juce::Colour (0xff646464));
        g.fillRect (juce::Rectangle<float> (x, 4.0f, 1.0f, (float) (h - 1)));
        g.setColour (juce::Colour (0xffffffff));
        g.drawText (juce::String (bar.getExtNumber()), juce::Rectangle<float> (x + 4.0f, 2.0f, 30.0f, 20.0f),
                    juce::Justification::centredLeft, true);
    }

    g.setColour (juce::Colour (0xff000000));
    g.fillRect (0, h - 1, w, 1);

    // Painted last so that the button lies over the labels, matching its first place in
    // hit-testing.
    paintLabels (g);
    playFromBtn.paint (g);
}

void Ruler::onMouseDown (const juce::MouseEvent& event)
{
    auto& port = getPort();

    if (event.position.y < (float) zoomStripHeight)
    {
        // Remembers the tick under the pointer and the zoom at the press, so the whole drag is
        // measured from one fixed start.
        zoomDragging = true;
        zoomAnchorX = (float) utils::roundHalfToEvenToInt (event.position.x);
        zoomAnchorTicks = port.floatXToTicks (zoomAnchorX);
        zoomAtPress = port.getZoomX();
        return;
    }

    // Hit points use the raw position, without the snapping applied below.
    if (event.mods.isShiftDown())
    {
        if (const auto position = port.xToPosition (event.position.x))
            addHitPointAt (*position);
        return;
    }

    if (const auto position = snapToBeat (event.position.x, event.mods))
    {
        // The local transport is moved and stopped before the play line action is applied and
        // sent.
        transport.setPlayFromPoser (*position);
        transport.stop();
        products::A_SetPlayLinePos (transport, *position).applyAndSend();
    }
}

void Ruler::onMouseUp (const juce::MouseEvent&)
{
    zoomDragging = false;
}

void Ruler::onMouseDrag (const juce::MouseEvent& event)
{
    if (! zoomDragging)
        return;

    // Measured from the press, not from the last move, so nothing accumulates: 50 pixels down adds
    // 0.25 to the zoom at the press, and 50 up takes 0.25 away.
    const auto distance = utils::roundHalfToEvenToInt (event.position.y - event.mouseDownPosition.y);
    RulerMsgSender::sendMessage ({ zoomAnchorTicks, zoomAnchorX, zoomAtPress + (float) distance / 200.0f, false });
}

void Ruler::onMouseMove (const juce::MouseEvent& event)
{
    if (event.position.y <= (float) zoomStripHeight)
    {
        playFromBtn.hideHover();
        repaint();
        return;
    }

    if (event.mods.isShiftDown())
        return;

    if (! getPort().xToPosition (event.position.x))
        return;

    // With Ctrl held a press is not snapped, and no outline is shown for it.
    if (event.mods.isCtrlDown())
        playFromBtn.hideHover();
    else if (const auto position = snapToBeat (event.position.x, event.mods))
        playFromBtn.showHover (*position);
    else
        playFromBtn.hideHover();

    repaint();
}

void Ruler::onMouseEnter (const juce::MouseEvent& event)
{
    applyShiftCursorRule (event.mods);
}

void Ruler::onMouseExit (const juce::MouseEvent&)
{
    playFromBtn.hideHover();
    repaint();
}

void Ruler::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    applyShiftCursorRule (mods);
}

void Ruler::applyShiftCursorRule (const juce::ModifierKeys& mods)
{
    if (! mods.isShiftDown())
    {
        setCursorId (normalCursorId);
        return;
    }

    // A modifier change brings no pointer position, so it is read from the desktop and made
    // relative to the ruler. Inside the zoom strip the cursor is left as it is.
    const auto y = gui::getDesktopAccess().getMousePosition().y - (float) getScreenY();
    if (y > (float) zoomStripHeight)
        setCursorId (hitPointCursorId);
}

void Ruler::setCursorId (int id)
{
    // The id is stored even when there is no Cursors instance to apply it.
    cursorId = id;
    if (auto* cursors = gui::Cursors::getInstance())
        cursors->setCursor (this, id);
}

} // namespace tracker::ruler
