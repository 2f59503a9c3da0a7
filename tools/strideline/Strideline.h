#pragma once

#include "products/Product.h"

class Strideline final : public products::Product
{
public:
    juce::String getCode() const override { return "SDL"; }
    juce::String getId() const override { return "Strideline"; }
    juce::String getName() const override { return "Strideline"; }

    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;
};
