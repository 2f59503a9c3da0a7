#include "tools/vennick/VennickTool.h"

#include "products/ProductRegistry.h"

#include <TslBinaryData.h>

namespace
{
const products::ProductRegistration registration { "VNT", []
                                                   { return std::make_unique<VennickTool>(); } };
} // namespace

VennickTool::VennickTool()
{
    loadStateXmlOfSameType (state.getTree(), stateFileName);
}

VennickTool::~VennickTool()
{
    // Quitting with the panel open keeps what it showed.
    if (gadget != nullptr && gadget->isVisible())
        saveState();
    gadget.reset();
}

juce::String VennickTool::getHostPluginSource() const
{
    return decompressEmbedded ({ TslBinaryData::TSL_VennickTool_plg_gz, TslBinaryData::TSL_VennickTool_plg_gzSize });
}

void VennickTool::processHostMessageStr (juce::StringRef methodId, juce::StringRef)
{
    if (juce::String (methodId) == "USER_TRIGGER")
        createAndShowGadget();
}

void VennickTool::saveState()
{
    saveStateXml (state.getTree(), stateFileName);
}

void VennickTool::sendApply (VntActionApply::SubAction action)
{
    VntActionApply apply (action, state);
    apply.perform();
}

void VennickTool::createAndShowGadget()
{
    gadget = std::make_unique<VntGadget> (state);

    // The callbacks live in the panel, which the product owns: the product outlives them.
    gadget->onApply = [this] (VntActionApply::SubAction action)
    { sendApply (action); };
    gadget->onClose = [this, closing = juce::Component::SafePointer<VntGadget> (gadget.get())]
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
