#pragma once

#include "comm/WebSocketAction.h"

// Splitwave's requests to its host plug-in; the caller fills the argument object and the
// reply handling.
class SpwActionAddStemFromSelection final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "addStemFromSelection"; }
};

class SpwActionRemoveStem final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "removeStem"; }
};

class SpwActionExportStems final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "exportStems"; }
};
