#include "tools/loopsmith/LsmProduct.h"

#include "products/ProductRegistry.h"

#include <TslBinaryData.h>

namespace
{
const products::ProductRegistration registration { "LSM", []
                                                   { return std::make_unique<LsmProduct>(); } };
} // namespace

LsmProduct::LsmProduct()
{
    loadStateXmlOfSameType (state.getTree(), stateFileName);
    state.clampStoredNumRepeats();

    gadget = std::make_unique<LsmGadget> (state);
}

LsmProduct::~LsmProduct()
{
    // Quitting with the panel open keeps what it showed.
    if (gadget != nullptr && gadget->isVisible())
        saveState();
    gadget.reset();
}

juce::String LsmProduct::getHostPluginSource() const
{
    return decompressEmbedded ({ TslBinaryData::TSL_Loopsmith_plg_gz, TslBinaryData::TSL_Loopsmith_plg_gzSize });
}

void LsmProduct::processHostMessageStr (juce::StringRef methodId, juce::StringRef)
{
    if (juce::String (methodId) == "USER_TRIGGER")
        createAndShowGadget();
}

void LsmProduct::saveState()
{
    saveStateXml (state.getTree(), stateFileName);
}

void LsmProduct::createAndShowGadget()
{
    gadget = std::make_unique<LsmGadget> (state);

    // The callbacks live in the panel, which the product owns: the product outlives them.
    gadget->onAddRepeatPoint = [this]
    { addRepeatPoint(); };
    gadget->onGenerate = [this]
    { generateRepeats(); };
    gadget->onClose = [this, closing = juce::Component::SafePointer<LsmGadget> (gadget.get())]
    {
        if (closing == nullptr)
            return;
        saveState();
        // The click is still inside the panel: hide it now, delete it afterwards, unless
        // it was replaced (and so deleted) in the meantime.
        closing->setVisible (false);
        juce::MessageManager::callAsync ([this, closing]
                                         {
            if (closing != nullptr && gadget.get() == closing.getComponent())
                gadget.reset(); });
    };

    placeAndShowGadget (gadget.get(), state.asGadgetState());
}

void LsmProduct::addRepeatPoint()
{
    lastAddRepeatPoint = std::make_unique<LsmActionAddRepeatPoint>();
    lastAddRepeatPoint->setArgs (new juce::DynamicObject());
    sendAction (*lastAddRepeatPoint);
}

void LsmProduct::generateRepeats()
{
    lastGenerateRepeats = std::make_unique<LsmActionGenerateRepeats>();
    juce::DynamicObject args;
    args.setProperty ("numRepeats", state.getNumRepeats());
    args.setProperty ("dashedLines", state.getDashedLines());
    lastGenerateRepeats->setArgsFromObject (args);
    sendAction (*lastGenerateRepeats);
}
