#pragma once

#include "tools/powerbar/PowerBar.h"

// The Tavrin Bar: a user-defined button bar whose clicks go to "TSL_TavrinBar".
class TavrinBar final : public PowerBar
{
public:
    ~TavrinBar() override { saveStateOfOpenMenu(); }

    juce::String getCode() const override { return "TVB"; }
    juce::String getId() const override { return "TavrinBar"; }
    juce::String getName() const override { return "Tavrin Bar"; }
};
