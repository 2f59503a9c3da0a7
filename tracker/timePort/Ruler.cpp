/*
 * Draws a line and a number for each bar reaching into the strip, with positions taken from the
 * shared time port so that they follow its scroll and zoom.
 */
#include "tracker/timePort/Ruler.h"

#include "gui/Fonts.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "tracker/timePort/ITimePort.h"

namespace tracker::ruler
{

Ruler::Ruler (timePort::ITimePort& portToUse, Score& scoreToUse)
    : port (portToUse)
    , score (scoreToUse)
{
}

void Ruler::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff333333));

    const auto width = (float) getWidth();
    const auto height = getHeight();
    gui::setFont (g, 24);

    for (const auto& barTree : score.getBarList())
    {
        const Bar bar (barTree);
        const auto x = port.ticksToX (bar.getGlobalPos());

        // Ending the loop here relies on the bars being listed in time order.
        if (x >= width)
            break;

        // A bar starting at -40 with a width of 30 ends at -10 and is skipped.
        if (x + port.ticksToWidth (bar.getLength()) < 0.0f)
            continue;

        // Floor keeps -0.5 at pixel -1, where a bare cast would give 0.
        const auto left = (int) std::floor (x);
        g.setColour (juce::Colour (0xff8a8a8a));
        g.fillRect (left, 0, 1, height);
        g.setColour (juce::Colour (0xffdddddd));
        g.drawText (juce::String (bar.getExtNumber()), left + 3, 0, 60, height, juce::Justification::centredLeft, false);
    }
}

} // namespace tracker::ruler
