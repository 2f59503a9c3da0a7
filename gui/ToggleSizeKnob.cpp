/*
 * Shows a three-position lever above a drawn spring and base, and keeps it in step with a property
 * of the tempo state. A press or drag makes the lever write the position it shares with the knob
 * and call onChange, which passes the value to the model. Property changes, whether they began
 * here or elsewhere, come back through valueTreePropertyChanged, and applyPosition then switches
 * the picture.
 */
#include "gui/ToggleSizeKnob.h"

#include "gui/Drawing.h"
#include "model/Identifiers.h"
#include "model/TempoState.h"

#include <TslBinaryData.h>

namespace
{
const juce::Rectangle<float> pictureViewBox { 0.0f, 0.0f, 45.0f, 75.0f };

std::unique_ptr<juce::Drawable> loadPicture (const char* data, int size)
{
    auto picture = juce::Drawable::createFromImageData (data, static_cast<size_t> (size));
    // Checked in debug builds only; elsewhere a picture that failed to load stays null, which is
    // why the loops below test each pointer.
    jassert (picture != nullptr);
    return picture;
}
} // namespace

// Holds a reference to the knob's own position, not a copy, so that int must outlive the lever.
ToggleSizeKnob::Lever::Lever (int& knobPosition)
    : topDrawable (loadPicture (TslBinaryData::SizeKnobTop_svg, TslBinaryData::SizeKnobTop_svgSize)),
      middleDrawable (loadPicture (TslBinaryData::SizeKnobMiddle_svg, TslBinaryData::SizeKnobMiddle_svgSize)),
      bottomDrawable (loadPicture (TslBinaryData::SizeKnobBottom_svg, TslBinaryData::SizeKnobBottom_svgSize)),
      position (knobPosition)
{
    // Added without being made visible: showPosition decides which one appears.
    for (auto* picture : { bottomDrawable.get(), middleDrawable.get(), topDrawable.get() })
        if (picture != nullptr)
            addChildComponent (picture);
}

ToggleSizeKnob::Lever::~Lever()
{
    bottomDrawable.reset();
    middleDrawable.reset();
    topDrawable.reset();
    onChange = nullptr;
}

void ToggleSizeKnob::Lever::showPosition()
{
    // Guards the index below and leaves the current picture showing. Position 2 picks shown[1],
    // the middle one.
    if (position < 1 || position > 3)
        return;

    const juce::Drawable* shown[] { topDrawable.get(), middleDrawable.get(), bottomDrawable.get() };

    for (auto* picture : { topDrawable.get(), middleDrawable.get(), bottomDrawable.get() })
        if (picture != nullptr)
            picture->setVisible (picture == shown[position - 1]);
}

// Reads the position back from what is visible, counted from 1 as in showPosition; 0 means that no
// picture shows.
int ToggleSizeKnob::Lever::getShownPicture() const
{
    const juce::Drawable* pictures[] { topDrawable.get(), middleDrawable.get(), bottomDrawable.get() };

    for (int i = 0; i < 3; ++i)
        if (pictures[i] != nullptr && pictures[i]->isVisible())
            return i + 1;

    return 0;
}

void ToggleSizeKnob::Lever::resized()
{
    // Fitting to an empty area would scale to zero and give a transform that cannot be inverted.
    if (getLocalBounds().isEmpty())
        return;

    // Mapped by the pictures' view box, not by the bounds of what they draw.
    const auto transform = juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                               .getTransformToFit (pictureViewBox, getLocalBounds().toFloat());

    for (auto* picture : { topDrawable.get(), middleDrawable.get(), bottomDrawable.get() })
        if (picture != nullptr)
            picture->setTransform (transform);
}

void ToggleSizeKnob::Lever::takePositionAt (int y)
{
    const auto h = getHeight();
    // Splits the height into thirds: at 75, y up to 24 gives 1, 25 to 49 gives 2, and 50 or more
    // gives 3. A drag that leaves the lever still works, ending at 1 above it and at 3 below. The
    // callback runs on every such event, even when the position stays the same.
    position = y < h / 3 ? 1 : (y < 2 * h / 3 ? 2 : 3);

    if (onChange)
        onChange();
}

void ToggleSizeKnob::Lever::mouseDown (const juce::MouseEvent& e)
{
    takePositionAt (e.y);
}

void ToggleSizeKnob::Lever::mouseDrag (const juce::MouseEvent& e)
{
    takePositionAt (e.y);
}

ToggleSizeKnob::ToggleSizeKnob (juce::ValueTree uiState)
    : tempoState (model::getTempoState (uiState))
{
    // Shows the stored position without writing it back, since applyPosition does not call
    // onChange.
    applyPosition (model::getTempoTogglePosition (tempoState));
    addAndMakeVisible (lever);
    lever.onChange = [this] { model::setTempoTogglePosition (tempoState, position); };
    tempoState.addListener (this);
}

ToggleSizeKnob::~ToggleSizeKnob()
{
    tempoState.removeListener (this);
}

void ToggleSizeKnob::applyPosition (int newPosition)
{
    // Set first, because the lever reads this same int through its reference.
    position = newPosition;
    lever.showPosition();
}

void ToggleSizeKnob::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A ValueTree listener also hears changes in subtrees, so the tree is compared as well as the
    // property.
    if (tree != tempoState || property != ids::togglePosition)
        return;

    applyPosition (model::getTempoTogglePosition (tempoState));
    repaint();
}

void ToggleSizeKnob::resized()
{
    lever.setBounds ((getWidth() - leverWidth) / 2, 0, leverWidth, leverHeight);
}

void ToggleSizeKnob::paint (juce::Graphics& g)
{
    // The base comes second and so covers the spring's lower edge; the lever, being a child
    // component, is painted over both.
    paintSpring (g);
    paintBase (g);
}

void ToggleSizeKnob::paintSpring (juce::Graphics& g)
{
    const auto x0 = static_cast<float> ((getWidth() - springWidth) / 2);
    const auto y0 = static_cast<float> (springTop);
    const auto right = x0 + static_cast<float> (springWidth);
    // Half the height of one coil. With 120 pixels between springTop and the base, s is 10, and
    // six coils of 2 * s end exactly at the base.
    const auto s = static_cast<float> (getHeight() - baseHeight - springTop) / 6.0f / 2.0f;

    juce::Path spring;

    // Two zigzags, mirror images of each other, crossing between the coils.
    for (const auto& [start, other] : { std::pair { x0, right }, std::pair { right, x0 } })
    {
        auto y = y0;
        spring.startNewSubPath (start, y);

        for (int coil = 0; coil < 6; ++coil)
        {
            spring.lineTo (other, y + s);
            spring.lineTo (start, y + 2.0f * s);
            y += 2.0f * s;
        }
    }

    g.setColour (springColour);
    g.strokePath (spring, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void ToggleSizeKnob::paintBase (juce::Graphics& g)
{
    const juce::Rectangle<float> plate (static_cast<float> ((getWidth() - baseWidth) / 2),
                                        static_cast<float> (getHeight() - baseHeight),
                                        static_cast<float> (baseWidth), static_cast<float> (baseHeight));
    g.setColour (juce::Colour (0xffcccccc));
    gui::fillRoundedRectangle (g, plate, 2.0f, true, true, true, true);
    g.setColour (juce::Colour (0xff666666));
    gui::drawRoundedRectangle (g, plate, 2.0f, 1.0f, true, true, true, true);
}
