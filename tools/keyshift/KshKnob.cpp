/*
 * Turns drags around a dial into a key or an interval in the shared state, and shows whatever the
 * state then holds. A drag becomes an angle, then one of fifteen positions, and selectPosition
 * writes the matching value without moving the pointer itself. The write notifies the knob as a
 * listener of the tree; readPosition then looks up the position and turns the pointer, so changes
 * made elsewhere take the same path. The plate draws its labels by asking the knob through
 * IKshKnob.
 */
#include "tools/keyshift/KshKnob.h"

#include "gui/Fonts.h"
#include "model/Rounding.h"
#include "tools/keyshift/KshIdentifiers.h"
#include "tools/keyshift/KshKeyKnobIdentifiers.h"

#include <TslBinaryData.h>

#include <cmath>

namespace
{
// The pointer's picture: 22.7 x 99.1 units, one unit a pixel, turned about its middle.
constexpr float pointerWidth = 22.7f;
constexpr float pointerHeight = 99.1f;

constexpr double twoPi = juce::MathConstants<double>::twoPi;

// Gives null when the picture cannot be read; the knob then works without a pointer, hence the
// null checks.
std::unique_ptr<juce::Drawable> loadPointer()
{
    return juce::Drawable::createFromImageData (TslBinaryData::KshKnobPointer_svg,
                                                static_cast<size_t> (TslBinaryData::KshKnobPointer_svgSize));
}

// A quality chosen with the quality buttons fitted to another degree: the perfect degrees
// take Per for Maj and Min, the others Maj for Per and Min for Dim (the host reads Dim as
// minor there).
int fitQualityToDegree (int quality, int degree)
{
    if (music::isPerfectClassDegree (degree))
        return quality == music::Interval::major || quality == music::Interval::minor ? music::Interval::perfect : quality;

    if (quality == music::Interval::perfect)
        return music::Interval::major;

    return quality == music::Interval::diminished ? music::Interval::minor : quality;
}

bool isKnownQuality (int quality)
{
    // Relies on perfect and augmented being the two ends of the enum's values.
    return quality >= music::Interval::perfect && quality <= music::Interval::augmented;
}
} // namespace

//==============================================================================
KshKnobPlate::KshKnobPlate (IKshKnob& knobToShow, juce::ValueTree stateTree)
    : knob (knobToShow)
    , state (std::move (stateTree))
{
    // The listener is registered on this ValueTree object, not on the data it shares, so the plate
    // keeps its own copy as a member for as long as it listens.
    state.addListener (this);
}

KshKnobPlate::~KshKnobPlate()
{
    state.removeListener (this);
}

juce::Point<float> KshKnobPlate::getLabelCentre (int position) const
{
    const auto radius = static_cast<float> (getWidth() - 25) / 2.0f;
    // Fifteen positions take 24 degrees each, and the 90 moves position 0 from the right to the
    // top. As y grows downwards, larger angles go clockwise: position 5 gives 30 degrees, to the
    // lower right.
    const auto angle = juce::degreesToRadians (static_cast<float> (position * 24 - 90));
    return { static_cast<float> (getWidth()) / 2.0f + radius * std::cos (angle),
             static_cast<float> (getHeight()) / 2.0f + radius * std::sin (angle) };
}

void KshKnobPlate::paint (juce::Graphics& g)
{
    g.setFont (gui::getFont (7));

    for (int i = 0; i < knob.getPositionCount(); ++i)
    {
        const auto centre = getLabelCentre (i);

        if (knob.isSourceKeyPosition (i))
        {
            g.setColour (juce::Colour (sourceKeyColour));
            g.fillEllipse (juce::Rectangle<float> (20.0f, 20.0f).withCentre (centre));
        }

        g.setColour (juce::Colours::black);
        g.drawText (knob.getLabel (i), juce::Rectangle<float> (40.0f, 20.0f).withCentre (centre),
                    juce::Justification::centred, false);
    }
}

void KshKnobPlate::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == ksh::ids::selectedKey || property == ksh::ids::sourceKey || property == ksh::ids::knobKeyType)
        repaint();
}

//==============================================================================
KshKnob::KshKnob (IKeyshift& owner, juce::ValueTree stateTree)
    : product (owner)
    , state (stateTree)
    , plate (*this, stateTree)
    , pointer (loadPointer())
{
    // The plate fills the knob and gets the mouse events, so the knob listens to it for the drags.
    // The pointer is added later so that it lies above the plate.
    addAndMakeVisible (plate);
    plate.addMouseListener (this, false);

    if (pointer != nullptr)
        addAndMakeVisible (*pointer);

    readPosition();
    state.getTree().addListener (this);
}

KshKnob::~KshKnob()
{
    state.getTree().removeListener (this);
    plate.removeMouseListener (this);
}

juce::String KshKnob::getKeyName (int keyPosition)
{
    static const juce::StringArray names { "C", "G", "D", "A", "E", "B", "F#", "C#", "Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F" };
    return names[keyPosition];
}

int KshKnob::getDegree (int intervalPosition)
{
    if (intervalPosition <= 0 || intervalPosition >= positionCount)
        return 0;

    return intervalPosition <= 7 ? intervalPosition : intervalPosition - positionCount;
}

