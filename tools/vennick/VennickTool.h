#pragma once

#include "products/Product.h"

class VennickTool final : public products::Product
{
public:
    juce::String getCode() const override { return "VNT"; }
    juce::String getId() const override { return "VennickTool"; }
    juce::String getName() const override { return "Vennick Tool"; }

    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;
};
