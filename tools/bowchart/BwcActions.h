#pragma once

#include "comm/WebSocketAction.h"

// Asks the host plug-in to place a chord diagram at the selection; the product fills the
// argument object (fingering, size, SVG document) before each send. Replies are dropped.
class BwcActionInsertDiagram final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "insertDiagram"; }
};
