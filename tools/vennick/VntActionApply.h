#pragma once

#include "products/Action.h"
#include "tools/vennick/VntState.h"

// The one request of the Vennick Tool, "VNT.apply", whose work the tool's host plug-in does:
// the argument text names the sub-action and whether it works on every part
// ("subAction:Optimize|applyToAll:1").
class VntActionApply final : public products::Action
{
public:
    enum class SubAction
    {
        resetSpaces = 1,
        optimize = 2,
        boxedTextsRight = 3,
        boxedTextsUp = 4,
    };

    VntActionApply (SubAction action, VntState stateToRead)
        : subAction (action)
        , state (std::move (stateToRead))
    {
    }

    static juce::String getSubActionText (SubAction action)
    {
        switch (action)
        {
            case SubAction::resetSpaces:
                return "ResetSpaces";
            case SubAction::optimize:
                return "Optimize";
            case SubAction::boxedTextsRight:
                return "BoxedTextsRight";
            case SubAction::boxedTextsUp:
                return "BoxedTextsUp";
        }
        return {};
    }

    juce::String getMethodId() const override { return "VNT.apply"; }

    juce::String getArgs() override
    {
        juce::DynamicObject args;
        args.setProperty ("subAction", getSubActionText (subAction));
        args.setProperty ("applyToAll", state.getApplyToAll() ? "1" : "0");
        return products::formatNamedArgs (args);
    }

private:
    SubAction subAction;
    VntState state;
};
