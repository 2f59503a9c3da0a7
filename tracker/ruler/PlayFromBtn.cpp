/*
 * Draws the play-from button and starts or stops playback when it is pressed. Play state and
 * position are cached from the transport and refreshed by its tree listener, so a press only sends
 * an action and the button changes its look once the tree does. The hover outline is separate
 * state set by the ruler, which must ask for the repaint itself.
 */
#include "tracker/ruler/PlayFromBtn.h"

#include "gui/Drawing.h"
#include "model/Identifiers.h"
#include "model/Transport.h"
#include "products/Actions.h"
#include "tracker/timePort/ITimePort.h"

#include <algorithm>

namespace tracker::ruler
{
namespace
{
juce::Path playTriangle (float x, float y)
{
    // The corners are offsets inside the 18 pixel button: the left edge runs from (6, 5) to (6,
    // 13) and the tip is at (14, 9).
    juce::Path triangle;
    triangle.addTriangle (x + 6.0f, y + 5.0f, x + 14.0f, y + 9.0f, x + 6.0f, y + 13.0f);
    return triangle;
}
} // namespace

PlayFromBtn::PlayFromBtn (timePort::ITimePort& portToUse, model::Transport& transportToUse)
    : TimeObject (&portToUse)
    , playing (transportToUse.isPlaying())
    , transport (transportToUse)
    , transportTree (transportToUse.getTree())
    , playFromPoser (transportToUse.getPlayFromPoser())
{
    blocksCanvas = true;
    // JUCE ties a listener to the particular ValueTree object it was added to, so the button keeps
    // its own tree as a member for as long as it listens.
    transportTree.addListener (this);
}

PlayFromBtn::~PlayFromBtn()
{
    transportTree.removeListener (this);
}

float PlayFromBtn::getX() const
{
    return port->poserToX (playFromPoser);
}

void PlayFromBtn::mouseDown (const gui::MouseEvent&)
{
    if (playing)
        products::A_Stop (transport).applyAndSend();
    else
        products::A_PlayFrom (transport, transport.getPlayFromPoser()).applyAndSend();
}

void PlayFromBtn::paint (juce::Graphics& g)
{
    const auto bounds = getBounds();
    const auto x = bounds.getX();
    const auto y = bounds.getY();

    g.setColour (juce::Colour (0x33000000));
    gui::fillRoundedRectangle (g, bounds.translated (2.0f, 2.0f), 8.0f, false, true, false, true);
    g.setColour (juce::Colour (0xff006633));
    gui::fillRoundedRectangle (g, bounds, 8.0f, false, true, false, true);
    g.setColour (juce::Colour (0xff333333));
    gui::drawRoundedRectangle (g, bounds, 8.0f, 1.0f, false, true, false, true);

    g.setColour (juce::Colour (playing ? playingLampColour : stoppedLampColour));
    g.fillEllipse (x + 2.0f, y + 2.0f, std::max (0.0f, (float) width - 4.0f), std::max (0.0f, (float) height - 4.0f));

    g.setColour (juce::Colours::white);
    if (playing)
        g.fillRect (juce::Rectangle<float> (x + 6.0f, y + 6.0f, 6.0f, 6.0f));
    else
        g.fillPath (playTriangle (x, y));

    // No outline is drawn where the button already stands.
    if (hoverShown && ! (hoverPoser == playFromPoser))
    {
        const auto hoverX = port->poserToX (hoverPoser);
        g.setColour (juce::Colour (stoppedLampColour));
        gui::drawRoundedRectangle (g, bounds.withX (hoverX), 8.0f, 1.0f, false, true, false, true);
        g.strokePath (playTriangle (hoverX, y), juce::PathStrokeType (1.0f));
    }
}

void PlayFromBtn::showHover (const model::Poser& position)
{
    hoverPoser = position;
    hoverShown = true;
}

void PlayFromBtn::hideHover()
{
    hoverShown = false;
}

void PlayFromBtn::refreshPlayFrom()
{
    playFromPoser = transport.getPlayFromPoser();
}

void PlayFromBtn::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == ids::playStatus)
        playing = transport.isPlaying();
    else if (property == ids::playFromPoser)
    {
        // This must come before the refresh, because getX() follows playFromPoser; the repaint at
        // the end then covers the new place.
        repaint(); // where it stood
        refreshPlayFrom();
    }
    else
        return;

    repaint();
}

} // namespace tracker::ruler
