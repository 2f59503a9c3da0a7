#pragma once

#include "products/Product.h"
#include "tools/keyshift/IKeyshift.h"
#include "tools/keyshift/KshGadget.h"
#include "tools/keyshift/KshState.h"

#include <memory>

// Keyshift: transposes the passage selected in Sibelius, or sets a key signature at its
// start, to a key or by an interval chosen on a knob. The host plug-in reports the
// passage's key; every request goes through the mailbox as "KSH.Apply". The state lives in
// "temp/Keyshift/state.xml" from one run to the next.
class Keyshift final : public IKeyshift,
                       public products::Product
{
public:
    static constexpr const char* stateFileName = "state.xml";

    // Loads the state file; without one the state starts empty.
    Keyshift();
    // Saves the state file and takes the panel away.
    ~Keyshift() override;

    juce::String getCode() const override { return "KSH"; }
    juce::String getId() const override { return "Keyshift"; }
    juce::String getName() const override { return "Keyshift"; }

    juce::String getHostPluginSource() const override;

    // "USER_TRIGGER" takes the host's source key as the knob's key and shows the panel;
    // "UPDATE_SOURCE_KEY" only records the source key. Other methods are ignored.
    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;

    // Puts the panel on the desktop at the kept place (centred the first time); nothing
    // when it is already open.
    void showGadget();

    // IKeyshift
    void transposeMusic() override;

    KshGadget* getGadget() const noexcept { return gadget.get(); }
    KshState& getState() noexcept { return state; }

private:
    // Reads the host's {"srcKeyName": text, "srcKeyIsMajor": 1 or 0} and records the source
    // key and its key type.
    KshKey recordSourceKey (const juce::var& payload);

    KshState state;
    std::unique_ptr<KshGadget> gadget;
};
