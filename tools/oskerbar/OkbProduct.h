#pragma once

#include "tools/powerbar/PowerBar.h"

class OkbProduct final : public PowerBar
{
public:
    juce::String getCode() const override { return "OKB"; }
    juce::String getId() const override { return "OskerBar"; }
    juce::String getName() const override { return "Osker Bar"; }

    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;
};
