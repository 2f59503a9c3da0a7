/*
 * Turns a zoom value into a wheel angle for painting and a dragged angle back into a value. A
 * press records the starting angle, and each drag adds the distance moved to it and passes the
 * result to setZoom, which updates the shown value, the bound tree and onZoom. Changes made to the
 * tree elsewhere come in through valueTreePropertyChanged. Drawing and dragging both rely on the
 * ridge angle that resized works out, so the wheel needs its bounds first.
 */
#include "gui/Zoomer.h"

#include <cmath>

namespace gui
{
namespace
{
const juce::Colour centreMarkerColour { 0xff5eb273 };
const juce::Colour offCentreMarkerColour { 0xffdd1111 };

// The colour moved a third of the way to white.
juce::Colour lightened (juce::Colour c)
{
    // A channel of 0 becomes 85 and 255 stays 255, so the result cannot overflow.
    const auto channel = [] (juce::uint8 v) {
        return static_cast<juce::uint8> (255.0 - (255.0 - v) * 2.0 / 3.0);
    };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

juce::Colour grey (juce::uint8 alpha, int shade)
{
    const auto s = static_cast<juce::uint8> (shade);
    return juce::Colour (s, s, s, alpha);
}
} // namespace

Zoomer::Zoomer() = default;

Zoomer::~Zoomer()
{
    if (boundTree)
        boundTree->removeListener (this);
}

// The angle formulas take minimum <= centre <= maximum for granted. The zoom already shown is left
// as it is.
void Zoomer::setRange (float minimum, float maximum, float centre)
{
    minZoom = minimum;
    maxZoom = maximum;
    centreZoom = centre;
}

void Zoomer::setVertical (bool vertical)
{
    // Insets, diameter and ridge angle follow only in resized, so the direction has to be set
    // before the bounds.
    horizontal = vertical ? 0 : 1;
}

void Zoomer::attach (const juce::ValueTree& tree, const juce::Identifier& property)
{
    if (boundTree)
        boundTree->removeListener (this);

    // Listeners belong to one ValueTree object, not to the data it shares, so the wheel listens on
    // its own copy, which lives as long as it does.
    boundTree = tree;
    boundTree->addListener (this);
    boundProperty = property;
    zoom = clampToRange (static_cast<float> (boundTree->getProperty (boundProperty)));
    repaint();
}

void Zoomer::setZoom (float x)
{
    zoom = clampToRange (x);

    // With a range of 0 to 100, a request for 120 shows 100 but stores and reports 120. This
    // listener is left out of the notification because valueTreePropertyChanged would replace the
    // clamped 100 with the stored 120.
    if (boundTree && boundTree->isValid()
        && static_cast<double> (boundTree->getProperty (boundProperty)) != static_cast<double> (x))
    {
        boundTree->setPropertyExcludingListener (this, boundProperty, static_cast<double> (x), nullptr);
    }

    if (onZoom)
        onZoom (x);
}

// Changes only the shown value: no tree write, no callback and no repaint.
void Zoomer::setZoomQuietly (float x)
{
    zoom = clampToRange (x);
}

float Zoomer::clampToRange (float x) const
{
    // The upper limit is raised to the minimum if it lies below it, since jlimit needs ordered
    // limits.
    return juce::jlimit (minZoom, juce::jmax (minZoom, maxZoom), x);
}

// Each side of the centre is scaled on its own, so both ends reach the full angle even when the
// centre is not halfway. With 10 to 200 and a centre of 100, 55 gives -36 degrees and 150 gives
// +36.
float Zoomer::angleForZoom (float value) const
{
    // A range without room on one side of the centre keeps the wheel at rest there.
    if (value >= centreZoom)
        return maxZoom != centreZoom ? maxAngle * (value - centreZoom) / (maxZoom - centreZoom) : 0.0f;

    return centreZoom != minZoom ? -maxAngle * (centreZoom - value) / (centreZoom - minZoom) : 0.0f;
}

// The inverse of angleForZoom, stopped at the ends: with 0 to 100 around 50, an angle of 108
// degrees gives t = 1.5 and would mean 125, but returns 100.
float Zoomer::zoomForAngle (float angle) const
{
    const auto t = angle / maxAngle;

    if (t >= 0.0f)
        return juce::jmin (maxZoom, centreZoom + t * (maxZoom - centreZoom));

    return juce::jmax (minZoom, centreZoom + t * (centreZoom - minZoom));
}

void Zoomer::resized()
{
    const auto length = static_cast<float> (isHorizontal() ? getWidth() : getHeight());
    insetX = isHorizontal() ? 4.0f : 1.0f;
    insetY = isHorizontal() ? 1.0f : 4.0f;
    wheelDiameter = length - 10.0f;
    // The angle whose chord on the wheel's circle is 8 pixels. A length of 110 gives a diameter of
    // 100 and about 0.16 radians; a diameter under 8 can push asin out of its domain and give NaN,
    // which getUsableRidgeAngle turns into 0.
    ridgeAngle = 2.0f * std::asin (ridgeSpacing / (length - 10.0f));
}

float Zoomer::getUsableRidgeAngle() const noexcept
{
    // Too short a wheel gives no angle (or a negative one) and would never finish its ridges.
    return std::isfinite (ridgeAngle) && ridgeAngle > 0.0f ? ridgeAngle : 0.0f;
}

float Zoomer::ridgePosition (float a) const
{
    const auto radius = wheelDiameter / 2.0f;
    // Angle 0 lies in the middle, and the sine crowds ridges towards the rims as on a real wheel.
    // Growing angles move right, or up when vertical, hence the minus for y.
    return isHorizontal() ? insetX + radius + radius * std::sin (a) : insetY + radius - radius * std::sin (a);
}

void Zoomer::mouseDown (const juce::MouseEvent&)
{
    dragStartAngle = angleForZoom (zoom);
}

void Zoomer::mouseDrag (const juce::MouseEvent& e)
{
    const auto theta = getUsableRidgeAngle();

    if (isHorizontal())
    {
        const auto h = static_cast<float> (getHeight());

        // Straying more than one wheel height above or below it asks for the centre value; coming
        // back resumes the drag, as the starting angle is kept.
        if (e.position.y < -h || e.position.y > 2.0f * h)
            setZoom (centreZoom);
        else
            setZoom (zoomForAngle (dragStartAngle + static_cast<float> (juce::roundToInt (e.position.x - e.mouseDownPosition.x)) * theta / ridgeSpacing));
    }
    else
    {
        const auto w = static_cast<float> (getWidth());

        if (e.position.x < -w || e.position.x > 2.0f * w)
            setZoom (centreZoom);
        else
            setZoom (zoomForAngle (dragStartAngle - static_cast<float> (juce::roundToInt (e.position.y - e.mouseDownPosition.y)) * theta / ridgeSpacing));
    }

    repaint();
}

void Zoomer::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto angle = angleForZoom (zoom);
    const juce::Rectangle<float> wheel (insetX, insetY, juce::jmax (0.0f, w - 2.0f * insetX),
                                        juce::jmax (0.0f, h - 2.0f * insetY));

