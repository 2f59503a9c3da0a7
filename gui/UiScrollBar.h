#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui
{

class IScrollBar
{
public:
    virtual ~IScrollBar() = default;
};

// An arrow button of the scroll bar. Held down, it repeats its click every 50 ms once half a
// second has passed since the press.
class ScrollBarButton : public juce::Component,
                        public juce::Timer
{
public:
    static constexpr int down = 0; // or right
    static constexpr int up = 1;   // or left
    static constexpr int repeatIntervalMs = 50;
    static constexpr juce::uint32 repeatDelayMs = 500;

    explicit ScrollBarButton (int buttonDirection) : direction (buttonDirection) {}

    std::function<void()> onClick;
    bool vertical = false;
    const int direction;

    juce::uint32 getPressTime() const noexcept { return pressTime; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void timerCallback() override;

private:
    juce::uint32 pressTime = 0;
};

class ScrollBarThumb : public juce::Component
{
public:
    bool vertical = true;

    bool isHovered() const noexcept { return hovered != 0; }

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    int hovered = 0;
};

// The program's vertical scroll bar. It never moves itself: every drag of the thumb and
// every press of an arrow produces a requested position, clamped to the range, for the
// owner, and the bar shows the position the owner then stores.
class ScrollBar : public juce::Component,
                  public IScrollBar,
                  private juce::ValueTree::Listener
{
public:
    static constexpr int buttonSize = 20;
    static constexpr float minThumbLength = 20.0f;
    static constexpr float stepsPerClick = 25.0f;

    ScrollBar();
    ~ScrollBar() override;

    // Hears requested positions; for owners that do not bind the bar to a tree.
    std::function<void (float position)> onScroll;

    // The position the bar shows; owners set it, then call updateThumb.
    float position = 0.0f;

    void layoutButtons();

    // Follows a tree: when the property changes, the position is read through the getter.
    // Requests go to onScrollRequest.
    void bindTo (const juce::ValueTree& tree, const juce::Identifier& property,
                 std::function<float()> positionGetter, std::function<void (float)> onScrollRequest);
    void refreshPosition();

    void setViewLength (float viewLength);
    void setContentLength (float contentLength);
    void setLengths (float contentLength, float viewLength);
    void setStepSize (float size) { stepSize = size; }

    float getContentLength() const noexcept { return contentLength; }
    float getViewLength() const noexcept { return viewLength; }
    float getStepSize() const noexcept { return stepSize; }
    float getMinPosition() const noexcept { return minPosition; }
    float getMaxPosition() const noexcept { return maxPosition; }

    void updateThumb();
    float thumbLength() const;
    float positionForThumbTop (float thumbTop) const;
    float clampPosition (float p) const;

    void stepBack();
    void stepForward();
    void scrollBackBy (float amount);
    void scrollForwardBy (float amount);

    ScrollBarButton& getTopButton() noexcept { return topButton; }
    ScrollBarButton& getBottomButton() noexcept { return bottomButton; }
    ScrollBarThumb& getThumb() noexcept { return thumb; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

private:
    void requestBack (float requested);
    void requestForward (float requested);
    float trackLength() const;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    float contentLength = 1.0f;
    float viewLength = 1.0f;
    float stepSize = 1.0f;
    float minPosition = 0.0f;
    float maxPosition = 100.0f;
    ScrollBarButton bottomButton { ScrollBarButton::down };
    ScrollBarButton topButton { ScrollBarButton::up };
    ScrollBarThumb thumb;
    float grabOffset = 0.0f;
    bool vertical = true;
    juce::ValueTree boundTree;
    juce::Identifier boundProperty;
    std::function<float()> positionGetter;
    std::function<void (float)> onScrollRequest;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollBar)
};

} // namespace ui
