/*
 * Draws the mute and solo keys of a track header and ties them to the track's value tree. A press
 * does not set the key's face: it sends an action, and the face changes when the listener sees the
 * property change and reads the state again. A change made elsewhere in the tree lights the key by
 * the same path.
 */
#include "tracker/tracks/HeaderButtons.h"

#include "gui/Drawing.h"

#include "gui/Fonts.h"
#include "model/Identifiers.h"
#include "model/Score.h"
#include "products/Actions.h"

namespace tracker::header
{
namespace
{
constexpr float cornerSize = 4.0f;
constexpr int labelFontStyle = 15;

// The score a track belongs to: the "SCORE" above its "TRACKLIST".
model::Score scoreOf (const juce::ValueTree& track)
{
    // A track outside a list gives an invalid tree here, since getParent() on a tree without a
    // parent returns one.
    return model::Score (track.getParent().getParent());
}
} // namespace

//==============================================================================
HeaderButton::HeaderButton()
{
    setSize (21, 21);
}

void HeaderButton::setButtonColour (juce::uint32 argb)
{
    colour = argb;
    repaint();
}

void HeaderButton::setLabel (const juce::String& text)
{
    label = text;
    repaint();
}

void HeaderButton::setState (int newState)
{
    state = newState;
    repaint();
}

void HeaderButton::paint (juce::Graphics& g)
{
    // For the default 21 by 21 key, w1 is 20 and w2 is 18: the outline ends at 19.5, the shadow
    // spans 3 to 21, the body 1 to 19 and the face 2 to 18. The clamps keep very small keys from
    // getting negative sizes.
    const auto w1 = juce::jmax (0, getWidth() - 1);
    const auto h1 = juce::jmax (0, getHeight() - 1);
    const auto w2 = juce::jmax (0, w1 - 2);
    const auto h2 = juce::jmax (0, h1 - 2);

    // Any state other than 1 is drawn as off.
    const auto on = state == 1;
    const auto buttonColour = juce::Colour (colour);
    const auto base = on ? buttonColour : juce::Colour (0xff666666);
    const auto textColour = on ? juce::Colour (0xdd000000) : juce::Colour (0xffcccccc);
    const auto alpha = on ? buttonColour.getAlpha() : juce::uint8 (255);

    g.setColour (juce::Colour (0xff111111));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, w1 - 1), (float) juce::jmax (0, h1 - 1), cornerSize, 1.0f);

    g.setColour (juce::Colour (0x33000000));
    g.fillRoundedRectangle (3.0f, 3.0f, (float) w2, (float) h2, cornerSize);

    // A faint glow from 0 to 20, drawn before the body so that an opaque body leaves only its rim
    // in view.
    if (on)
    {
        g.setColour (buttonColour.withAlpha (juce::uint8 (0x33)));
        g.fillRoundedRectangle (0.0f, 0.0f, (float) (w2 + 2), (float) (h2 + 2), cornerSize);
    }

    const auto top = gui::brighterChannels (base, 0.8333333f).withAlpha (alpha);
    const auto bottom = gui::darkerChannels (base, 0.71428573f).withAlpha (alpha);
    g.setGradientFill (juce::ColourGradient::vertical (top, 0.0f, bottom, (float) getHeight()));
    g.fillRoundedRectangle (1.0f, 1.0f, (float) w2, (float) h2, cornerSize);

    // Covers the gradient except for a one-pixel rim, which remains as a bevel.
    g.setColour (base);
    g.fillRoundedRectangle (2.0f, 2.0f, (float) juce::jmax (0, w2 - 2), (float) juce::jmax (0, h2 - 2), cornerSize);

    g.setColour (textColour);
    gui::setFont (g, labelFontStyle);
    g.drawText (label, juce::Rectangle<int> (1, 0, w2, h2), juce::Justification::centred, true);
}

//==============================================================================
BtnMute::BtnMute (juce::ValueTree track)
    : tree (std::move (track))
{
    setLabel ("M");
    setButtonColour (0xffffa500);
    // Listeners hear only later changes, so the current state is read first.
    readState();
    tree.addListener (this);
}

BtnMute::~BtnMute()
{
    tree.removeListener (this);
}

void BtnMute::readState()
{
    // A half-muted track shows as off. mouseDown makes the same comparison, so a press on an unlit
    // key always asks for muted.
    setState (model::Track (tree).getMute() == model::Track::muted ? 1 : 0);
}

void BtnMute::mouseDown (const juce::MouseEvent&)
{
    const model::Track track (tree);
    // A half-muted track becomes muted.
    const auto newState = track.getMute() == model::Track::muted ? model::Track::notMuted : model::Track::muted;
    products::A_TrackMute (track, newState).applyAndSend();
}

void BtnMute::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    // Comparing trees tests for the same node, not equal contents, so a mute property on a child
    // of the track is ignored.
    if (changed == tree && property == ids::mute)
        readState();
}

//==============================================================================
BtnSolo::BtnSolo (juce::ValueTree track)
    : tree (std::move (track))
{
    setLabel ("S");
    setButtonColour (0xfff5f32f);
    readState();
    tree.addListener (this);
}

BtnSolo::~BtnSolo()
{
    tree.removeListener (this);
}

void BtnSolo::readState()
{
    setState (model::Track (tree).getSolo() ? 1 : 0);
}

void BtnSolo::mouseDown (const juce::MouseEvent&)
{
    const model::Track track (tree);
    // The new value is the opposite of what the tree holds now, not of what the key shows. Unlike
    // mute, the action also takes the score.
    products::A_TrackSolo (track, !track.getSolo(), scoreOf (tree)).applyAndSend();
}

void BtnSolo::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    if (changed == tree && property == ids::solo)
        readState();
}

} // namespace tracker::header
