/*
 * Runs a one-shot timer callback under a real JUCE message loop and checks that it fires once and
 * then stops, with or without a function set.
 */
#include "model/utils/TimeOutFunction.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

TEST (TimeOutFunction, RunsOnceEvenWhenTheFunctionRestartsTheTimer)
{
    juce::ScopedJuceInitialiser_GUI juce;
    utils::TimeOutFunction timeout;
    int calls = 0;
    timeout.function = [&]
    {
        ++calls;
        // Must not bring a second call, though 200 ms leave room for many 5 ms periods.
        timeout.startTimer (5);
    };

    timeout.startTimer (5);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    EXPECT_EQ (calls, 1);
    EXPECT_FALSE (timeout.isTimerRunning());
}

TEST (TimeOutFunction, WithoutAFunctionItJustStops)
{
    juce::ScopedJuceInitialiser_GUI juce;
    utils::TimeOutFunction timeout;

    timeout.startTimer (5);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    EXPECT_FALSE (timeout.isTimerRunning());
}