    g.fillAll (juce::Colour (0xff333333));
    g.setColour (juce::Colour (0xff222222));
    g.fillRect (wheel);

    const auto theta = getUsableRidgeAngle();

    if (theta > 0.0f)
    {
        // The ridges across the inner span of the wheel, front ones bright, rim ones dark,
        // with a faint band between neighbours.
        const auto innerStart = isHorizontal() ? insetY + 1.0f : insetX + 1.0f;
        const auto innerLength = (isHorizontal() ? h - insetY - 1.0f : w - insetX - 1.0f) - innerStart;
        std::optional<float> previous;

        // Starting half a step on puts the first ridge at the edge of the marker drawn below.
        for (auto phi = theta / 2.0f; phi < fullTurn + theta / 2.0f; phi += theta)
        {
            const auto alpha = angle + phi;
            const auto cosine = std::cos (alpha);

            // A negative cosine means the ridge is on the far side of the wheel.
            if (cosine < 0.0f)
                continue;

            const auto p = ridgePosition (alpha);
            // Runs from 102 at the front (cosine 1) down to 51 at the rim (cosine 0).
            const auto shade = static_cast<int> (102.0f / (2.0f - cosine));

            if (previous)
            {
                g.setColour (grey (0x33, shade));

                // The visible ridges run to one rim, then resume at the opposite one after the
                // hidden half. There the position jumps backwards, and this test keeps a band from
                // being drawn across the whole wheel.
                if (isHorizontal() && p > *previous)
                    g.fillRect (juce::Rectangle<float> (*previous, innerStart, p - *previous, innerLength));
                else if (! isHorizontal() && *previous > p)
                    g.fillRect (juce::Rectangle<float> (innerStart, p, innerLength, *previous - p));
            }

            g.setColour (grey (0xff, shade));

            if (isHorizontal())
                g.fillRect (juce::Rectangle<float> (p, innerStart, 1.0f, innerLength));
            else
                g.fillRect (juce::Rectangle<float> (innerStart, p, innerLength, 1.0f));

            previous = p;
        }

        // The marker: the band of one ridge step around the wheel's angle.
        const auto first = ridgePosition (angle - theta / 2.0f);
        const auto second = ridgePosition (angle + theta / 2.0f);
        const auto marker = (isHorizontal() ? juce::Rectangle<float> (first, insetY, second - first, h - 2.0f * insetY)
                                            : juce::Rectangle<float> (insetX, second, w - 2.0f * insetX, first - second))
                                .reduced (1.0f);
        // Exact comparison works here: a return to the centre assigns centreZoom itself, and
        // zoomForAngle yields it unchanged for angle 0.
        const auto markerColour = zoom == centreZoom ? centreMarkerColour : offCentreMarkerColour;

        g.setColour (markerColour);
        g.fillRoundedRectangle (marker, 1.0f);

        g.setColour (lightened (markerColour));
        g.fillRect (juce::Rectangle<float> (marker.getX() + 1.0f, marker.getY() + 1.0f, 1.0f, marker.getHeight() - 2.0f));
        g.fillRect (juce::Rectangle<float> (marker.getX() + 1.0f, marker.getY() + 1.0f, marker.getWidth() - 2.0f, 1.0f));
    }

    g.setColour (juce::Colour (0xff111111));
    g.drawRect (wheel, 1.0f);
}

void Zoomer::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A tree also reports changes in its descendants, so both the tree and the property are
    // checked.
    if (! boundTree || tree != *boundTree || property != boundProperty)
        return;

    zoom = static_cast<float> (tree.getProperty (property));
    repaint();
}

} // namespace gui
