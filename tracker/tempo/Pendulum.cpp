/*
 * Lets a low and a high tempo be set by dragging two plates along a vertical scale, and draws that
 * scale. A drag turns the pointer's height into a tempo, rounds it to a step, keeps it clear of
 * the other end and writes the pair to the tempo state. The write comes back through the property
 * listener, which refreshes the cached low and high, and only then does the drag place its weight.
 * The plates refer to those cached numbers, so a refresh and a repaint are enough to change their
 * labels.
 */
#include "tracker/tempo/Pendulum.h"

#include "gui/Drawing.h"
#include "gui/Fonts.h"
#include "model/Identifiers.h"
#include "model/Rounding.h"
#include "model/TempoState.h"

#include <algorithm>
#include <cmath>

namespace
{
// Halves away from zero, as the weights are placed and the tempi stepped.
int nearestInt (double value)
{
    return utils::saturatingToInt (utils::roundHalfAwayFromZero (value));
}
} // namespace

// Keeps a reference to the number, not a copy: the number must outlive the weight, and paint shows
// whatever it holds at that moment.
PendulumWeight::PendulumWeight (bool isLow, const int& shownValue)
    : low (isLow ? 1 : 0)
    , value (shownValue)
{
}

juce::Colour PendulumWeight::getLabelColour() const
{
    // Exactly 200 still gets the plain colour and 220 the extended one; the low weight stays plain
    // whatever its value.
    return juce::Colour (low == 0 && value > labelLimit ? extendedLabelColour : labelColour);
}

void PendulumWeight::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    // The high weight is full-width along its top edge, the low one along its bottom edge.
    const auto x0 = low != 0 ? 5.0f : 0.0f;
    const auto xTop = low != 0 ? w - 5.0f : w;
    const auto xBottom = low != 0 ? w : w - 5.0f;
    const auto xLeft = low != 0 ? 0.0f : 5.0f;

    juce::Path plate;
    plate.startNewSubPath (x0, 0.0f);
    plate.lineTo (xTop, 0.0f);
    plate.quadraticTo (xTop - 3.0f, 0.0f, xTop, 3.0f);
    plate.lineTo (xBottom, h);
    plate.quadraticTo (xBottom, h - 3.0f, xBottom - 3.0f, h);
    plate.lineTo (xLeft, h);
    plate.quadraticTo (xLeft + 3.0f, h, xLeft, h - 3.0f);
    plate.closeSubPath();

    g.setColour (juce::Colour (0xff7f3014));
    g.fillPath (plate);
    g.setColour (juce::Colour (0xff4c2b0f));
    g.strokePath (plate, juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (juce::Colour (0x22ffffff));
    if (low != 0)
        g.fillRect (juce::Rectangle<float> (7.0f, 1.0f, w - 9.0f, 1.0f));
    else
        g.fillRect (juce::Rectangle<float> (2.0f, 1.0f, w - 4.0f, 1.0f));

    g.setColour (getLabelColour());
    g.setFont (gui::getFont (3));
    g.drawText (juce::String (value), getLocalBounds(), juce::Justification::centred, false);
}

void PendulumWeight::mouseDown (const juce::MouseEvent& event)
{
    if (onPress)
        onPress (event);
}

void PendulumWeight::mouseDrag (const juce::MouseEvent& event)
{
    if (onDrag)
        onDrag (event);
}

//==============================================================================
Pendulum::Pendulum (juce::ValueTree tempoState)
    : tempo (std::move (tempoState))
{
    // Added second, the high weight lies in front where the two plates overlap.
    addAndMakeVisible (lowWeight);
    addAndMakeVisible (highWeight);
    // The listener hears only later changes, so the range already in the state is read here.
    readRange();
    tempo.addListener (this);

    lowWeight.onDrag = [this] (const juce::MouseEvent& e)
    { dragLow (e); };
    highWeight.onDrag = [this] (const juce::MouseEvent& e)
    { dragHigh (e); };
    // Decided once per press: a drag begun at 200 may dip below and still go past 200, while one
    // begun at 180 stops at 200.
    highWeight.onPress = [this] (const juce::MouseEvent&)
    { extended = high >= scaleMaximum; };
}

Pendulum::~Pendulum()
{
    tempo.removeListener (this);
}

void Pendulum::readRange()
{
    const auto range = model::getTempoBpmViewRange (tempo);
    low = range.getLow();
    high = range.getHigh();
}

int Pendulum::getScaleHeight() const noexcept
{
    // A height of 225 leaves a scale of 200 pixels; 25 or less leaves 0 instead of a negative
    // height.
    return std::max (0, getHeight() - bottomMargin - topMargin);
}

float Pendulum::scaleFactor() const noexcept
{
    return static_cast<float> (getScaleHeight()) / static_cast<float> (scaleMaximum);
}

