#pragma once

#include "products/Product.h"

class StwProduct final : public Product
{
public:
    juce::String getCode() const override { return "STW"; }
    juce::String getId() const override { return "StickwiseTool"; }
    juce::String getName() const override { return "Stickwise Tool"; }

    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;
};
