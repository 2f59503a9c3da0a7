/*
 * Converts between bar positions and pixels for the tracker, and keeps the scroll bar, the stored
 * view state and the painted lines in step with that mapping. A bar id and an offset go through
 * the score to a global tick, which the scroll and zoom then turn into an x. Scrolling can start
 * in code or at the scroll bar. Both paths end in a refresh and a saved tick, and ranges set from
 * code are sent to the bar without notification, so they do not come back as user scrolling. The
 * pane asks the port for its x values while painting.
 */
#include "tracker/timePort/TimePort.h"

#include "comm/Comm.h"
#include "comm/GuestMessages.h"
#include "model/Bar.h"
#include "model/HitPoint.h"
#include "model/Identifiers.h"
#include "model/ModelAccessors.h"
#include "model/Rounding.h"
#include "model/Score.h"
#include "model/Transport.h"
#include "products/AppBridge.h"
#include "products/ITessarel.h"

namespace tracker::timePort
{

//==============================================================================
TimePortPane::TimePortPane (TimePort& portToUse, model::Score& score, model::Transport& transportToUse)
    : ruler (portToUse, score, transportToUse)
    , port (portToUse)
    , transport (transportToUse)
    , transportTree (transportToUse.getTree())
    , hitPointList (score.getHitPointList())
{
    addAndMakeVisible (ruler);
    // The pane lies over the lanes, so it lets clicks through to them while its child, the ruler,
    // still receives its own.
    setInterceptsMouseClicks (false, true);
    transportTree.addListener (this);
    hitPointList.addListener (this);
    // The listeners report only later changes, so the play start that paint uses has to be read
    // once here.
    readPosers();
}

TimePortPane::~TimePortPane()
{
    transportTree.removeListener (this);
    hitPointList.removeListener (this);
}

void TimePortPane::resized()
{
    ruler.setBounds (0, 0, getWidth(), 40);
}

void TimePortPane::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = getHeight();
    const auto isInside = [width] (float x)
    { return x >= 0.0f && x < width; };

    // A play line in a bar the score cannot find has no x and is not drawn, and neither is one
    // outside the half-open range from 0 to the width.
    if (const auto playX = port.poserToOptionalX (transport.getPlayLinePoser()); playX && isInside (*playX))
    {
        auto xi = utils::roundHalfToEvenToInt (*playX);
        const auto startX = port.poserToX (playStartPoser);

        // While playing back from further right, a shadow marks where the line is and the
        // line itself stays at the start.
        if (transport.isPlaying() && startX > *playX)
        {
            g.setColour (juce::Colour (0x33333333));
            g.fillRect (xi, 41, 3, height);
            // With the start at x 300 and the line at 120, the shadow goes to 120 and the green
            // line to 300.
            xi = (int) startX;
        }

        g.setColour (juce::Colour (0xff17c714));
        // The bar starts below the ruler and is as high as the whole pane, so it runs past the
        // bottom edge, where the component clips it.
        g.fillRect (xi, 41, 3, height);
    }

    for (const auto& child : hitPointList)
    {
        if (! child.hasType (::ids::HITPOINT))
            continue;

        const model::HitPoint hitPoint (child);
        const auto x = port.poserToOptionalX (model::Poser (hitPoint.getBarId(), hitPoint.getPos()));

        if (! x || ! isInside (*x))
            continue;

        const auto xi = utils::roundHalfToEvenToInt (*x);
        g.setColour (juce::Colour (0x66333333));
        // The order of the three fills matters: the shadow covers xi + 1 to xi + 3, the yellow
        // then covers xi to xi + 2 and leaves one shadow column showing, and the black edge goes
        // on last.
        g.fillRect (xi + 1, 40, 3, height);
        g.setColour (juce::Colour (0xfffcee21));
        g.fillRect (xi, 40, 3, height);
        g.setColour (juce::Colour (0xff000000));
        g.fillRect (xi, 40, 1, height);
    }
}

void TimePortPane::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property == ::ids::playLinePoser || property == ::ids::currentPlayStartedFrom)
    {
        readPosers();
        repaint();
    }
    else if (tree.hasType (::ids::HITPOINT))
    {
        repaint();
    }
}

void TimePortPane::readPosers()
{
    playLinePoser = transport.getPlayLinePoser();
    playStartPoser = transport.getCurrentPlayStartedFrom();
}

