/*
 * Maps 128 pitch rows onto the screen for one track and draws piano keys that line up with them.
 * Content y is measured in unzoomed units from the top of the highest row; scrollY is the content
 * y at the port's top edge, and zoom scales the distance from it. A scroll comes in either through
 * setScrollY, which clamps it and moves the bar silently, or from the bar through scrollBarMoved,
 * which stores the new start directly. Changes of the zoom property in the state tree reach
 * setVerticalZoom.
 */
#include "tracker/roll/RollPort.h"

#include "gui/Fonts.h"
#include "model/midi/MidiNames.h"
#include "model/Identifiers.h"

namespace tracker::roll
{

//==============================================================================
PianoRollKeyboard::PianoRollKeyboard (IRollPort& portToUse)
    : port (portToUse)
{
    // Ascending order matters: paint passes an index into whiteKeys to whiteKeyToY, which counts
    // white keys from the bottom.
    for (int pitch = 0; pitch < 128; ++pitch)
        (midi::isBlackKey (pitch) ? blackKeys : whiteKeys).push_back (pitch);
}


juce::String PianoRollKeyboard::keyLabel (int pitch)
{
    if (pitch % 12 != 0)
        return {};

    return "C" + juce::String (pitch / 12 - 1);
}

void PianoRollKeyboard::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto fw = (float) w;
    const auto rowHeight = port.getZoomedRowHeight();
    // Seven white keys share the height of twelve rows: rows 14 high give keys 24 high.
    const auto keyHeight = rowHeight * 12.0f / 7.0f;
    const auto clip = g.getClipBounds().toFloat();

    g.fillAll (juce::Colours::black);
    gui::setFont (g, 12);

    for (size_t i = 0; i < whiteKeys.size(); ++i)
    {
        const auto pitch = whiteKeys[i];
        const auto y = port.whiteKeyToY ((int) i);

        if (y > clip.getBottom() || y + keyHeight < clip.getY())
            continue;

        const juce::Rectangle<float> key (-5.0f, y, fw + 4.0f, keyHeight);
        g.setColour (juce::Colour (0xffeeeeee));
        g.fillRoundedRectangle (key, 4.0f);
        g.setColour (juce::Colour (0x33000000));
        g.drawRoundedRectangle (key, 4.0f, 2.0f);

        if (const auto label = keyLabel (pitch); label.isNotEmpty())
        {
            g.setColour (juce::Colour (0xff333333));
            g.drawText (label, juce::Rectangle<float> (-5.0f, y, (float) (w - 1), keyHeight),
                        juce::Justification::bottomRight, true);
        }
    }

    // Black keys come last to lie over the white ones, and use pitchToY so that each matches its
    // pitch row.
    g.setColour (juce::Colours::black);

    for (const auto pitch : blackKeys)
    {
        const auto y = port.pitchToY (pitch);

        if (y > clip.getBottom() || y + rowHeight < clip.getY())
            continue;

        g.fillRoundedRectangle (juce::Rectangle<float> (-5.0f, y, (float) (w / 2 + 5), rowHeight), 2.0f);
    }
}

//==============================================================================
RollPort::RollPort (timePort::ITimePort& port, juce::ValueTree trackToUse, juce::ValueTree trackerStateToUse)
    : track (std::move (trackToUse))
    , trackerState (std::move (trackerStateToUse))
    , grid (port, *this, track)
    , keyboard (*this)
{
    scrollBar.setAutoHide (false);
    scrollBar.addListener (this);
    addAndMakeVisible (grid);
    addAndMakeVisible (scrollBar);
    scrollBar.setRangeLimits (0.0, 128.0 * rowHeight, juce::dontSendNotification);
    trackerState.addListener (this);
    setVerticalZoom ((float) (double) trackerState.getProperty (ids::verticalZoom, 0.0));
}

RollPort::~RollPort()
{
    trackerState.removeListener (this);
    scrollBar.removeListener (this);
}

float RollPort::getMaxScrollY() const
{
    // Height 300 at zoom 0.75 shows 400 units, so the limit is 2304 - 400 = 1904; content shorter
    // than the view gives 0.
    return juce::jmax (0.0f, rowHeight * 128.0f - (float) getHeight() / zoom);
}

void RollPort::setScrollY (float y)
{
    const auto previous = scrollY;
    scrollY = y < 0.0f ? 0.0f : juce::jmin (y, getMaxScrollY());
    updateScrollBar();

    // The keyboard strip is not a child of this port (the helmet shows it): it follows the
    // scroll here, whoever scrolls.
    if (scrollY != previous)
        keyboard.repaint();
}

void RollPort::updateScrollBar()
{
    // The bar keeps the span inside its limits; a span longer than the limits shows them all.
    const auto span = juce::jmax (0.0, (double) getHeight() / (double) zoom);
    // Silent, since a notification would come back through scrollBarMoved.
    scrollBar.setCurrentRange (scrollY, span, juce::dontSendNotification);
}

float RollPort::whiteKeyToY (int index) const
{
    return contentToScreenY (rowHeight * 128.0f - rowHeight * 12.0f / 7.0f * (float) (index + 1));
}

void RollPort::setVerticalZoom (float z)
{
    // An absent property arrives as 0, by which the code below would divide.
    if (z == 0.0f)
        z = 1.0f;

    // The content y at the vertical middle stays in place.
    const auto h = (float) getHeight();
    // With height 300, scrollY 100 and zoom going from 0.75 to 1.5, the middle is 200 + 100 = 300
    // and the new top 300 - 100 = 200.
    const auto target = h * 0.5f / zoom + scrollY - h * 0.5f / z;
    zoom = z;
    // Must follow the zoom assignment: the clamp and the bar's span both use the new zoom.
    setScrollY (target);
    scrollBar.setSingleStepSize (h / zoom * 0.25f);
}

void RollPort::centreOnNotes()
{
    const auto h = (float) getHeight();
    const auto y = pitchToY (grid.getMeanPitch());
    // The content y that puts the row's middle at half height: pitch 60, height 300 and zoom 0.75
    // give 1215 - 200 = 1015.
    auto s = screenToContentY (getZoomedRowHeight() * 0.5f + y - h * 0.5f);
    s = juce::jmin (juce::jmax (s, 0.0f), getZoomedRowHeight() * 128.0f);
    // scrollY changes only later, when the bar's notification reaches scrollBarMoved.
    scrollBar.setCurrentRange (s, scrollBar.getCurrentRangeSize(), juce::sendNotificationAsync);
}

void RollPort::resized()
{
    grid.setBounds (0, 0, getWidth() - 20, getHeight());
    scrollBar.setBounds (getWidth() - 20, 0, 20, getHeight());
    // A new height changes the span shown and the furthest scroll.
    setScrollY (scrollY);
    scrollBar.setSingleStepSize ((float) getHeight() / zoom * 0.25f);
}

void RollPort::paintOverChildren (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.fillRect (0, getHeight() - 1, getWidth(), 1);

    if (paintOver)
        paintOver (g);
}

void RollPort::scrollBarMoved (juce::ScrollBar*, double newRangeStart)
{
    scrollY = (float) newRangeStart;
    keyboard.repaint();
    repaint();
}

void RollPort::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The listener also hears changes in child trees, so the tree is compared too.
    if (tree == trackerState && property == ids::verticalZoom)
    {
        setVerticalZoom ((float) (double) tree.getProperty (property));
        repaint();
    }
}

} // namespace tracker::roll
