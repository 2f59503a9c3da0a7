#pragma once

#include "products/Action.h"
#include "tools/pedalmap/PdmState.h"

// "PDM.Apply": a glissando between the selected notes, with every option of the state.
class PdmActionApply final : public products::Action
{
public:
    explicit PdmActionApply (PdmState stateToSend)
        : state (std::move (stateToSend))
    {
    }

    juce::String getMethodId() const override { return "PDM.Apply"; }
    juce::String getArgs() override;

private:
    PdmState state;
};

// "PDM.InsertDiagram": a pedal diagram of the state's pedaling at the selection.
class PdmActionInsertDiagram final : public products::Action
{
public:
    explicit PdmActionInsertDiagram (PdmState stateToSend)
        : state (std::move (stateToSend))
    {
    }

    juce::String getMethodId() const override { return "PDM.InsertDiagram"; }
    juce::String getArgs() override;

private:
    PdmState state;
};
