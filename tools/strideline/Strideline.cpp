/*
 * Handles the exchange between panel and host: requestFetch sends the request,
 * processHostMessageStr loads the answer into the score, and apply has the generator rewrite the
 * first track before sending it back. The score, track and state are handles to shared trees, so
 * the generator and the actions work on the same data without passing results around. Panels are
 * opened and closed independently of that exchange, and the score outlives them.
 */
#include "tools/strideline/Strideline.h"

#include "comm/Comm.h"
#include "comm/JsonScoreReader.h"
#include "gui/DesktopAccess.h"
#include "gui/DisplayAreas.h"
#include "model/Identifiers.h"
#include "model/music/Pitch.h"
#include "products/AppBridge.h"
#include "products/ProductRegistry.h"
#include "tools/strideline/SdlActions.h"
#include "model/TrackNotesText.h"

#include <TslBinaryData.h>

namespace
{
const products::ProductRegistration registration { "SDL", []
                                         { return std::make_unique<Strideline>(); } };
} // namespace

juce::String SdlActionApply::getArgs()
{
    // Without a track the arguments are empty, so no invalid tree reaches the serializer.
    if (!trackTree.isValid())
        return {};

    return model::serializeTrackNotesForHost (model::Score (scoreTree), model::Track (trackTree));
}

//==============================================================================
Strideline::Strideline()
    : score (juce::ValueTree (ids::SCORE))
    , state (sdl::ids::STATE)
    , lowest (music::Pitch::fromName ("E1").getMidiNote())
    , highest (music::Pitch::fromName ("G3").getMidiNote())
{
    loadStateXml (state, stateFileName);
    state.addListener (this);
    // The generator shares this state tree, so a weight changed in it counts from the next draw.
    generator = std::make_unique<SdlLineGenerator> (state);
    generator->setRange (lowest, highest);
}

Strideline::~Strideline()
{
    saveStateXml (state, stateFileName);

    if (gadget != nullptr)
        gui::getDesktopAccess().removeFromDesktop (*gadget);

    generator.reset();
    state.removeListener (this);
    closedGadgets.clear();
    gadget.reset();
}

juce::String Strideline::getHostPluginSource() const
{
    return decompressEmbedded ({ TslBinaryData::TSL_Strideline_plg_gz, TslBinaryData::TSL_Strideline_plg_gzSize });
}

void Strideline::processHostMessageStr (juce::StringRef methodId, juce::StringRef payload)
{
    // Other method ids are ignored. RE_FETCH has to load before apply, which takes no arguments
    // and reads the score member.
    const juce::String method (methodId);

    if (method == "USER_TRIGGER")
    {
        showGadget();
    }
    else if (method == "RE_FETCH")
    {
        loadScoreFromJson (score, juce::String (payload));
        apply();
    }
}

void Strideline::showGadget()
{
    if (gadget != nullptr)
        return;

    gadget = std::make_unique<SdlGadget> (*this, SdlState (state));
    gadget->setName (getName());
    // The size comes before the placement because centring depends on it: a 200 by 100 panel
    // centred on (500, 400) gets its top left at (400, 350).
    gadget->setSize (gadget->getTotalWidth(), gadget->getTotalHeight());

    if (const SdlState placement (state); placement.hasPosition())
        gadget->setTopLeftPosition (placement.getPosition());
    else
        gadget->setCentrePosition (gui::getDisplayAreas().getMainUserArea().getCentre());

    // No window style flags: no native title bar.
    gui::getDesktopAccess().addToDesktop (*gadget, 0);
    gadget->setAlwaysOnTop (true);
    gadget->setVisible (true);

    gadget->onClose = [this]
    { closeGadget(); };
}

void Strideline::requestFetch()
{
    SdlActionFetch fetch;
    fetch.begin();
    fetch.perform();

    if (auto* comm = products::getComm())
        comm->startAutoConsumeNextMessage();
}

void Strideline::closeGadget()
{
    if (gadget == nullptr)
        return;

    // The close click is still inside the panel: it is hidden now and deleted once the
    // click has returned.
    gadget->setVisible (false);
    // The move leaves gadget null at once, so showGadget can open a new panel before the old one
    // is deleted.
    closedGadgets.push_back (std::move (gadget));

    // The product may be gone when this runs; the weak reference then gives null and nothing is
    // touched, as the destructor has already emptied the list.
    juce::MessageManager::callAsync ([product = juce::WeakReference<products::Product> (this)]
                                     {
        if (auto* self = dynamic_cast<Strideline*> (product.get()))
            self->closedGadgets.clear(); });
}

void Strideline::apply()
{
    const auto first = score.getTrackList().getChild (0);

    if (!first.isValid())
        return;

    const model::Track track (first);
    // The notes are written into the track's own tree, which belongs to the score, so the action
    // below serializes the new line.
    generator->generate (score, track);

    SdlActionApply action;
    action.begin();
    action.setScoreTree (score.getTree());
    action.setTrackTree (track.getTree());
    action.perform();
}
