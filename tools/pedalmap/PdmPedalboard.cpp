/*
 * Shows the pedaling twice, as sliders that edit it and as a small diagram that follows it. A
 * gesture on a slider picks a position and calls onChange, the board writes it to the state, and
 * the tree's notification comes back to the board and the diagram, which read the pedaling again.
 * The tree is thus the one source of truth, and a change from elsewhere takes the same path as a
 * drag.
 */
#include "tools/pedalmap/PdmPedalboard.h"

#include "gui/Drawing.h"
#include "gui/Fonts.h"
#include "tools/pedalmap/PdmArtwork.h"

namespace
{
// Looks up with find because the map is const and a missing letter should count as natural without
// being added.
PdmPedalPosition positionOf (const PdmPedaling& pedaling, const juce::String& letter)
{
    const auto found = pedaling.find (letter);
    return found == pedaling.end() ? PdmPedalPosition::Natural : found->second;
}
} // namespace

PdmPedalboardSlider::PdmPedalboardSlider()
    : knob (pdm::artwork::getKnobImage())
{
}

void PdmPedalboardSlider::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    // Centres the track: in a slider 20 wide it runs from x 4 to 16.
    const juce::Rectangle<float> track (static_cast<float> ((w - trackWidth) / 2), 0.0f, static_cast<float> (trackWidth),
                                        static_cast<float> (h));
    g.setColour (juce::Colour (0x66000000));
    gui::fillRoundedRectangle (g, track, 4.0f, true, true, true, true);
    g.setColour (juce::Colour (0xff333333));
    gui::drawRoundedRectangle (g, track, 4.0f, 1.0f, true, true, true, true);

    // The margin of 10 is half the knob's height of 20, so the knob touches the end of the track
    // without leaving it. For a slider 70 high the centres are 10 for flat, 35 for natural and 60
    // for sharp.
    const auto centre = position == PdmPedalPosition::Sharp  ? h - knobMargin
                        : position == PdmPedalPosition::Flat ? knobMargin
                                                             : h / 2;
    g.drawImageAt (knob, (w - knob.getWidth()) / 2, centre - knob.getHeight() / 2);
}

void PdmPedalboardSlider::mouseDown (const juce::MouseEvent& e)
{
    follow (e);
}

void PdmPedalboardSlider::mouseDrag (const juce::MouseEvent& e)
{
    follow (e);
}

void PdmPedalboardSlider::follow (const juce::MouseEvent& e)
{
    // A height of 70 gives thirds of 23: y below 23 is flat, 23 to 45 natural, 46 and more sharp.
    // A drag that leaves the slider still works, as a negative y stays flat and a large one sharp.
    const auto y = static_cast<int> (e.position.y);
    const auto third = getHeight() / 3;
    const auto wanted = y < third        ? PdmPedalPosition::Flat
                        : y >= 2 * third ? PdmPedalPosition::Sharp
                                         : PdmPedalPosition::Natural;
    if (wanted != position)
    {
        // Stored before the callback, which writes the state and leads straight back into
        // setPosition through the board's refresh. Moves within one zone skip the callback, so a
        // long drag writes the tree just at zone borders.
        position = wanted;
        if (onChange)
            onChange (letter, position);
    }
    repaint();
}

PdmPedalboard::PdmPedalboard (PdmState stateToEdit)
    : state (std::move (stateToEdit))
    , letters (pedalLetters())
    , sharp (pdm::artwork::getSharpImage())
    , flat (pdm::artwork::getFlatImage())
{
    for (const auto& letter : letters)
    {
        // Sliders are keyed by letter, so a repeated letter would otherwise replace a slider
        // already made.
        if (sliders.count (letter) != 0)
            continue;
        auto slider = std::make_unique<PdmPedalboardSlider>();
        slider->setLetter (letter);
        // Capturing this is fine because the board owns the slider.
        slider->onChange = [this] (const juce::String& changed, PdmPedalPosition position)
        { state.setPedalPosition (changed, position); };
        addAndMakeVisible (*slider);
        sliders[letter] = std::move (slider);
    }
    // ValueTree listeners belong to the particular ValueTree object, not to the shared data. Here
    // getTree() returns a reference to the member; registering on a temporary copy would be lost
    // with it, and the destructor has to remove from this same object.
    state.getTree().addListener (this);
    refresh();
}

PdmPedalboard::~PdmPedalboard()
{
    state.getTree().removeListener (this);
}

