#pragma once

#include "comm/WebSocketAction.h"
#include "tools/powerbar/PowerAction.h"

// A bar button's click: "perform" on the bar's host plug-in, with the texts of the button's
// action mode as strings. The host's answer is not read.
class TvbActionPerform final : public WebSocketAction
{
public:
    explicit TvbActionPerform (const PowerAction& actionToPerform);

    juce::String getMethodName() const override { return "perform"; }
    const PowerAction& getPowerAction() const noexcept { return action; }

private:
    PowerAction action;
};
