#pragma once

#include "products/Product.h"

class Splitwave final : public products::Product
{
public:
    juce::String getCode() const override { return "SPW"; }
    juce::String getId() const override { return "Splitwave"; }
    juce::String getName() const override { return "Splitwave"; }

    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;
};
