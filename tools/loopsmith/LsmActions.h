#pragma once

#include "comm/WebSocketAction.h"

// Marks a repeat point at the start of the selection in Sibelius; sent with {}.
class LsmActionAddRepeatPoint final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "addRepeatPoint"; }
};

// Writes every section between repeat points out again after itself; sent with
// {"numRepeats": <count>, "dashedLines": <bool>}.
class LsmActionGenerateRepeats final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "generateRepeats"; }
};
