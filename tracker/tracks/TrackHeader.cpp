/*
 * Paints a track row's header and passes clicks on the name to whoever set the callback. The mouse
 * handlers of the label only set the hover flag and ask for a repaint, and paint picks the
 * background from that flag. A press travels from the label's onClick through the lambda set in
 * the TrackHeader constructor to onNameClicked.
 */
#include "tracker/tracks/TrackHeader.h"

#include "gui/Fonts.h"

namespace
{
constexpr int nameFontStyle = 14;
}

//==============================================================================
TrackNameLabel::TrackNameLabel (model::Track trackToShow)
    : track (std::move (trackToShow))
{
}

void TrackNameLabel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (hovered ? 0x33666666 : 0x33000000));
    g.setColour (juce::Colour (0x66ffffff));
    gui::setFont (g, nameFontStyle);
    g.drawText (track.getName(), getLocalBounds(), juce::Justification::topLeft, false);
}

void TrackNameLabel::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void TrackNameLabel::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void TrackNameLabel::mouseDown (const juce::MouseEvent&)
{
    // Calling an empty std::function throws, so a label without a handler has to ignore the press.
    if (onClick)
        onClick();
}

//==============================================================================
TrackHeader::TrackHeader (juce::ValueTree trackToShow)
    : nameLabel (model::Track (trackToShow))
    , btnSolo (trackToShow)
    , btnMute (trackToShow)
    , track (std::move (trackToShow))
{
    // Members are initialised in declaration order, so the label and both buttons have taken the
    // tree before it is moved into track.
    nameLabel.onClick = [this]
    {
        if (onNameClicked)
            onNameClicked();
    };

    addAndMakeVisible (nameLabel);
    addAndMakeVisible (btnSolo);
    addAndMakeVisible (btnMute);
}

void TrackHeader::resized()
{
    // Ten pixels stay free on each side: a header 200 wide gives a label 180 wide.
    nameLabel.setBounds (10, 4, getWidth() - 20, 20);
    btnSolo.setBounds (8, 30, 21, 21);
    btnMute.setBounds (29, 30, 21, 21);
}

void TrackHeader::paint (juce::Graphics& g)
{
    const auto colour = juce::Colour (model::Track (track).getColor());
    const auto width = getWidth();
    const auto height = getHeight();

    g.fillAll (juce::Colour (0xff333333));
    // The uint8 cast selects the 0 to 255 overload of withAlpha; the float one expects 0 to 1.
    // 0x33 is 51 of 255, a 20 percent tint over the opaque grey.
    g.fillAll (colour.withAlpha (juce::uint8 (0x33)));

    g.setColour (colour);
    g.fillRect (0, 0, 5, height);

    g.setColour (juce::Colours::white);
    gui::setFont (g, nameFontStyle);
    g.drawText (model::Track (track).getName(), juce::Rectangle<int> (10, 4, juce::jmax (0, width - 14), juce::jmax (0, height - 8)),
                juce::Justification::topLeft, false);

    g.setColour (juce::Colour (0xff000000));
    g.fillRect (0, height - 1, width, 1);
}
