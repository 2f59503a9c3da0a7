#include "tools/cedarwind/Cedarwind.h"

#include "products/ProductRegistry.h"

#include <TslBinaryData.h>

namespace
{
const products::ProductRegistration registration { "CDW", []
                                                   { return std::make_unique<Cedarwind>(); } };

// The product behind a reply or a posted call, or null when it is gone.
Cedarwind* alive (const juce::WeakReference<products::Product>& product)
{
    return static_cast<Cedarwind*> (product.get());
}
} // namespace

Cedarwind::Cedarwind()
{
    loadStateXml (state.getTree(), stateFileName);
    loadPreferencesXml (preferences.getTree(), preferencesFileName);
    library = std::make_unique<CdwFingeringLibrary> (preferences);
}

Cedarwind::~Cedarwind()
{
    // Quitting with the panel open keeps what was set, as closing it does.
    if (gadget != nullptr)
        saveFiles();
    gadget.reset();
    closedGadget.reset();
}

juce::String Cedarwind::getHostPluginSource() const
{
    return decompressEmbedded ({ TslBinaryData::TSL_Cedarwind_plg_gz, TslBinaryData::TSL_Cedarwind_plg_gzSize });
}

void Cedarwind::processHostMessageStr (juce::StringRef methodId, juce::StringRef)
{
    if (juce::String (methodId) == "USER_TRIGGER")
        createAndShowGadget();
}

void Cedarwind::createAndShowGadget()
{
    // Both trees are the product's: the old panel goes without losing anything.
    gadget = std::make_unique<CdwGadget> (*this, state, preferences);

    // The callbacks live in the panel, which the product owns.
    gadget->onClose = [this]
    { closeGadget(); };
    gadget->onInsert = [this]
    { insertDiagram(); };
    gadget->onAuto = [this]
    { autoInsert(); };
    gadget->onSelectCharts = [this]
    { selectDiagrams(); };

    placeAndShowGadget (gadget.get(), state.asGadgetState());
}

void Cedarwind::saveFiles()
{
    saveStateXml (state.getTree(), stateFileName);
    savePreferencesXml (preferences.getTree(), preferencesFileName);
}

void Cedarwind::closeGadget()
{
    if (gadget == nullptr)
        return;
    saveFiles();

    // The click is still inside the panel: hide it now and delete it once the click has
    // returned.
    closedGadget = std::move (gadget);
    closedGadget->closeDrawers();
    closedGadget->setVisible (false);
    juce::MessageManager::callAsync ([self = juce::WeakReference<products::Product> (this), closed = closedGadget.get()]
                                     {
                                         auto* product = alive (self);
                                         if (product != nullptr && product->closedGadget.get() == closed)
                                             product->closedGadget.reset(); });
}

void Cedarwind::insertDiagram()
{
    // Always six symbols, also for the five-hole flute, whose host reads the first five.
    juce::DynamicObject arguments;
    arguments.setProperty ("fingering", CdwFingering::fromPattern (state.getFingering()).toPattern());
    arguments.setProperty ("fluteType", CdwFluteType::toText (CdwFluteType::fromText (state.getFluteType())));

    CdwActionInsertDiagram action;
    action.setArgsFromObject (arguments);
    sendAction (action);
}

void Cedarwind::autoInsert()
{
    autoInsertAction.setReply ([self = juce::WeakReference<products::Product> (this)] (const juce::var& reply)
                               {
                                   if (auto* product = alive (self))
                                       product->onAutoInsertReply (reply); });
    sendAction (autoInsertAction);
}

void Cedarwind::selectDiagrams()
{
    sendAction (selectDiagramsAction);
}

void Cedarwind::onAutoInsertReply (const juce::var& reply)
{
    const auto type = CdwFluteType::fromText (state.getFluteType());
    sendAutoInsertApply (type, addFingeringsToNotes (reply));
}

juce::var Cedarwind::addFingeringsToNotes (juce::var notes)
{
    // Read at every answer, so that an edited preset file counts at the next "Auto".
    library->load();

    if (const auto* elements = notes.getArray())
    {
        for (const auto& element : *elements)
        {
            auto* note = element.getDynamicObject();
            if (note == nullptr)
                continue;
            const auto name = note->getProperty ("nameOct").toString();
            const auto type = CdwFluteType::fromText (state.getFluteType());
            if (const auto fingering = library->find (type, name))
                note->setProperty ("fingering", fingering->toPattern());
        }
    }
    return notes;
}

void Cedarwind::sendAutoInsertApply (CdwFluteType::Value type, const juce::var& fingerings)
{
    juce::DynamicObject arguments;
    arguments.setProperty ("fluteType", CdwFluteType::toText (type));
    arguments.setProperty ("fingerings", fingerings);
    autoInsertApplyAction.setArgsFromObject (arguments);
    sendAction (autoInsertApplyAction);
}
