#pragma once

#include "tools/powerbar/PowerBar.h"

class TavrinBar final : public PowerBar
{
public:
    juce::String getCode() const override { return "TVB"; }
    juce::String getId() const override { return "TavrinBar"; }
    juce::String getName() const override { return "Tavrin Bar"; }

    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;
};
