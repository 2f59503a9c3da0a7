#pragma once

#include "products/Product.h"

class LsmProduct final : public products::Product
{
public:
    juce::String getCode() const override { return "LSM"; }
    juce::String getId() const override { return "Loopsmith"; }
    juce::String getName() const override { return "Loopsmith Tool"; }

    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;
};
