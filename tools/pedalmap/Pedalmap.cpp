#include "tools/pedalmap/Pedalmap.h"

#include "model/music/Key.h"
#include "products/ProductRegistry.h"
#include "tools/pedalmap/PdmArtwork.h"

#include <TslBinaryData.h>

namespace
{
const products::ProductRegistration registration { "PDM", []
                                                   { return std::make_unique<Pedalmap>(); } };

// The pedals that play the key's scale: the signature's sharps and flats, the rest natural.
// A key name outside the key tables has no signature and leaves every pedal natural.
PdmPedaling pedalingForKey (const music::Key& key)
{
    PdmPedaling pedaling;
    for (const auto& letter : pedalLetters())
    {
        const auto alteration = key.getAlteration (letter);
        pdm::setPedal (pedaling, letter, alteration > 0 ? PdmPedalPosition::Sharp : alteration < 0 ? PdmPedalPosition::Flat
                                                                                                   : PdmPedalPosition::Natural);
    }
    return pedaling;
}
} // namespace

Pedalmap::Pedalmap()
{
    loadStateXml (state.getTree(), stateFileName);
}

Pedalmap::~Pedalmap()
{
    // Quitting with the panel open keeps what was set, as closing it does.
    if (gadget != nullptr)
        saveStateXml (state.getTree(), stateFileName);
    gadget.reset();
}

juce::String Pedalmap::getHostPluginSource() const
{
    return decompressEmbedded ({ TslBinaryData::TSL_Pedalmap_plg_gz, TslBinaryData::TSL_Pedalmap_plg_gzSize });
}

juce::MemoryBlock Pedalmap::getLogoPng() const
{
    return pdm::artwork::getLogoPng();
}

void Pedalmap::processHostMessageStr (juce::StringRef methodId, juce::StringRef payload)
{
    if (juce::String (methodId) != "USER_TRIGGER")
        return;

    // An empty text would parse as nothing at all: it is no key either.
    const auto text = juce::String (payload).trim();
    juce::var key;
    if (text.isEmpty() || juce::JSON::parse (text, key).failed())
        return;

    const auto name = key.getProperty ("name", juce::var()).toString();
    const auto isMajor = static_cast<bool> (key.getProperty ("isMajor", false));
    state.setPedaling (pedalingForKey (music::Key::fromName (name, isMajor ? music::Key::majorMode : music::Key::minorMode)));

    createAndShowGadget();
}

void Pedalmap::createAndShowGadget()
{
    // The state tree holds every change, so the old panel goes without saving.
    gadget = std::make_unique<PdmGadget> (state);

    gadget->onClose = [this, closing = juce::Component::SafePointer<PdmGadget> (gadget.get())]
    {
        if (closing == nullptr)
            return;
        saveStateXml (state.getTree(), stateFileName);
        // The click is still inside the panel: hide it now, delete it afterwards, unless it
        // was replaced (and so deleted) in the meantime.
        closing->setVisible (false);
        juce::MessageManager::callAsync ([this, closing]
                                         {
            if (closing != nullptr && gadget.get() == closing.getComponent())
                gadget.reset(); });
    };

    placeAndShowGadget (gadget.get(), state.asGadgetState());
}
