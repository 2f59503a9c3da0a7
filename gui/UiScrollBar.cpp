/*
 * Implements a vertical scroll bar made of two arrow buttons and a draggable thumb. Steps and
 * drags do not move the thumb themselves: they work out a clamped position and pass it to
 * onScrollRequest and onScroll. When the bound property changes, the tree listener reads the
 * position back through the getter and places the thumb. Positions and lengths share one unit,
 * which is scaled to the pixels between the buttons.
 */
#include "gui/UiScrollBar.h"

#include "gui/DesktopAccess.h"

#include <algorithm>

namespace ui
{

void ScrollBarButton::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.setColour (juce::Colour (0xff666666));
    g.drawRect (0, 0, w, h, 1);

    const auto cx = static_cast<float> (w / 2);
    const auto cy = static_cast<float> (h / 2);
    const auto s = 0.4f * static_cast<float> (std::min (w, h));
    // The sign turns the arrow round. In a 20 x 20 button s is 8: down puts the base at y 6 and
    // the tip at 18, the other way puts them at 14 and 2.
    const auto gap = direction == down ? s : -s;

    juce::Path arrow;

    if (vertical)
        arrow.addTriangle (cx - s, cy - gap / 2.0f, cx + s, cy - gap / 2.0f, cx, cy + gap);
    else
        arrow.addTriangle (cx - gap / 2.0f, cy - s, cx - gap / 2.0f, cy + s, cx + gap, cy);

    g.setColour (juce::Colour (0xffdddddd));
    g.fillPath (arrow);
}

void ScrollBarButton::mouseDown (const juce::MouseEvent&)
{
    if (! onClick)
        return;

    // The first step comes at once. The timer then ticks every repeatIntervalMs, but timerCallback
    // holds back further steps until repeatDelayMs have passed since pressTime.
    onClick();
    pressTime = gui::getDesktopAccess().getMillisecondCounter();
    startTimer (repeatIntervalMs);
}

void ScrollBarButton::mouseUp (const juce::MouseEvent&)
{
    stopTimer();
}

void ScrollBarButton::timerCallback()
{
    // Unsigned difference: right across the counter's wrap.
    const auto held = gui::getDesktopAccess().getMillisecondCounter() - pressTime;

    if (held >= repeatDelayMs && onClick)
        onClick();
}

void ScrollBarThumb::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto body = vertical ? juce::Rectangle<float> (2.0f, 0.0f, w - 4.0f, h)
                               : juce::Rectangle<float> (0.0f, 2.0f, w, h - 4.0f);
    constexpr float corner = 5.0f;

    g.setColour (juce::Colour (hovered != 0 ? 0xff919191 : 0xff666666));
    g.fillRoundedRectangle (body, corner);
    g.setColour (juce::Colour (0x22ffffff));
    g.drawRoundedRectangle (body, corner, 2.0f);
    g.setColour (juce::Colour (0xaa000000));
    g.drawRoundedRectangle (body, corner, 1.0f);

    // Three grip lines across the middle of the thumb.
    g.setColour (juce::Colour (0x33ffffff));
    const auto length = vertical ? h : w;
    // The grip spans 8 px, so a thumb 40 px long gets its lines at 16, 20 and 24.
    const auto p = static_cast<float> (juce::roundToInt ((length - 8.0f) / 2.0f));

    for (const auto offset : { 0.0f, 4.0f, 8.0f })
    {
        if (vertical)
            g.fillRect (juce::Rectangle<float> (2.0f + (w - 4.0f) / 4.0f, p + offset, (w - 4.0f) / 2.0f, 1.0f));
        else
            g.fillRect (juce::Rectangle<float> (p + offset, 2.0f + (h - 4.0f) / 4.0f, 1.0f, (h - 4.0f) / 2.0f));
    }
}

void ScrollBarThumb::mouseEnter (const juce::MouseEvent&)
{
    hovered = 1;
    repaint();
}

void ScrollBarThumb::mouseExit (const juce::MouseEvent&)
{
    hovered = 0;
    repaint();
}

ScrollBar::ScrollBar()
{
    bottomButton.onClick = [this] { stepForward(); };
    topButton.onClick = [this] { stepBack(); };
    addAndMakeVisible (bottomButton);
    addAndMakeVisible (topButton);
    addAndMakeVisible (thumb);
    // Sends the thumb's mouse events to this bar's mouseDown and mouseDrag as well, where
    // eventComponent tells them from the bar's own.
    thumb.addMouseListener (this, false);
    layoutButtons();
}

ScrollBar::~ScrollBar()
{
    thumb.removeMouseListener (this);

    if (boundTree.isValid())
        boundTree.removeListener (this);
}

void ScrollBar::layoutButtons()
{
    vertical = true;
    topButton.vertical = true;
    bottomButton.vertical = true;
    topButton.repaint();
    bottomButton.repaint();
    resized();
}

void ScrollBar::bindTo (const juce::ValueTree& tree, const juce::Identifier& property,
                        std::function<float()> getter, std::function<void (float)> requestHandler)
{
    // Leaves the old tree first, so that binding again does not keep the bar listening to it.
    if (boundTree.isValid())
        boundTree.removeListener (this);

    boundTree = tree;
    boundProperty = property;
    // JUCE ties listeners to the ValueTree object rather than to the data it shares, so the member
    // is registered, not the tree passed in.
    boundTree.addListener (this);
    positionGetter = std::move (getter);
    onScrollRequest = std::move (requestHandler);

    if (positionGetter)
    {
        // Binding itself triggers no property change, so the starting position is read here.
        position = positionGetter();
        updateThumb();
    }
}

