/*
 * Keeps a scroll position inside the range its lengths allow. Each setter saves the old values,
 * stores the new one, clamps and then compares, so onChange fires at most once per call and
 * carries clamped values.
 */
#include "gui/ScrollModel.h"

#include <algorithm>

namespace ui
{

void ScrollModel::setPosition (float p)
{
    if (p == position)
        return;

    // Must precede the assignment. At a maximum of 300, asking for 350 clamps back to 300, equals
    // the remembered value and reports nothing.
    rememberState();
    position = p;
    clampPosition();
    notifyIfChanged();
}

void ScrollModel::setContentLength (float c)
{
    rememberState();
    contentLength = c;
    lengthsChanged();
}

void ScrollModel::setViewLength (float v)
{
    rememberState();
    viewLength = v;
    lengthsChanged();
}

void ScrollModel::lengthsChanged()
{
    // Content 500 in a view of 200 scrolls to 300; content shorter than its view gives 0.
    maxPosition = std::max (0.0f, contentLength - viewLength);
    clampPosition();
    notifyIfChanged();
}

void ScrollModel::notifyIfChanged()
{
    const bool changed = position != lastPosition || viewLength != lastViewLength || contentLength != lastContentLength;

    if (changed && onChange)
        onChange (position, viewLength, contentLength);
}

void ScrollModel::notify()
{
    if (onChange)
        onChange (position, viewLength, contentLength);
}

void ScrollModel::rememberState()
{
    lastPosition = position;
    lastViewLength = viewLength;
    lastContentLength = contentLength;
}

void ScrollModel::clampPosition()
{
    if (position < minPosition)
        position = minPosition;

    if (position > maxPosition)
        position = maxPosition;
}

} // namespace ui
