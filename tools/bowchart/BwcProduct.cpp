#include "tools/bowchart/BwcProduct.h"

#include "products/ProductRegistry.h"
#include "tools/bowchart/SvgBuilder.h"

#include <TslBinaryData.h>

namespace
{
const products::ProductRegistration registration { "BWC", []
                                                   { return std::make_unique<BwcProduct>(); } };
} // namespace

BwcProduct::BwcProduct()
    : library (std::make_unique<BwcLibraryState>())
{
    loadStateXml (state.getTree(), stateFileName);
    loadPreferencesXml (library->getTree(), libraryFileName);
}

BwcProduct::~BwcProduct()
{
    // Quitting with the panel open keeps what was set, as closing it does.
    if (gadget != nullptr)
        saveFiles();
    gadget.reset();
}

juce::String BwcProduct::getHostPluginSource() const
{
    return decompressEmbedded ({ TslBinaryData::TSL_Bowchart_plg_gz, TslBinaryData::TSL_Bowchart_plg_gzSize });
}

void BwcProduct::saveFiles() const
{
    saveStateXml (state.getTree(), stateFileName);
    savePreferencesXml (library->getTree(), libraryFileName);
}

void BwcProduct::processHostMessageStr (juce::StringRef methodId, juce::StringRef)
{
    if (juce::String (methodId) == "USER_TRIGGER")
        createAndShowGadget();
}

void BwcProduct::createAndShowGadget()
{
    // The trees hold every change, so the old panel goes without saving.
    gadget = std::make_unique<BwcGadget> (state, *library);

    gadget->onInsertDiagram = [this]
    { sendInsertDiagram(); };
    gadget->onClose = [this, closing = juce::Component::SafePointer<BwcGadget> (gadget.get())]
    {
        if (closing == nullptr)
            return;
        saveFiles();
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

void BwcProduct::sendInsertDiagram()
{
    const auto fingering = state.getFingering();

    juce::DynamicObject arguments;
    arguments.setProperty ("fingering", fingering.toVar());
    arguments.setProperty ("diagramSize", BwcState::diagramSizeToText (state.getDiagramSize()));
    arguments.setProperty ("svgContent", bwc::SvgBuilder().buildDiagram (fingering));

    insertAction.setArgsFromObject (arguments);
    sendAction (insertAction);
}
