#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class WebSocketAction;

namespace products
{

// The interface of every product: the MIDI editor and each tool.
class IProduct
{
public:
    virtual ~IProduct() = default;

    // The short upper-case code under which the product is registered ("PDM").
    virtual juce::String getCode() const = 0;
    // The joined product id, used for folder and file names ("Pedalmap").
    virtual juce::String getId() const = 0;
    // The name shown to the user ("Pedalmap").
    virtual juce::String getName() const = 0;

    // "Preferences/<id>" beside the program's folder.
    virtual juce::File getPreferencesFolder() const;

    // Calls the action's method on the product's host plug-in "TSL_<id>" over Sibelius
    // Connect with copies of its arguments and reply; returns at once, and the reply comes
    // later on the message thread. Nothing happens while no application runs.
    virtual void sendAction (const WebSocketAction& action);
    // The same request on the wire as sendAction.
    virtual void sendTaggedAction (const WebSocketAction& action);

    // The preferences folder, created (with missing parents) when it does not exist.
    virtual juce::File ensurePreferencesFolder() const;

    // Runs the product's start-up and then calls the completion exactly once. The default
    // has nothing to start and calls it at once.
    virtual void startUp (std::function<void()> completion);

    // The text of the product's host plug-in, or "" for products without one.
    virtual juce::String getHostPluginSource() const { return {}; }

    // The product's logo as PNG data; empty for products without one.
    virtual juce::MemoryBlock getLogoPng() const { return {}; }

    // A host message addressed to this product; "USER_TRIGGER" means the user invoked the
    // product in Sibelius.
    virtual void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) = 0;
};

} // namespace products
