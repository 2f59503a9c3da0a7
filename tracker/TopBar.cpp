/*
 * Draws the strip above the lanes: a play button and read-outs for position, time and tempo, next
 * to the toolboard. These four listen to the transport's value tree, so a change there reaches the
 * screen through a property callback that refreshes a cached value and repaints. A click travels
 * the other way, as a play or stop action. The tempo read-out also listens to the score's tempo
 * curve. JUCE keeps listeners per ValueTree object, not per shared data, so each component holds a
 * tree member and must remove itself from that same member on destruction.
 */
#include "tracker/TopBar.h"

#include "gui/Drawing.h"
#include "gui/Fonts.h"
#include "model/Identifiers.h"
#include "model/Score.h"
#include "products/Actions.h"
#include "tracker/tools/RollTools.h"

namespace
{
const char* const clockSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 14.1 13.4">
<circle cx="7.05" cy="6.7" r="5.9" fill="none" stroke="#63daea" stroke-width="1.4"/>
<path d="M7.05 2.9 L7.05 6.7 L9.9 8.3" fill="none" stroke="#63daea" stroke-width="1.4" stroke-linecap="round" stroke-linejoin="round"/>
</svg>)svg";

const char* const noteSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20">
<ellipse cx="6.2" cy="14.6" rx="3.6" ry="2.6" transform="rotate(-22 6.2 14.6)" fill="#f9b233"/>
<rect x="8.7" y="3" width="1.4" height="11.8" fill="#f9b233"/>
<path d="M10.1 3 C11.2 6 14.6 6.4 13.8 10.4 C15.8 6.8 12.2 5.6 10.1 3 Z" fill="#f9b233"/>
</svg>)svg";

// Returns null when the text is not well-formed XML; drawIcon() then draws nothing.
std::unique_ptr<juce::Drawable> makeIcon (const char* svg)
{
    if (const auto xml = juce::parseXML (juce::String (svg)))
        return juce::Drawable::createFromSVG (*xml);
    return {};
}

// Draws the icon's view box (of the given size) into the area, margins included.
void drawIcon (juce::Graphics& g, const juce::Drawable* icon, juce::Rectangle<float> area, float viewWidth, float viewHeight)
{
    if (icon != nullptr)
        icon->draw (g, 1.0f, juce::AffineTransform::scale (area.getWidth() / viewWidth, area.getHeight() / viewHeight).translated (area.getX(), area.getY()));
}

// Decimal digits, padded on the left with "0" to at least the given width.
juce::String padded (int value, int digits)
{
    return juce::String (value).paddedLeft ('0', digits);
}

// The upper half is painted over the base colour in a lighter blue. The integer division rounds
// down, so of 27 rows the upper 13 are lighter.
void fillDisplayBackground (juce::Graphics& g, juce::Component& display)
{
    g.fillAll (juce::Colour (PoserDisplay::backgroundColour));
    g.setColour (juce::Colour (0xff1b304c));
    g.fillRect (0, 0, display.getWidth(), display.getHeight() / 2);
}
} // namespace

//==============================================================================
PlayButton::PlayButton (model::Transport& transportToUse)
    : transport (transportToUse)
    , transportTree (transportToUse.getTree())
{
    transportTree.addListener (this);
}

PlayButton::~PlayButton()
{
    transportTree.removeListener (this);
}

// The click leaves the playing field alone. The look changes when playStatus changes in the tree,
// so a click and a start from elsewhere take the same path.
void PlayButton::mouseDown (const juce::MouseEvent&)
{
    if (transport.isPlaying())
        products::A_Stop (transport).applyAndSend();
    else
        products::A_Play (transport).applyAndSend();
}

void PlayButton::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property != ids::playStatus)
        return;

    // The state is read from the transport rather than from the changed tree, so it does not
    // matter which node sent the callback.
    playing = transport.isPlaying() ? 1 : 0;
    repaint();
}

