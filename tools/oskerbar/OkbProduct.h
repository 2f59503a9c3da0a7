#pragma once

#include "tools/powerbar/PowerBar.h"

// The Osker Bar: a user-defined button bar whose clicks go to "TSL_OskerBar".
class OkbProduct final : public PowerBar
{
public:
    ~OkbProduct() override { saveStateOfOpenMenu(); }

    juce::String getCode() const override { return "OKB"; }
    juce::String getId() const override { return "OskerBar"; }
    juce::String getName() const override { return "Osker Bar"; }
};