//==============================================================================
TimePort::TimePort (model::Score& scoreToUse, model::Transport& transportToUse, juce::ValueTree trackerStateToUse)
    : pane (*this, scoreToUse, transportToUse)
    , score (scoreToUse)
    , transport (transportToUse)
    , trackerState (std::move (trackerStateToUse))
{
    addAndMakeVisible (pane);
    scrollBar.addListener (this);
    scrollBar.setAutoHide (false);
    addAndMakeVisible (scrollBar);
}

TimePort::~TimePort()
{
    scrollBar.removeListener (this);
}

int TimePort::toGlobalTicks (int barId, int pos) const
{
    return score.toGlobalPos (barId, pos);
}

void TimePort::repaintArea (float x, float y, float w, float h)
{
    repaint ((int) x, (int) y, (int) w, (int) h);
}

void TimePort::refresh()
{
    repaint();
    pane.repaint();
}

std::optional<model::Poser> TimePort::xToPosition (float x) const
{
    // Rounds to the nearest tick, ties to even, before the score looks up the bar; the result is
    // empty when the score finds no position for that tick.
    return score.globalPosToPoser (utils::roundHalfToEvenToInt (xToTicks (x)));
}

// An unknown position falls back to the x of tick 0, so a caller cannot tell it from the score's
// start. Use poserToOptionalX where that difference matters.
float TimePort::positionToX (int barId, int pos) const
{
    if (auto global = score.findGlobalPos (barId, pos))
        return ticksToX (*global);

    return ticksToX (0);
}

float TimePort::poserToX (const model::Poser& position) const
{
    return positionToX (position.barId, position.pos);
}

std::optional<float> TimePort::poserToOptionalX (const model::Poser& position) const
{
    if (auto global = score.findGlobalPos (position.barId, position.pos))
        return ticksToX (*global);

    return std::nullopt;
}

void TimePort::paintBeatLines (juce::Graphics& g, const model::Bar& bar, juce::Colour colour, float bottom, float top)
{
    g.setColour (colour);
    auto x = ticksToX (bar.getGlobalPos());

    const auto denominator = bar.getMeter().den;
    // A meter over 4 gives 256 ticks a beat and one over 8 gives 128. A denominator of 0, or one
    // above 1024 that divides down to 0, falls back to 256, which also keeps the loop below from
    // standing still.
    auto beat = denominator != 0 ? 1024 / denominator : 0;
    if (beat <= 0)
        beat = 256;

    const auto beatWidth = ticksToWidth (beat);
    const auto length = (juce::int64) bar.getLength();

    // Begins one beat in and stops short of the bar's length: a bar of 1024 ticks with beats of
    // 256 gets lines at 256, 512 and 768, none on its own edges. The 64-bit counter cannot
    // overflow near the largest int length.
    for (juce::int64 t = beat; t < length; t += beat)
    {
        x += beatWidth;
        g.fillRect (juce::Rectangle<float> (x, top, 1.0f, bottom - top));
    }
}

void TimePort::paintGrid (juce::Graphics& g, const model::Bar& bar, float height)
{
    if (! grid)
        return;

    const auto snap = property::getInt (grid->snapProps, ids::snapTicks);
    if (snap == 0)
        return;

    g.setColour (juce::Colour::fromString (property::getText (grid->snapProps, ::ids::gridColor)));
    if (snap < 0)
        return;

    const auto length = (juce::int64) bar.getLength();
    auto step = (juce::int64) snap;
    auto stepWidth = ticksToWidth (snap);

    // Lines closer than minGridSpacing are thinned out by doubling the step, but never
    // beyond one step that covers the whole bar.
    while (stepWidth < (float) minGridSpacing)
    {
        step *= 2;
        stepWidth = (float) step * zoomX;

        // This also ends the loop when the zoom is 0 and the width never grows. If 16 ticks take
        // 1.6 pixels, the step goes to 32 and then 64, where 6.4 pixels are wide enough.
        if (step >= length)
            break;
    }

    // Whole steps only: a bar shorter than the step gets no line, and a step that divides the bar
    // evenly puts the last line on its end.
    const auto count = length / step;
    auto x = ticksToX (bar.getGlobalPos());
    const float dashes[] = { 1.0f, 4.0f };

    for (juce::int64 i = 0; i < count; ++i)
    {
        x += stepWidth;
        g.drawDashedLine (juce::Line<float> (x, 0.0f, x, height), dashes, juce::numElementsInArray (dashes), 1.0f);
    }
}

