/*
 * Turns a drag around the centre into a number in a value tree and paints the number read back
 * from it. mouseDrag converts the mouse position to an angle and then a value, and writes that to
 * the tree; the tree's callback leads to refresh, which stores the value and repaints. The knob's
 * own value is thus never set by the drag directly.
 */
#include "products/gadget/GadgetKnob.h"

#include <cmath>

namespace products
{

GadgetKnob::GadgetKnob() = default;

GadgetKnob::~GadgetKnob()
{
    boundTree.removeListener (this);
}

void GadgetKnob::attach (juce::ValueTree tree, const juce::Identifier& property)
{
    boundTree.removeListener (this);
    boundTree = std::move (tree);
    boundProperty = property;
    refresh();
    boundTree.addListener (this);
}

void GadgetKnob::refresh()
{
    if (! boundTree.isValid() || ! boundTree.hasProperty (boundProperty))
        return;

    // Taken as stored, without limiting it to the range; the limiting is done in mouseDrag before
    // it writes.
    value = static_cast<float> (static_cast<double> (boundTree[boundProperty]));
    repaint();
}

float GadgetKnob::valueToAngle (float v) const
{
    // The sweep is 3/2 pi, centred on the top: 0 gives -3/4 pi, 0.5 gives 0 and 1 gives 3/4 pi.
    return (v - minimum) * 3.0f * juce::MathConstants<float>::pi / 2.0f - 3.0f * juce::MathConstants<float>::pi / 4.0f;
}

float GadgetKnob::angleToValue (float angle) const
{
    constexpr auto pi = juce::MathConstants<float>::pi;
    // Pointing right, pi / 2, gives (5/4) / (3/2), about 0.83.
    return (angle + 3.0f * pi / 4.0f) / (3.0f * pi / 2.0f) * (maximum - minimum) + minimum;
}

void GadgetKnob::paintIndicator (juce::Graphics& g, float radius) const
{
    // cos and sin count from the right, not from the top, hence the quarter turn back. At 0.5 the
    // dot is straight up.
    const auto t = valueToAngle (value) - juce::MathConstants<float>::halfPi;
    const auto x = static_cast<float> (getWidth()) * 0.5f + std::cos (t) * radius;
    const auto y = static_cast<float> (getHeight()) * 0.5f + std::sin (t) * radius;

    g.setColour (juce::Colour (0xff808080));
    g.fillEllipse (x - 3.0f, y - 3.0f, 6.0f, 6.0f);
}

juce::Path GadgetKnob::makeCirclePath() const
{
    const auto w = getWidth();
    const auto h = getHeight();
    // Rounded down to an even number so that halving it is exact: 31 x 40 gives 30.
    const auto d = 2 * (std::min (w, h) / 2);

    juce::Path circle;
    circle.addEllipse (juce::Rectangle<int> (getX() + w / 2 - d / 2, getY() + h / 2 - d / 2, d, d).toFloat());
    return circle;
}

void GadgetKnob::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto cx = static_cast<float> (w / 2);
    const auto cy = static_cast<float> (h / 2);
    const auto r = std::min (w, h) / 2;

    const auto circle = [cx, cy] (float radius)
    { return juce::Rectangle<float> (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius); };

    g.setColour (juce::Colour (0xff666666));
    g.fillEllipse (circle (static_cast<float> (r)));

    // With r = 20 the ring radius is 18, and its 3 pixel stroke spans 16.5 to 19.5, inside the
    // grey disc.
    const auto ringRadius = static_cast<float> (static_cast<int> (static_cast<float> (r) - 1.5f));
    g.setColour (juce::Colours::white);
    g.drawEllipse (circle (ringRadius), 3.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffbbbbbb), static_cast<float> (w), 0.0f,
                                             juce::Colours::white, 0.0f, static_cast<float> (h), false));
    g.fillEllipse (circle (static_cast<float> (r - 6)));

    paintIndicator (g, ringRadius);
}

void GadgetKnob::mouseDrag (const juce::MouseEvent& e)
{
    constexpr auto pi = juce::MathConstants<float>::pi;

    const auto dx = e.position.x - static_cast<float> (getWidth() / 2);
    const auto dy = e.position.y - static_cast<float> (getHeight() / 2);

    // Too near the centre for the angle to mean anything.
    if (std::hypot (dx, dy) <= 10.0f)
        return;

    // atan2 is 0 at the right; the quarter turn makes up 0, and the wrap brings the lower left
    // quarter back to negative angles.
    auto angle = std::atan2 (dy, dx) + pi / 2.0f;
    if (angle > pi)
        angle -= 2.0f * pi;
    else if (angle < -pi)
        angle += 2.0f * pi;

    // The open quarter at the bottom falls outside the range: its right half is held at the
    // maximum, its left half at the minimum.
    const auto newValue = juce::jmin (maximum, juce::jmax (minimum, angleToValue (angle)));

    // The knob shows the new value when the tree reports the change.
    if (boundTree.isValid())
        boundTree.setProperty (boundProperty, static_cast<double> (newValue), nullptr);
}

void GadgetKnob::valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& changed)
{
    // A listener also hears changes in child trees, so a property of the same name there must be
    // ruled out.
    if (changedTree == boundTree && changed == boundProperty)
        refresh();
}

} // namespace products
