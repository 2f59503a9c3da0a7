#pragma once

#include "products/Product.h"

// The MIDI editor product.
class Tessarel final : public Product
{
public:
    juce::String getCode() const override { return "TSL"; }
    juce::String getId() const override { return "Tessarel"; }
    juce::String getName() const override { return "Tessarel"; }

    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;
};
