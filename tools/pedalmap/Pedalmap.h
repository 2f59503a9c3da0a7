#pragma once

#include "products/Product.h"

class Pedalmap final : public products::Product
{
public:
    juce::String getCode() const override { return "PDM"; }
    juce::String getId() const override { return "Pedalmap"; }
    juce::String getName() const override { return "Pedalmap"; }

    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;
};
