#pragma once

#include "products/Product.h"

namespace ovrelle
{

class Ovrelle final : public products::Product
{
public:
    juce::String getCode() const override { return "OVL"; }
    juce::String getId() const override { return "Ovrelle"; }
    juce::String getName() const override { return "Ovrelle"; }

    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;
};

} // namespace ovrelle
