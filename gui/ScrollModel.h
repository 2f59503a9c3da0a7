#pragma once

#include <functional>

namespace ui
{

// The scroll state of a long list: a position within [min, max] over a content seen
// through a view. A change of any of the three values is reported once.
class ScrollModel
{
public:
    // Called with (position, view length, content length).
    std::function<void (float, float, float)> onChange;

    void setPosition (float p);
    void setContentLength (float c);
    void setViewLength (float v);

    void notifyIfChanged();
    void notify();
    void rememberState();
    void clampPosition();

    float getPosition() const noexcept { return position; }
    float getMinPosition() const noexcept { return minPosition; }
    float getMaxPosition() const noexcept { return maxPosition; }
    float getViewLength() const noexcept { return viewLength; }
    float getContentLength() const noexcept { return contentLength; }

private:
    void lengthsChanged();

    float position = 0.0f;
    float minPosition = 0.0f;
    float maxPosition = 0.0f;
    float viewLength = 0.0f;
    float contentLength = 0.0f;
    float lastPosition = 0.0f;
    float lastViewLength = 0.0f;
    float lastContentLength = 0.0f;
};

} // namespace ui
