#include "tools/keyshift/Keyshift.h"

#include "comm/LenientJson.h"
#include "gui/DesktopAccess.h"
#include "gui/DisplayAreas.h"
#include "products/ProductRegistry.h"
#include "tools/keyshift/KshActionApply.h"

#include <TslBinaryData.h>

namespace
{
const products::ProductRegistration registration { "KSH", []
                                         { return std::make_unique<Keyshift>(); } };
} // namespace

Keyshift::Keyshift()
{
    loadStateXml (state.getTree(), stateFileName);
}

Keyshift::~Keyshift()
{
    saveStateXml (state.getTree(), stateFileName);

    if (gadget != nullptr)
        gui::getDesktopAccess().removeFromDesktop (*gadget);

    gadget.reset();
}

juce::String Keyshift::getHostPluginSource() const
{
    return decompressEmbedded ({ TslBinaryData::TSL_Keyshift_plg_gz, TslBinaryData::TSL_Keyshift_plg_gzSize });
}

KshKey Keyshift::recordSourceKey (const juce::var& payload)
{
    // A name that is not a text (a number, null) counts as no name.
    const auto name = payload["srcKeyName"];
    const auto key = KshKey::fromName (name.isString() ? name.toString() : juce::String(),
                                       !static_cast<bool> (payload["srcKeyIsMajor"]));

    state.setSourceKey (key);
    state.setKnobKeyType (key.isMinor ? KshState::minorKeys : KshState::majorKeys);
    return key;
}

void Keyshift::processHostMessageStr (juce::StringRef methodId, juce::StringRef payloadText)
{
    const juce::String method (methodId);
    juce::var payload;

    if (method == "USER_TRIGGER")
    {
        // Whatever the host sent, the panel opens: an unreadable payload reads as no name.
        parseLenientHostJson (juce::String (payloadText), payload);
        const auto key = recordSourceKey (payload);
        state.setSelectedKey (key);
        state.removeSelectedInterval();
        showGadget();
    }
    else if (method == "UPDATE_SOURCE_KEY")
    {
        if (parseLenientHostJson (juce::String (payloadText), payload).wasOk())
            recordSourceKey (payload);
    }
}

void Keyshift::showGadget()
{
    // A panel that is closing is hidden already; a new one takes its place.
    if (gadget != nullptr && gadget->isVisible())
        return;

    gadget = std::make_unique<KshGadget> (*this, state.getTree());
    gadget->setName ("Keyshift");

    const auto place = state.asGadgetState();
    if (place.hasPosition())
        gadget->setTopLeftPosition (place.getX(), place.getY());
    else
        gadget->setCentrePosition (gui::getDisplayAreas().getMainUserArea().getCentre());

    gadget->onClose = [this, closing = juce::Component::SafePointer<KshGadget> (gadget.get())]
    {
        // The click is still inside the panel: hide it now, delete it afterwards, unless it
        // was replaced (and so deleted) in the meantime.
        if (closing == nullptr)
            return;
        closing->setVisible (false);
        juce::MessageManager::callAsync ([this, closing]
                                         {
            if (closing != nullptr && gadget.get() == closing.getComponent())
                gadget.reset(); });
    };

    // No window style flags: no native title bar, no task-bar entry.
    gui::getDesktopAccess().addToDesktop (*gadget, 0);
    gadget->setAlwaysOnTop (true);
    gadget->toFront (true);
    gadget->setVisible (true);
}

void Keyshift::transposeMusic()
{
    KshActionApply (state, KshActionApply::transposeMusic).perform();
}
