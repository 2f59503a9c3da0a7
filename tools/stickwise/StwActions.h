#pragma once

#include "comm/WebSocketAction.h"

// The two requests of the Stickwise Tool's panel; both go out with a null argument and no
// reply handling.
class StwActionApplyStickings final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "applyStickings"; }
};

class StwActionApplyNoteheads final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "applyNoteheads"; }
};
