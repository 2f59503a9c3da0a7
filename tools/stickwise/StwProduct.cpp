#include "tools/stickwise/StwProduct.h"

#include "products/ProductRegistry.h"
#include "tools/stickwise/StwActions.h"

#include <TslBinaryData.h>

namespace
{
const products::ProductRegistration registration { "STW", []
                                         { return std::make_unique<StwProduct>(); } };
} // namespace

StwProduct::StwProduct()
    : gadget (std::make_unique<StwGadget> (state))
{
}

StwProduct::~StwProduct()
{
    gadget.reset();
}

juce::String StwProduct::getHostPluginSource() const
{
    return decompressEmbedded ({ TslBinaryData::TSL_StickwiseTool_plg_gz, TslBinaryData::TSL_StickwiseTool_plg_gzSize });
}

void StwProduct::processHostMessageStr (juce::StringRef methodId, juce::StringRef)
{
    if (juce::String (methodId) == "USER_TRIGGER")
        createAndShowGadget();
}

void StwProduct::createAndShowGadget()
{
    gadget = std::make_unique<StwGadget> (state);

    // The callbacks live in the panel, which the product owns: the product outlives them.
    gadget->onApplyStickings = [this]
    { sendAction (StwActionApplyStickings()); };
    gadget->onApplyNoteheads = [this]
    { sendAction (StwActionApplyNoteheads()); };
    gadget->onClose = [this, closing = juce::Component::SafePointer<StwGadget> (gadget.get())]
    {
        // The click is still inside the panel: hide it now, delete it afterwards, unless
        // it was replaced (and so deleted) in the meantime.
        if (closing == nullptr)
            return;
        closing->setVisible (false);
        juce::MessageManager::callAsync ([this, closing]
                                         {
            if (closing != nullptr && gadget.get() == closing.getComponent())
                gadget.reset(); });
    };

    placeAndShowGadget (gadget.get(), state.asGadgetState());
}
