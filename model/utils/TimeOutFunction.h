#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace utils
{

// A one-shot timer: the owner sets function and starts the timer; when it fires, function
// runs (when set) and the timer stops, even if function started it again.
class TimeOutFunction : public juce::Timer
{
public:
    std::function<void()> function;

    void timerCallback() override
    {
        if (function)
            function();
        stopTimer();
    }
};

} // namespace utils
