#pragma once

#include "comm/WebSocketAction.h"

namespace ovrelle
{

// The panel's "Apply": a null argument and no reply handling. Nothing sends it yet.
class OvlActionApply final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "apply"; }
};

} // namespace ovrelle
