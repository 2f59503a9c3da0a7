#pragma once

#include "products/IProduct.h"
#include "tools/cedarwind/CdwState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace cdw
{

// The presets drawer: the built-in table or a custom preset file.
class PresetManagerWidget final : public juce::Component
{
public:
    PresetManagerWidget (products::IProduct& product, CdwPreferences preferences);

    // The text of a new preset file; a new file is written empty while it is not set.
    std::function<juce::String()> getDefaultPresetText;

private:
    products::IProduct& product;
    CdwPreferences preferences;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerWidget)
};

} // namespace cdw