void PlayButton::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (juce::Colour (isPlaying() ? playingColour : stoppedColour));
    gui::fillRoundedRectangle (g, { 0.0f, 0.0f, w, h }, 6.0f, true, false, true, false);
    g.setColour (juce::Colour (0x80ffffff));
    g.fillRect (juce::Rectangle<float> (6.0f, 2.0f, juce::jmax (0.0f, w - 8.0f), 1.0f));

    // While playing, the arrow sits one pixel further right and down. On a stopped 40 x 26 button
    // x is 17 and y is 5.5, which puts the tip at x 30.
    const auto shift = isPlaying() ? 1.0f : 0.0f;
    const auto x = w - 23.0f + shift;
    const auto y = (h - 15.0f) * 0.5f + shift;
    juce::Path triangle;
    triangle.addTriangle (x, y, x, y + 15.0f, x + 13.0f, y + 7.5f);
    g.setColour (juce::Colours::black);
    g.fillPath (triangle);
}

//==============================================================================
PoserDisplay::PoserDisplay (model::Transport& transportToUse)
    : transport (transportToUse)
    , transportTree (transportToUse.getTree())
{
    // The listener reports later changes only, so the present position has to be fetched once
    // here.
    update();
    transportTree.addListener (this);
}

PoserDisplay::~PoserDisplay()
{
    transportTree.removeListener (this);
}

void PoserDisplay::update()
{
    // A meter that is missing or has no beat length shows beat 0 and ticks 0.
    shown = transport.getPlayLineBeat();
    // Has to follow the assignment above, which overwrites the whole struct: the bar number is the
    // play line's own, whatever getPlayLineBeat() returned for it.
    shown.barId = transport.getPlayLinePoser().barId;
    repaint();
}

void PoserDisplay::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == ids::playLinePoser)
        update();
}

void PoserDisplay::paint (juce::Graphics& g)
{
    fillDisplayBackground (g, *this);

    g.setFont (gui::getFont (18));
    g.setColour (juce::Colour (labelColour));
    g.drawFittedText ("BEAT", beatLabelArea, juce::Justification::centred, 1, 1.0f);
    g.drawFittedText ("TICKS", ticksLabelArea, juce::Justification::centred, 1, 1.0f);

    g.setFont (gui::getFont (16));
    g.setColour (juce::Colour (0x6633607f));
    // The dim padded number is drawn first and the plain one over it, both right-aligned in the
    // same area, so the digits coincide and just the leading zeros stay dim. Bar 7 shows a dim 00
    // before a bright 7; from bar 100 on no dim zero is left.
    g.drawText (padded (shown.barId, 3), barArea, juce::Justification::centredRight, true);
    g.setColour (juce::Colour (digitColour));
    g.drawText (juce::String (shown.barId), barArea, juce::Justification::centredRight, true);

    g.setFont (gui::getFont (0));
    g.drawText (juce::String (shown.beat), beatArea, juce::Justification::centred, true);
    // The cast picks the overload that takes 0 to 255, where 0x99 is 153, an opacity of 0.6. The
    // float overload expects 0 to 1.
    g.setColour (juce::Colour (digitColour).withAlpha ((juce::uint8) 0x99));
    g.drawText (juce::String (shown.ticks), ticksArea, juce::Justification::centred, true);
}

//==============================================================================
TimeDisplay::TimeDisplay (model::Transport& transportToUse)
    : transport (transportToUse)
    , transportTree (transportToUse.getTree())
    , clockIcon (makeIcon (clockSvg))
{
    update();
    transportTree.addListener (this);
}

TimeDisplay::~TimeDisplay()
{
    transportTree.removeListener (this);
}

juce::String TimeDisplay::formatTime (int millis)
{
    if (millis < 0)
        return "-";

    // These divisions cut off rather than round. 83456 ms gives 456 / 10 = 45 centiseconds, 83
    // whole seconds and 1 minute, shown as 01:23:45.
    const auto centiseconds = (millis % 1000) / 10;
    const auto seconds = millis / 1000;
    const auto minutes = seconds / 60;
    return padded (minutes, 2) + ":" + padded (seconds % 60, 2) + ":" + padded (centiseconds, 2);
}

void TimeDisplay::update()
{
    text = formatTime (transport.getTimeMillis());
    repaint();
}

void TimeDisplay::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == ids::timeMillis)
        update();
}

