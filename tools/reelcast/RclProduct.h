#pragma once

#include "products/Product.h"

class RclProduct final : public products::Product
{
public:
    juce::String getCode() const override { return "RCL"; }
    juce::String getId() const override { return "Reelcast"; }
    juce::String getName() const override { return "Reelcast"; }

    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;
};
