#pragma once

#include "products/ITessarel.h"
#include "products/Product.h"

// The MIDI editor product.
class Tessarel final : public Product, public ITessarel
{
public:
    juce::String getCode() const override { return "TSL"; }
    juce::String getId() const override { return "Tessarel"; }
    juce::String getName() const override { return "Tessarel"; }

    // Hands the plug-in key of the settings file "general" to the host link, then completes.
    void startUp (std::function<void()> completion) override;

    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;

    void handleAppMessage (const app::AppMsg& message) override;
    void syncTransport (bool syncPlayStatus) override;
    bool isTransportPlaying() const override { return false; }
    void consumeNextHostMessage() override;
};