std::optional<float> Pendulum::bpmAtY (float y) const
{
    const auto scale = getScaleHeight();
    if (scale <= 0)
        return std::nullopt;

    // The inverse of the weight placement: on a 200-pixel scale y 15 gives 200, y 155 gives 60 and
    // y 215 gives 0. Nothing is clamped, so a pointer beyond the scale gives more than 200 or less
    // than 0 and the drags must limit it.
    return static_cast<float> (scaleMaximum) - (y - static_cast<float> (topMargin)) / static_cast<float> (scale) * static_cast<float> (scaleMaximum);
}

void Pendulum::placeLowWeight()
{
    // Centred on the scale at the low tempo, but never above the last step below the top.
    const auto shown = std::min (scaleMaximum - step, low);
    // This is the plate's top edge, so half its height comes off: low 60 on a 200-pixel scale
    // gives 140 + 4 = 144, which centres the plate at 155.
    const auto y = static_cast<float> (scaleMaximum - shown) * scaleFactor() + static_cast<float> (topMargin - weightHeight / 2);
    lowWeight.setBounds (0, nearestInt (y), getWidth(), weightHeight);
}

void Pendulum::placeHighWeight()
{
    // On a 200-pixel scale, high 200 puts the plate's top at 4, while 220 or 300 both put it at 1.
    auto y = static_cast<float> (scaleMaximum - high) * scaleFactor() + static_cast<float> (topMargin);
    // Above the scale the weight stays at the top of the rod.
    if (y < static_cast<float> (topMargin))
        y = static_cast<float> (topMargin - 3);

    highWeight.setBounds (0, nearestInt (y - static_cast<float> (weightHeight / 2)), getWidth(), weightHeight);
}

void Pendulum::dragHigh (const juce::MouseEvent& event)
{
    // The event arrives in the coordinates of the weight, which itself moves during the drag, so
    // it is converted to the pendulum's own.
    const auto bpm = bpmAtY (event.getEventRelativeTo (this).position.y);
    if (! bpm.has_value())
        return;

    // 133 bpm becomes 6.65 steps, then 7, then 140.
    const auto stepped = nearestInt (*bpm / static_cast<float> (step)) * step;
    auto newHigh = std::max (low + step, stepped);
    if (! extended)
        newHigh = std::min (scaleMaximum, newHigh);

    const auto range = model::getTempoBpmViewRange (tempo);
    // The listener runs during this write, so high already holds the new value when the weight is
    // placed below.
    model::setTempoBpmViewRange (tempo, model::BpmRange (std::max (range.getLow(), 0), newHigh));
    placeHighWeight();
}

void Pendulum::dragLow (const juce::MouseEvent& event)
{
    const auto bpm = bpmAtY (event.getEventRelativeTo (this).position.y);
    if (! bpm.has_value())
        return;

    auto newLow = nearestInt (*bpm / static_cast<float> (step)) * step;
    // With high at 120 the low end stops at 100; the limit of 0 is applied last and wins over the
    // distance to the high end.
    newLow = std::max (0, std::min (high - step, newLow));

    const auto range = model::getTempoBpmViewRange (tempo);
    model::setTempoBpmViewRange (tempo, model::BpmRange (newLow, range.getHigh()));
    placeLowWeight();
}

void Pendulum::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A tree listener also hears changes in child trees and in other properties, which do not
    // concern the range.
    if (tree != tempo || property != ids::bpmViewRange)
        return;

    // The labels follow at once; the weights keep their places until the next layout.
    readRange();
    repaint();
}

void Pendulum::resized()
{
    placeLowWeight();
    placeHighWeight();
}

void Pendulum::paint (juce::Graphics& g)
{
    const auto h = getHeight();
    const auto d = (getWidth() - rodWidth) / 2;
    const auto line = juce::Colour (lineColour);

    g.setColour (line.withAlpha (static_cast<juce::uint8> (0x4c)));
    gui::fillRoundedRectangle (g, juce::Rectangle<int> (d + 1, 1, rodWidth, h).toFloat(), 5.0f, true, true, true, true);

    const auto rod = juce::Rectangle<int> (d, 0, rodWidth, h).toFloat();
    g.setColour (juce::Colour (rodColour));
    gui::fillRoundedRectangle (g, rod, 5.0f, true, true, true, true);
    g.setColour (line);
    gui::drawRoundedRectangle (g, rod, 5.0f, 1.0f, true, true, true, true);

    // The spacing is truncated, so the last mark may lie a little above the 0 line.
    const auto marks = (scaleMaximum + step - 1) / step;
    // A 207-pixel scale gives a spacing of 20, so the eleventh mark is drawn at 215 while 0 bpm
    // lies at 222.
    const auto spacing = getScaleHeight() / marks;
    g.setColour (line.withAlpha (static_cast<juce::uint8> (0x99)));
    for (int i = 0; i <= marks; ++i)
        g.fillRect (d, topMargin + i * spacing, rodWidth, 1);
}