void TimeDisplay::paint (juce::Graphics& g)
{
    fillDisplayBackground (g, *this);

    g.setFont (gui::getFont (7));
    g.setColour (juce::Colour (textColour));
    g.drawText (text, juce::Rectangle<int> (20, 0, juce::jmax (0, getWidth() - 20), juce::jmax (0, getHeight() - 2)),
                juce::Justification::centred, true);

    // The view box is not square, so fitting it to 8 x 8 scales x by about 0.57 and y by about
    // 0.60.
    drawIcon (g, clockIcon.get(), { 11.0f, 5.0f, 8.0f, 8.0f }, 14.1f, 13.4f);
}

//==============================================================================
TempoDisplay::TempoDisplay (model::Transport& transportToUse, model::Score& scoreToUse)
    : transport (transportToUse)
    , score (scoreToUse)
    , transportTree (transportToUse.getTree())
    , tempoCurve (scoreToUse.getTempoCurve())
    , noteIcon (makeIcon (noteSvg))
{
    update();
    transportTree.addListener (this);
    tempoCurve.addListener (this);
}

TempoDisplay::~TempoDisplay()
{
    tempoCurve.removeListener (this);
    transportTree.removeListener (this);
}

juce::String TempoDisplay::getShownText() const
{
    // One decimal is kept, so 120 shows as 120.0.
    return juce::String (tempo, 1);
}

void TempoDisplay::update()
{
    tempo = score.getTempoAt (transport.getPlayLinePoser());
    repaint();
}

void TempoDisplay::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // One callback serves both trees: timeMillis stands for a time report, val for an edit in the
    // tempo curve.
    if (property == ids::timeMillis || property == ids::val)
        update();
}

void TempoDisplay::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    if (child.hasType (ids::CURVEPOINT))
        update();
}

void TempoDisplay::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int)
{
    // JUCE calls this after the child has left the tree, so the tempo is worked out without the
    // removed point.
    if (child.hasType (ids::CURVEPOINT))
        update();
}

void TempoDisplay::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (juce::Colour (PoserDisplay::backgroundColour));
    gui::fillRoundedRectangle (g, { 0.0f, 0.0f, w, h }, 5.0f, true, true, true, true);
    g.setColour (juce::Colour (0xff1b304c));
    gui::fillRoundedRectangle (g, { 0.0f, 0.0f, w, (float) (getHeight() / 2) }, 5.0f, true, true, false, false);

    g.setFont (gui::getFont (0));
    g.setColour (juce::Colour (textColour));
    g.drawText (getShownText(), juce::Rectangle<int> (20, 0, 30, getHeight()), juce::Justification::centred, true);

    drawIcon (g, noteIcon.get(), { 6.0f, 7.0f, 20.0f, 20.0f }, 20.0f, 20.0f);
}

//==============================================================================
TopBar::TopBar (tracker::tools::RollTool& rollTool, model::Transport& transport, model::Score& score)
    : timeDisplay (transport)
    , poserDisplay (transport)
    , tempoDisplay (transport, score)
    , playButton (transport)
    , toolboard (rollTool)
{
    addAndMakeVisible (toolboard);
    addAndMakeVisible (playButton);
    addAndMakeVisible (poserDisplay);
    addAndMakeVisible (timeDisplay);
    addAndMakeVisible (tempoDisplay);
    // JUCE calls resized() when the size changes; this call places the children before the bar has
    // bounds. Even at height 0 their x positions and widths come out right.
    resized();
}

void TopBar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff444444));
}

void TopBar::resized()
{
    // Each child starts 2 pixels after the right edge of the one before, so the calls must keep
    // this order. At height 30 the play button starts at 242, the position at 284, the time at 396
    // and the tempo at 508, each 26 high, and the row ends at 568. Below a height of 4, jmax keeps
    // the inner height at 0.
    const auto h = getHeight();
    const auto inner = juce::jmax (0, h - 4);
    toolboard.setBounds (0, 0, toolboardWidth, h);
    playButton.setBounds (toolboard.getRight() + 2, 2, PlayButton::width, inner);
    poserDisplay.setBounds (playButton.getRight() + 2, 2, PoserDisplay::width, inner);
    timeDisplay.setBounds (poserDisplay.getRight() + 2, 2, TimeDisplay::width, inner);
    tempoDisplay.setBounds (timeDisplay.getRight() + 2, 2, TempoDisplay::width, inner);
}