void ScrollBar::refreshPosition()
{
    if (! positionGetter)
        return;

    position = positionGetter();
    updateThumb();
}

void ScrollBar::setViewLength (float newViewLength)
{
    viewLength = newViewLength;
    // The furthest position shows the end of the content: content 1000 and view 250 give 750. It
    // is negative when the view is longer than the content.
    maxPosition = contentLength - viewLength;
    updateThumb();
}

void ScrollBar::setContentLength (float newContentLength)
{
    contentLength = newContentLength;
    maxPosition = contentLength - viewLength;
    updateThumb();
}

void ScrollBar::setLengths (float newContentLength, float newViewLength)
{
    contentLength = newContentLength;
    viewLength = newViewLength;
    // The lower limit is reset here, unlike in the two single setters.
    minPosition = 0.0f;
    maxPosition = contentLength - viewLength;
    updateThumb();
}

float ScrollBar::trackLength() const
{
    return static_cast<float> (getHeight() - 2 * buttonSize);
}

float ScrollBar::thumbLength() const
{
    if (contentLength <= 0.0f)
        return minThumbLength;

    const auto track = trackLength();
    // The thumb takes the share of the track that the view takes of the content: 250 of 1000 on a
    // 200 px track gives 50 px, if minThumbLength allows it. The outer min keeps the thumb within
    // a track shorter than minThumbLength.
    return std::min (track, std::max (minThumbLength, viewLength / contentLength * track));
}

void ScrollBar::updateThumb()
{
    const auto length = thumbLength();
    const auto range = maxPosition - minPosition;
    const auto travel = trackLength() - length;

    // With nothing to scroll the thumb sits at the top of the track.
    const auto offset = range != 0.0f ? position / range * travel : 0.0f;
    // With range 750, a 200 px track and a 50 px thumb, travel is 150, so position 375 puts the
    // thumb 75 px below the top button.
    const auto y = offset + static_cast<float> (topButton.getHeight());

    thumb.setBounds (0, static_cast<int> (y), getWidth(), static_cast<int> (length));
    repaint();
}

float ScrollBar::clampPosition (float p) const
{
    // The lower limit is applied last, so it wins when maxPosition lies below it, as with content
    // shorter than the view.
    return std::max (minPosition, std::min (maxPosition, p));
}

float ScrollBar::positionForThumbTop (float thumbTop) const
{
    const auto travel = trackLength() - thumbLength();

    // A thumb that fills the track cannot move, and dividing by its travel would be a division by
    // zero.
    if (travel == 0.0f)
        return clampPosition (0.0f);

    // Reverses updateThumb: a thumb top 75 px below the button, with travel 150 and range 750,
    // gives 375.
    return clampPosition ((thumbTop - static_cast<float> (buttonSize)) / travel * (maxPosition - minPosition));
}

// Here onScrollRequest runs before onScroll; requestForward calls them the other way round. An
// onScroll handler that reads what onScrollRequest stores therefore sees the new value here and
// the old one there.
void ScrollBar::requestBack (float requested)
{
    if (onScrollRequest)
        onScrollRequest (requested);

    if (onScroll)
        onScroll (requested);
}

void ScrollBar::requestForward (float requested)
{
    if (onScroll)
        onScroll (requested);

    if (onScrollRequest)
        onScrollRequest (requested);
}

void ScrollBar::stepBack()
{
    // Starts from the last position read back, so repeated steps add up as long as the owner
    // stores each request.
    requestBack (clampPosition (position - stepsPerClick * stepSize));
}

void ScrollBar::stepForward()
{
    requestForward (clampPosition (position + stepsPerClick * stepSize));
}

void ScrollBar::scrollBackBy (float amount)
{
    requestBack (clampPosition (position - amount));
}

void ScrollBar::scrollForwardBy (float amount)
{
    requestForward (clampPosition (position + amount));
}

void ScrollBar::resized()
{
    if (vertical)
    {
        topButton.setBounds (0, 0, buttonSize, buttonSize);
        bottomButton.setBounds (0, getHeight() - buttonSize, buttonSize, buttonSize);
    }

    // Comes after the buttons are placed, because updateThumb reads the top button's height.
    updateThumb();
}

void ScrollBar::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == &thumb)
        grabOffset = e.position.y;
}

void ScrollBar::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent != &thumb)
        return;

    // Measured in the bar's coordinates, since the thumb itself moves during the drag. Pointer at
    // 90 with a grab offset of 10 puts the top at 80. Drags use requestForward in both directions.
    const auto thumbTop = e.getEventRelativeTo (this).position.y - grabOffset;
    requestForward (positionForThumbTop (thumbTop));
}

void ScrollBar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff333333));
    g.setColour (juce::Colour (0x66000000));
    // The thumb's shadow is painted by the bar, beneath its children, which is why updateThumb
    // repaints the bar too.
    g.fillRoundedRectangle (thumb.getBounds().toFloat().translated (2.0f, 2.0f), 5.0f);
}

void ScrollBar::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A ValueTree listener also hears of changes in child trees, so both the tree and the property
    // are checked.
    if (tree != boundTree || property != boundProperty)
        return;

    refreshPosition();
}

} // namespace ui