PdmPedalboardSlider* PdmPedalboard::getSlider (const juce::String& letter) const
{
    const auto found = sliders.find (letter);
    return found == sliders.end() ? nullptr : found->second.get();
}

int PdmPedalboard::getPedalX (int pedalIndex)
{
    // The gap between the left foot's three pedals and the right foot's four is wider.
    return pedalIndex * (pedalWidth + gap) + (pedalIndex >= 3 ? gap : 0);
}

void PdmPedalboard::refresh()
{
    // Reads the text once for all sliders. Since setPosition does not call onChange, the refresh
    // cannot write back to the state and loop.
    const auto pedaling = state.getPedaling();
    for (auto& [letter, slider] : sliders)
    {
        slider->setPosition (positionOf (pedaling, letter));
        slider->repaint();
    }
    repaint();
}

void PdmPedalboard::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == pdm::ids::pedaling)
        refresh();
}

void PdmPedalboard::resized()
{
    for (int i = 0; i < letters.size(); ++i)
        if (auto* slider = getSlider (letters[i]))
            slider->setBounds (getPedalX (i), 0, pedalWidth, getHeight() - letterRowHeight);
}

void PdmPedalboard::paint (juce::Graphics& g)
{
    const auto pedaling = state.getPedaling();
    g.setFont (gui::getFont (7));
    // The sharp starts 15 pixels into a pedal 20 wide and is 7 wide, so it reaches 2 pixels into
    // the gap beside it.
    const auto y = getHeight() - letterRowHeight;

    for (int i = 0; i < letters.size(); ++i)
    {
        const auto x = getPedalX (i);
        g.setColour (juce::Colour (0xffffffff));
        g.drawText (letters[i], x, y, pedalWidth, letterRowHeight, juce::Justification::centred, false);
        const auto position = positionOf (pedaling, letters[i]);
        if (position == PdmPedalPosition::Sharp)
            g.drawImageAt (sharp, x + 15, y + 8);
        else if (position == PdmPedalPosition::Flat)
            g.drawImageAt (flat, x + 16, y + 5);
    }

    // The separator between the feet: B ends at 80 and E starts at 100, so 90 is the middle. It is
    // a plain number and must follow by hand if pedalWidth or gap changes.
    g.setColour (juce::Colour (0x66000000));
    g.fillRect (90, 0, 1, getHeight() - 10);
}

PdmPedalDiagram::PdmPedalDiagram (PdmState stateToShow)
    : state (std::move (stateToShow))
{
    state.getTree().addListener (this);
}

PdmPedalDiagram::~PdmPedalDiagram()
{
    state.getTree().removeListener (this);
}

void PdmPedalDiagram::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == pdm::ids::pedaling)
        repaint();
}

void PdmPedalDiagram::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xffffffff));
    gui::fillRoundedRectangle (g, area, 5.0f, true, true, true, true);
    g.setColour (juce::Colour (0xff666666));
    gui::drawRoundedRectangle (g, area, 5.0f, 1.0f, true, true, true, true);

    const auto pedaling = state.getPedaling();
    // Seven pedals of 10 plus a divider of 4 make 74. In a 100 x 50 component the drawing starts
    // at 13, 12.
    const auto x0 = (area.getWidth() - 74.0f) * 0.5f;
    const auto y0 = (area.getHeight() - 26.0f) * 0.5f;
    g.setColour (juce::Colour (0xff000000));

    auto x = x0;
    const auto& letters = pedalLetters();
    for (int i = 0; i < letters.size(); ++i)
    {
        g.fillRect (juce::Rectangle<float> (x, y0 + 12.5f, 10.0f, 1.0f));
        const auto position = positionOf (pedaling, letters[i]);
        // Bars are 9 high. Natural spans 8.5 to 17.5, centred on the base line at 13; flat ends
        // 1.5 above the line and sharp starts 1.5 below it.
        const auto barTop = position == PdmPedalPosition::Sharp  ? y0 + 15.0f
                            : position == PdmPedalPosition::Flat ? y0 + 2.0f
                                                                 : y0 + 8.5f;
        g.fillRect (juce::Rectangle<float> (x + 3.5f, barTop, 3.0f, 9.0f));
        x += 10.0f;
        // After the third pedal comes the divider, with a piece of base line under it so that the
        // line stays unbroken.
        if (i == 2)
        {
            g.fillRect (juce::Rectangle<float> (x, y0 + 12.5f, 4.0f, 1.0f));
            g.fillRect (juce::Rectangle<float> (x + 1.5f, y0, 1.0f, 26.0f));
            x += 4.0f;
        }
    }
}
