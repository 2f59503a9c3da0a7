/*
 * Lays out a piano keyboard beside the roll canvas and supplies the vertical scale they share.
 * getPitchY maps a pitch to a y position from verticalOffset and verticalScale: resized sets the
 * scale and recentre sets the offset from the canvas's notes. Playback changes in the score move
 * scrollTicks in the view state, which the canvas draws from. The keyboard caches the colours of
 * sounding notes, marks the cache outdated when a note starts or stops, and refills it when next
 * asked.
 */
#include "tools/reelcast/RclRollPort.h"

#include "gui/Fonts.h"

#include <cmath>

namespace
{
namespace rclIds = rcl::ids;

bool isBlackKey (int pitch) noexcept
{
    switch (pitch % 12)
    {
        case 1:
        case 3:
        case 6:
        case 8:
        case 10:
            return true;
        default:
            return false;
    }
}

// The index of a white pitch class among an octave's white keys, C 0 to B 6.
int whiteKeyIndex (int pitchClass) noexcept
{
    // Black keys share the index of the white key below them. The double modulo keeps the
    // subscript within 0 to 11 for negative input: -1 becomes 11, a B, with index 6.
    static constexpr int indices[12] = { 0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6 };
    return indices[((pitchClass % 12) + 12) % 12];
}
} // namespace

//==============================================================================
RclRollKeyboard::RclRollKeyboard (RclIRollPort& rollPort, juce::ValueTree scoreTree)
    : port (rollPort)
    , score (std::move (scoreTree))
{
    setInterceptsMouseClicks (false, false);
    for (auto pitch = 0; pitch < 128; ++pitch)
        (isBlackKey (pitch) ? blackKeys : whiteKeys).push_back (pitch);

    refreshLitKeys();
    score.addListener (this);
}

RclRollKeyboard::~RclRollKeyboard()
{
    score.removeListener (this);
}

void RclRollKeyboard::refreshLitKeys()
{
    // Unlike the canvas, this goes through the notes of each staff. When two sounding notes share
    // a pitch, the first one found gives the key its colour, because try_emplace does not
    // overwrite.
    litKeys.clear();
    litKeysOutdated = false;
    for (const auto& staff : score.getChildWithName (rclIds::STAFF_LIST))
        for (const auto& staffBar : staff.getChildWithName (rclIds::STAFF_BAR_LIST))
            for (const auto& note : staffBar.getChildWithName (rclIds::NOTE_LIST))
                if (static_cast<bool> (note[rclIds::currentlyPlaying]))
                    litKeys.try_emplace (rcl::getMidiPitch (note), static_cast<juce::uint32> (note[rclIds::color].toString().getHexValue32()));

    if (! silent)
        repaint();
}

const std::map<int, juce::uint32>& RclRollKeyboard::getLitKeys()
{
    // Refilling on demand means that a chord starting or stopping costs one walk through the
    // score, not one for each note.
    if (litKeysOutdated)
        refreshLitKeys();
    return litKeys;
}

void RclRollKeyboard::setSilent (bool shouldBeSilent)
{
    silent = shouldBeSilent;
    setOpaque (true);
}

float RclRollKeyboard::getWhiteKeyTop (int whitePitch) const
{
    const auto r = port.getRowHeight();
    const auto k = whiteKeyIndex (whitePitch);
    // Seven white keys share the height of twelve rows, so each is 12/7 of a row, stacked upward
    // from the bottom of the octave's C row. With r = 7 and that bottom at 200, C starts at 188, D
    // at 176 and B at 116, where the next octave's C begins.
    return port.getPitchY (12 * (whitePitch / 12)) + r - (r * 12.0f / 7.0f) * static_cast<float> (k + 1);
}

