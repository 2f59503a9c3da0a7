#include "tracker/timePort/TimePort.h"

#include "model/Bar.h"
#include "model/Score.h"
#include "model/Transport.h"
#include "tracker/TimeAxisIdentifiers.h"

namespace tracker::timePort
{

//==============================================================================
TimePortPane::TimePortPane (TimePort& portToUse, Score& score, Transport& transportToUse)
    : ruler (portToUse, score)
    , port (portToUse)
    , transport (transportToUse)
    , transportTree (transportToUse.getTree())
    , hitPointList (score.getHitPointList())
{
    addAndMakeVisible (ruler);
    setInterceptsMouseClicks (false, true);
    transportTree.addListener (this);
    hitPointList.addListener (this);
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

void TimePortPane::paint (juce::Graphics&)
{
}

void TimePortPane::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
}

void TimePortPane::readPosers()
{
    playLinePoser = transport.getPlayLinePoser();
}

//==============================================================================
TimePort::TimePort (Score& scoreToUse, Transport& transport, juce::ValueTree trackerStateToUse)
    : pane (*this, scoreToUse, transport)
    , score (scoreToUse)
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

std::optional<Poser> TimePort::xToPosition (float x) const
{
    return score.globalPosToPoser (juce::roundToInt (xToTicks (x)));
}

float TimePort::positionToX (int barId, int pos) const
{
    if (auto global = score.findGlobalPos (barId, pos))
        return ticksToX (*global);

    return ticksToX (0);
}

float TimePort::poserToX (const Poser& position) const
{
    return positionToX (position.barId, position.pos);
}

std::optional<float> TimePort::poserToOptionalX (const Poser& position) const
{
    if (auto global = score.findGlobalPos (position.barId, position.pos))
        return ticksToX (*global);

    return std::nullopt;
}

void TimePort::paintBeatLines (juce::Graphics&, const Bar&, juce::Colour, float, float)
{
}

void TimePort::paintGrid (juce::Graphics&, const Bar&, float)
{
}

void TimePort::setZoomX (float pixelsPerTick)
{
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

void TimePort::expandRegion (int)
{
}

int TimePort::snapTicks (int ticks, int) const
{
    return ticks;
}

void TimePort::updateScrollRange()
{
    const auto total = (double) juce::jmax (0, score.getTotalLength());

    if (scrollBar.getRangeLimit() != juce::Range<double> (0.0, total))
    {
        scrollBar.setRangeLimits (0.0, total, juce::dontSendNotification);
        setVisibleScrollRange (scrollBar.getCurrentRangeStart(), scrollBar.getCurrentRangeSize());
    }

    scrollBar.setSingleStepSize (pixelsToTicks (getWidth()) * 0.25);
}

void TimePort::resized()
{
    pane.setBounds (0, 0, getWidth(), getHeight() - 20);
    scrollBar.setBounds (0, getHeight() - 20, getWidth() - 80, 20);
}

void TimePort::scrollBarMoved (juce::ScrollBar*, double newRangeStart)
{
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
    trackerState.setProperty (ids::scrollTicks, (int) scrollX, nullptr);
}

} // namespace tracker::timePort
