#pragma once

#include <juce_core/juce_core.h>

// Receives the host messages addressed to a product ("PDM.Apply"): the product code, the
// method id and the payload.
class IProductMessageHandler
{
public:
    virtual ~IProductMessageHandler() = default;
    virtual void processHostMessageStr (const juce::String& code, const juce::String& methodId, const juce::String& payload) = 0;
};
