#pragma once

#include "products/Product.h"

class Cedarwind final : public products::Product
{
public:
    juce::String getCode() const override { return "CDW"; }
    juce::String getId() const override { return "Cedarwind"; }
    juce::String getName() const override { return "Cedarwind Tool"; }

    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;
};