std::optional<int> KshKnob::getPositionAt (juce::Point<int> offsetFromMiddle)
{
    const auto dx = static_cast<double> (offsetFromMiddle.x);
    const auto dy = static_cast<double> (offsetFromMiddle.y);

    if (std::hypot (dx, dy) <= deadRadius)
        return std::nullopt;

    // Clockwise from the top.
    auto angle = std::atan2 (dy, dx) + twoPi / 4.0;
    if (angle < 0.0)
        angle += twoPi;
    // Adding a full turn to a tiny negative angle can round to exactly a full turn, which is the
    // same direction as 0.
    if (angle >= twoPi)
        angle -= twoPi;

    // Each position owns the 12 degrees on either side of it. A point straight to the right is at
    // 90 degrees, and 90 / 24 = 3.75 gives position 4. At 350 degrees the result 14.58 rounds to
    // 15, which the remainder brings back to position 0.
    const auto nearest = utils::roundHalfAwayFromZeroToInt (angle / (twoPi / positionCount));
    return nearest % positionCount;
}

juce::String KshKnob::getLabel (int labelPosition) const
{
    if (mode == KshState::keyMode)
        return getKeyName (labelPosition);

    return labelPosition == 0 ? juce::String (".") : juce::String (getDegree (labelPosition));
}

bool KshKnob::isSourceKeyPosition (int keyPosition) const
{
    if (mode != KshState::keyMode)
        return false;

    const auto source = state.getSourceKey();
    // Only the names are compared, so a source key "A_Minor" marks A at position 3, and F# and Gb
    // remain different positions.
    return source.has_value() && source->getName() == getKeyName (keyPosition);
}

void KshKnob::readPosition()
{
    mode = state.getTransposingMode();

    if (mode == KshState::keyMode)
    {
        const auto name = state.getSelectedKey().getName();
        // A name that is not on the knob, such as "G#", matches nothing and leaves the position as
        // it was.
        for (int i = 0; i < positionCount; ++i)
        {
            if (getKeyName (i) == name)
            {
                position = i;
                break;
            }
        }
    }
    else if (const auto interval = state.getSelectedInterval())
    {
        for (int i = 1; i < positionCount; ++i)
        {
            if (getDegree (i) == interval->getDegree())
            {
                position = i;
                break;
            }
        }
    }
    else
    {
        position = 0;
    }

    turnPointer();
    // This redraws the plate along with the ring, which a mode change needs because the plate's
    // own listener does not react to transposingMode.
    repaint();
}

void KshKnob::mouseDrag (const juce::MouseEvent& e)
{
    // The event may come from the plate, so its point is converted to the knob's coordinates
    // first.
    const auto point = e.getEventRelativeTo (this).getPosition();
    if (const auto reached = getPositionAt (point - juce::Point<int> (getWidth() / 2, getHeight() / 2)))
        selectPosition (*reached);
}

void KshKnob::selectPosition (int newPosition)
{
    if (mode == KshState::intervalMode)
    {
        if (newPosition == 0)
        {
            state.removeSelectedInterval();
        }
        else
        {
            const auto degree = getDegree (newPosition);
            int quality = music::isPerfectClassDegree (degree) ? music::Interval::perfect : music::Interval::major;

            // The quality last pressed takes precedence over the default. With minor last pressed,
            // a perfect-class degree becomes perfect and any other degree becomes minor.
            if (const auto lastPressed = state.getLastPressedInterval(); lastPressed && isKnownQuality (lastPressed->getQuality()))
                quality = fitQualityToDegree (lastPressed->getQuality(), degree);

            state.setSelectedInterval (music::Interval (degree, quality));
        }
    }
    else
    {
        state.setSelectedKey (KshKey::fromName (getKeyName (newPosition), state.getKnobKeyType() == KshState::minorKeys));
    }

    // The first drag event only records its position. After that the position has to change, so
    // moving the mouse within one position does not transpose again. The new choice is already in
    // the state when the product is called.
    if (lastDraggedPosition.has_value() && *lastDraggedPosition != newPosition)
    {
        repaint();
        if (state.getAutoPlay())
            product.transposeMusic();
    }

    lastDraggedPosition = newPosition;
}

void KshKnob::turnPointer()
{
    if (pointer == nullptr)
        return;

    const auto angle = static_cast<float> (twoPi * position / positionCount);
    // The picture's middle goes to the origin, is turned there and is then carried to the knob's
    // middle; turning it first would swing it round its corner. Position 5 gives a third of a
    // turn.
    pointer->setDrawableTransform (juce::AffineTransform::translation (-pointerWidth / 2.0f, -pointerHeight / 2.0f)
                                       .rotated (angle)
                                       .translated (static_cast<float> (getWidth()) / 2.0f,
                                                    static_cast<float> (getHeight()) / 2.0f));
}

void KshKnob::paint (juce::Graphics& g)
{
    const auto x0 = static_cast<float> (getWidth() / 2 - 25);
    const auto y0 = static_cast<float> (getHeight() / 2 - 25);

    g.setColour (juce::Colour (mode == KshState::intervalMode ? intervalModeRingColour : keyModeRingColour));
    g.drawEllipse (x0 + 2.0f, y0 + 2.0f, 46.0f, 46.0f, 4.0f);
    g.setColour (juce::Colours::black);
    g.drawEllipse (x0, y0, 50.0f, 50.0f, 2.0f);
}

void KshKnob::resized()
{
    plate.setBounds (getLocalBounds());
    turnPointer();
}

void KshKnob::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == ksh::ids::selectedKey || property == ksh::ids::selectedInterval || property == ksh::ids::knobKeyType
        || property == ksh::ids::transposingMode)
        readPosition();
}
