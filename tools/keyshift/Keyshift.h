#pragma once

#include "products/Product.h"

class Keyshift final : public products::Product
{
public:
    juce::String getCode() const override { return "KSH"; }
    juce::String getId() const override { return "Keyshift"; }
    juce::String getName() const override { return "Keyshift"; }

    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;
};
