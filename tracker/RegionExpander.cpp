/*
 * Computes and draws the strip beside a region together with its arrow. layOut turns the port's
 * time positions into pixel geometry without drawing, and paintExpander asks for it afresh at each
 * paint, so the strip follows the port's current mapping.
 */
#include "tracker/RegionExpander.h"

#include "model/Rounding.h"
#include "tracker/timePort/ITimePort.h"

std::optional<RegionExpander::Layout> RegionExpander::layOut (HorizontalDirection side, int height,
                                                              const tracker::timePort::ITimePort& port)
{
    const auto right = side == HorizontalDirection::right;
    const auto a = (int) (right ? port.getRegionEndX() : port.getScoreStartX());
    const auto b = (int) (right ? port.getScoreEndX() : port.getRegionStartX());
    const auto w = b - a;

    if (w <= 0)
        return std::nullopt;

    constexpr int arrowHeight = 80;
    constexpr int gap = 20;
    // The arrow takes 30% of a narrow strip and at most 20 px: a strip 50 wide gives 15, one 200
    // wide gives 20.
    const auto s = juce::jmin (utils::roundHalfToEvenToInt (0.3 * w), 20);
    const auto top = utils::roundHalfToEvenToInt ((height - arrowHeight) * 0.5);
    // Start with the arrow centred in the strip; the branches below move it only when that leaves
    // it too far from the region.
    auto c = a + utils::roundHalfToEvenToInt ((w - s) * 0.5);

    int base = 0;
    int tip = 0;

    if (right)
    {
        // For a = 100 and w = 200 the centred x is 190, so the base goes to 120 and the tip to
        // 140. For w = 30 the centred x is 110, which is nearer than the gap and is kept.
        base = juce::jmin (a + gap, c);
        tip = base + s;
    }
    else
    {
        // Here the region lies at b, so the distance is measured from the arrow's right side. For
        // a = 0 and b = 200, c moves from 90 to 160, giving a tip at 160 and a base at 180.
        if (b - c - s > gap)
            c = b - s - gap;
        tip = c;
        base = c + s;
    }

    return Layout { { a, 0, w, height }, { base, top }, { tip, top + arrowHeight / 2 }, { base, top + arrowHeight } };
}

void RegionExpander::paintExpander (juce::Graphics& g, juce::Component& component, tracker::timePort::ITimePort& port) const
{
    if (! shown)
        return;

    const auto layout = layOut (direction, component.getHeight(), port);
    if (! layout.has_value())
        return;

    g.setColour (juce::Colour (stripColour));
    g.fillRect (layout->strip);

    juce::Path arrow;
    arrow.addTriangle (layout->baseTop.toFloat(), layout->tip.toFloat(), layout->baseBottom.toFloat());
    g.setColour (juce::Colour (arrowColour));
    g.fillPath (arrow);
    g.setColour (juce::Colour (stripColour));
    g.strokePath (arrow, juce::PathStrokeType (1.0f));
}
