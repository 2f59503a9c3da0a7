#pragma once

#include "comm/WebSocketAction.h"

// Cedarwind's four requests to its host plug-in.

// One chart of the given fingering at the selection: {"fingering", "fluteType"}.
class CdwActionInsertDiagram final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "insertDiagram"; }
};

// The selected notes, answered as [{"staff", "bar", "position", "nameOct"}, ...].
class CdwActionAutoInsert final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "autoInsert"; }
};

// Charts for the notes that carry a fingering: {"fluteType", "fingerings"}.
class CdwActionAutoInsertApply final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "autoInsertApply"; }
};

// Narrows the selection to the charts in it.
class CdwActionSelectDiagrams final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "selectDiagrams"; }
};
