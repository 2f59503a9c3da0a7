#pragma once

#include "products/Product.h"

class BwcProduct final : public products::Product
{
public:
    juce::String getCode() const override { return "BWC"; }
    juce::String getId() const override { return "Bowchart"; }
    juce::String getName() const override { return "Bowchart Tool"; }

    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;
};
