/*
 * Draws the active region's box with the track names, and the beat ticks of the score's bars. The
 * region is cached and its x and width are worked out from the port when asked for, so the box
 * follows the port's current mapping. A tree listener refreshes the cache and asks for a redraw.
 */
#include "tracker/ruler/Ranger.h"

#include "gui/Drawing.h"
#include "gui/Fonts.h"
#include "model/Bar.h"
#include "model/Identifiers.h"
#include "model/Score.h"
#include "tracker/timePort/ITimePort.h"

#include <algorithm>

namespace tracker::ruler
{

// The region is read through scoreTree, so scoreTree must stay declared before region.
Ranger::Ranger (timePort::ITimePort& portToUse, model::Score& score)
    : TimeObject (&portToUse)
    , scoreTree (score.getTree())
    , region (model::Score (scoreTree).getActiveRegion())
{
    scoreTree.addListener (this);
}

Ranger::~Ranger()
{
    scoreTree.removeListener (this);
}

float Ranger::getX() const
{
    return port->poserToX (region.start);
}

float Ranger::getWidth() const
{
    return port->poserToX (region.end) - getX();
}

void Ranger::paint (juce::Graphics& g)
{
    const auto bounds = getBounds();
    const auto x = bounds.getX();
    const auto w = bounds.getWidth();

    g.setColour (juce::Colour (fillColour));
    gui::fillRoundedRectangle (g, bounds, 3.0f, true, true, false, false);
    g.setColour (juce::Colour (0xffe1e9f8));
    g.fillRect (juce::Rectangle<float> (x + 1.0f, 21.0f, std::max (w - 2.0f, 0.0f), 1.0f));
    g.setColour (juce::Colour (0xff000000));
    gui::drawRoundedRectangle (g, bounds, 3.0f, 1.0f, true, true, false, false);

    // Beat ticks along the bottom of the whole score, not only inside the box.
    const model::Score score (scoreTree);
    for (const auto& barTree : score.getBarList())
        port->paintBeatLines (g, model::Bar (barTree), juce::Colour (0xff666666), 40.0f, 33.0f);

    auto textBox = bounds;
    // Insets the names by 25 pixels. In a narrower box the whole width is removed, leaving an
    // empty text area instead of a negative one.
    textBox.removeFromLeft (std::min (w, 25.0f));
    const auto names = score.getTrackNamesSummary();
    const auto fill = juce::Colour (fillColour);

    gui::setFont (g, 10);
    // A light copy one pixel down and right, drawn first, gives the dark text above it an engraved
    // look.
    g.setColour (fill.withBrightness (0.9f));
    g.drawText (names, textBox.translated (1.0f, 1.0f), juce::Justification::centredLeft, true);
    g.setColour (fill.withBrightness (0.2f));
    g.drawText (names, textBox, juce::Justification::centredLeft, true);
}

void Ranger::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // Only the region is cached. Names and bars are read afresh on each paint, so other properties
    // just need the redraw below.
    if (property == ids::activeRegion)
        region = model::Score (scoreTree).getActiveRegion();

    repaint();
}

} // namespace tracker::ruler
