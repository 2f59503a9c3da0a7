#pragma once

#include "products/Product.h"

class Pagewright final : public products::Product
{
public:
    juce::String getCode() const override { return "PGW"; }
    juce::String getId() const override { return "Pagewright"; }
    juce::String getName() const override { return "Pagewright"; }

    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;
};