void RclRollKeyboard::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
    const auto w = static_cast<float> (getWidth());
    const auto r = port.getRowHeight();
    // The background is filled before this return, so the component stays covered. The negated
    // comparison also catches a row height that is not a number.
    if (getWidth() <= 0 || getHeight() <= 0 || ! (r > 0.0f) || ! std::isfinite (r))
        return;

    gui::setFont (g, 12);
    const auto& lit = getLitKeys();
    const auto keyHeight = r * 12.0f / 7.0f;
    const auto h = static_cast<float> (getHeight());

    for (const auto f : whiteKeys)
    {
        const auto top = getWhiteKeyTop (f);
        if (top > h || top + keyHeight < 0.0f)
            continue;
        const auto found = lit.find (f);
        // Starting 5 pixels left of the edge hides the rounded left corners, so the keys seem to
        // come out from the side.
        const juce::Rectangle<float> key (-5.0f, top, w + 4.0f, keyHeight);
        g.setColour (found != lit.end() ? juce::Colour (found->second) : juce::Colour (0xffeeeeee));
        g.fillRoundedRectangle (key, 4.0f);
        g.setColour (juce::Colour (0x33000000));
        g.drawRoundedRectangle (key, 4.0f, 2.0f);
        if (f % 12 == 0)
        {
            g.setColour (juce::Colour (0xff333333));
            // Octave numbers make MIDI pitch 60 C4: 60 / 12 - 1 = 4.
            g.drawText ("C" + juce::String (f / 12 - 1), juce::Rectangle<float> (-5.0f, top, w - 1.0f, keyHeight),
                        juce::Justification::bottomRight, true);
        }
    }

    // Black keys come second so that they lie over the white ones. Each is exactly one row high
    // and lines up with its row in the roll.
    for (const auto b : blackKeys)
    {
        const auto top = port.getPitchY (b);
        if (top > h || top + r < 0.0f)
            continue;
        const auto found = lit.find (b);
        const juce::Rectangle<float> key (-5.0f, top, w * blackKeyFraction + 5.0f, r);
        g.setColour (found != lit.end() ? juce::Colour (found->second) : juce::Colour (0xff000000));
        g.fillRoundedRectangle (key, 2.0f);
        if (found != lit.end())
        {
            g.setColour (juce::Colour (0xff333333));
            g.drawRoundedRectangle (key, 2.0f, 1.0f);
        }
    }
}

void RclRollKeyboard::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property != rclIds::currentlyPlaying)
        return;
    // The score is not walked here. A silent keyboard still sets the flag, so its next paint shows
    // the right keys.
    litKeysOutdated = true;
    if (! silent)
        repaint();
}

//==============================================================================
RclRollPort::RclRollPort (rcl::ScoreView view)
    : score (view.getScore())
    , scoreTree (score.getTree())
    , viewState (view.getViewState())
    , keyboard (*this, score.getTree())
    , canvas (*this, view)
{
    // The canvas has already called recentre from its own constructor, while this port was still
    // being built. These starting values replace that result until resized sets the real ones.
    verticalOffset = 1000.0f;
    verticalScale = 1.0f;
    setInterceptsMouseClicks (false, false);
    addAndMakeVisible (keyboard);
    addAndMakeVisible (canvas);
    updateScroll();
    scoreTree.addListener (this);
}

RclRollPort::~RclRollPort()
{
    scoreTree.removeListener (this);
}

float RclRollPort::getPitchY (int pitch) const
{
    // Higher pitches lie further up. If rowPixels were 10, the offset 500 and the scale 2, pitch
    // 60 would be at (680 - 500) * 2 = 360 and pitch 61 at 340.
    return (static_cast<float> (128 - pitch) * rowPixels - verticalOffset) * verticalScale;
}

void RclRollPort::recentre()
{
    // Without notes the view centres near the middle of the MIDI range.
    float average = 64.0f;
    if (const auto& notes = canvas.getNoteRects(); ! notes.empty())
    {
        double sum = 0.0;
        for (const auto& note : notes)
            sum += note->getMidiPitch();
        average = static_cast<float> (sum / static_cast<double> (notes.size()));
    }

    // A port without height has no scale to centre with.
    const auto halfHeight = static_cast<float> (getHeight() / 2);
    // The offset is in unscaled pixels, so half the height is divided by the scale. Put into
    // getPitchY, the average pitch comes out at half the height plus one scaled row.
    verticalOffset = (127.0f - average) * rowPixels - (verticalScale > 0.0f ? halfHeight / verticalScale : 0.0f);
}

void RclRollPort::updateScroll()
{
    const rcl::PlaybackState playback (score.getPlaybackState());
    // The canvas hears this change through its own listener on the view state. An unchanged value
    // sends no notification, and passing no undo manager keeps scrolling out of the undo history.
    viewState.setProperty (rclIds::scrollTicks,
                           static_cast<double> (static_cast<float> (score.getGlobalTicks (playback.getBar(), playback.getPos()))),
                           nullptr);
    if (! silent)
        repaint();
}

void RclRollPort::setSilent (bool shouldBeSilent)
{
    silent = shouldBeSilent;
    keyboard.setSilent (shouldBeSilent);
    canvas.setSilent (shouldBeSilent);
}

void RclRollPort::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto keyboardWidth = juce::jmin (juce::roundToInt (static_cast<float> (w) * keyboardFraction),
                                           static_cast<int> (maxKeyboardWidth));
    keyboard.setBounds (0, 0, keyboardWidth, h);
    canvas.setBounds (keyboardWidth, 0, w - keyboardWidth, h);
    // Makes visibleRows rows fill the height. It has to be set before recentre, which divides by
    // it; a height of 0 gives scale 0, which recentre tests for.
    verticalScale = static_cast<float> (h) / rowPixels / visibleRows;
    recentre();
}

void RclRollPort::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    // The score tree also reports note changes here, but these do not move the play position.
    if (tree.hasType (rclIds::PLAYBACK_STATE))
        updateScroll();
}