void TimePort::setZoomX (float pixelsPerTick)
{
    // The new zoom must be stored before the scroll range is updated, since the visible length in
    // ticks is worked out from it.
    zoomX = pixelsPerTick;
    trackerState.setProperty (ids::horizontalZoom, (double) pixelsPerTick, nullptr);
    updateScrollRange();
}

void TimePort::setZoomY (float pixelsPerValue)
{
    zoomY = pixelsPerValue;
    refresh();
}

void TimePort::setScrollX (float ticks, bool updateScrollBar)
{
    // Only the lower end is limited here; the scroll bar constrains its own thumb to the score's
    // length.
    scrollX = juce::jmax (0.0f, ticks);

    if (updateScrollBar)
        setVisibleScrollRange (scrollX, pixelsToTicks (getWidth()));

    refresh();
    writeScrollTicks();
}

float TimePort::getScoreEndX() const
{
    return ticksToX (score.getTotalLength());
}

float TimePort::getRegionStartX() const
{
    return poserToX (score.getActiveRegion().start);
}

float TimePort::getRegionEndX() const
{
    return poserToX (score.getActiveRegion().end);
}

void TimePort::expandRegion (int where)
{
    // Styles set on this port win; the editor's are the fallback, and without an editor the
    // message gets an invalid tree.
    auto styles = trackStyles;

    if (! styles.isValid())
        if (auto* editor = products::getTessarel())
            styles = editor->getTrackStyles();

    comm::guestMessages::GM_ExpandRegion message (score, transport, styles);
    const auto region = score.getActiveRegion();

    // For a region over bars 3 to 5, 1 asks for bar 6 and 2 for bar 2. Whether that bar exists is
    // not checked here, so callers test it first.
    if (where == 1)
        message.setBarId (region.end.barId + 1);
    else if (where == 2)
        message.setBarId (region.start.barId - 1);

    if (auto* link = products::getComm())
        link->sendGuestMessage (message);
}

int TimePort::snapTicks (int ticks, int mode) const
{
    if (! grid)
        return ticks;

    const auto step = property::getInt (grid->snapProps, ids::snapTicks);
    if (step <= 0)
        return ticks;

    // The key held now, not the one of the event being handled.
    if (juce::ModifierKeys::currentModifiers.isCtrlDown())
        return ticks;

    const auto quotient = (float) ticks / (float) step;

    // With a step of 64, mode 0 takes 100 down to 64 and mode 1 takes it to the nearest, 128. Mode
    // 2 is for lengths: 20 would round to 0 and becomes one step, 64. Ties go to the even
    // multiple, so 160 gives 128. Without snapping the ticks come back unchanged whatever the
    // mode.
    switch (mode)
    {
        case 0:
            return (int) std::floor (quotient) * step;
        case 1:
            return utils::roundHalfToEvenToInt (quotient) * step;
        case 2:
        {
            const auto steps = utils::roundHalfToEvenToInt (quotient);
            return (steps == 0 ? 1 : steps) * step;
        }
        default:
            return 0;
    }
}

void TimePort::updateScrollRange()
{
    const auto total = (double) juce::jmax (0, score.getTotalLength());

    // The limits go first because JUCE constrains the current range to them; the other way round,
    // a view far into a longer score would be cut to the old length.
    if (scrollBar.getRangeLimit() != juce::Range<double> (0.0, total))
        scrollBar.setRangeLimits (0.0, total, juce::dontSendNotification);

    // The thumb always stands for what the port shows: re-constraining whatever range the bar
    // held before (at first JUCE's 0..1) would leave a sliver of a thumb after a load.
    setVisibleScrollRange (scrollX, pixelsToTicks (getWidth()));

    scrollBar.setSingleStepSize (pixelsToTicks (getWidth()) * 0.25);
}

void TimePort::resized()
{
    pane.setBounds (0, 0, getWidth(), getHeight() - 20);
    scrollBar.setBounds (0, getHeight() - 20, getWidth() - 80, 20);
}

void TimePort::scrollBarMoved (juce::ScrollBar*, double newRangeStart)
{
    // The bar has already moved, so the scroll is taken over without setting the bar again.
    scrollX = (float) newRangeStart;
    refresh();
    writeScrollTicks();
}

void TimePort::setVisibleScrollRange (double start, double length)
{
    scrollBar.setCurrentRange (start, length, juce::dontSendNotification);
}

void TimePort::writeScrollTicks()
{
    // The fraction is dropped: a scroll of 120.75 ticks is stored as 120.
    trackerState.setProperty (ids::scrollTicks, (int) scrollX, nullptr);
}

} // namespace tracker::timePort
