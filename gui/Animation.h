#pragma once

#include <juce_events/juce_events.h>

namespace gui
{

// A page that draws something new on every tick.
class IAnimation
{
public:
    virtual ~IAnimation() = default;

    virtual void animate() = 0;
};

// A once-a-second tick for animated pages: the page derives from this and implements
// animate().
class Animation : public IAnimation
{
public:
    static constexpr int intervalMs = 1000;

    class AnimationTimer : public juce::Timer
    {
    public:
        explicit AnimationTimer (IAnimation& animationTarget) : target (animationTarget) {}

        void timerCallback() override { target.animate(); }

    private:
        IAnimation& target;
    };

    Animation() = default;
    ~Animation() override = default;

    void startAnimation() { timer.startTimer (intervalMs); }
    void stopAnimation() { timer.stopTimer(); }

    AnimationTimer& getAnimationTimer() noexcept { return timer; }

private:
    AnimationTimer timer { *this };
};

} // namespace gui
