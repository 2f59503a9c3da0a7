#include "tools/reelcast/RclProduct.h"

#include "products/ProductRegistry.h"
#include "tools/reelcast/RclActions.h"

namespace
{
const products::ProductRegistration registration { "RCL", []
                                                   { return std::make_unique<RclProduct>(); } };

// The product behind a reply or a posted call, or null when it is gone.
RclProduct* alive (const juce::WeakReference<products::Product>& product)
{
    return static_cast<RclProduct*> (product.get());
}
} // namespace

RclProduct::RclProduct()
    : playbackMgr (std::make_unique<rcl::ScorePlaybackMgr> (score, *this))
{
    loadStateXmlOfSameType (state, stateFileName);
}

RclProduct::~RclProduct()
{
    // Quitting with the panel open keeps its place all the same.
    if (gadget != nullptr)
        saveStateXml (state, stateFileName);

    playbackMgr.reset();
    gadget.reset();
    closedGadget.reset();
}

void RclProduct::processHostMessageStr (juce::StringRef methodId, juce::StringRef)
{
    if (juce::String (methodId) != "USER_TRIGGER")
        return;

    RclActionInit init;
    init.setReply ([self = juce::WeakReference<products::Product> (this)] (const juce::var& reply)
                   {
                       if (auto* product = alive (self))
                           product->onInitReply (reply); });
    sendAction (init);
}

void RclProduct::onInitReply (const juce::var& reply)
{
    // The open panel goes first: its roll would otherwise rebuild for every note loaded.
    gadget.reset();

    score.loadFromJson (reply);
    playbackMgr->setSoundSet (score.getSoundSet());

    if (const auto bpm = score.getTempoBpm())
        scoreView.setHorizontalZoom (static_cast<double> (256.0f / (*bpm / 60.0f * 256.0f)));
    else
        scoreView.setHorizontalZoom (1.0);

    createAndShowGadget();
}

void RclProduct::createAndShowGadget()
{
    auto fresh = std::make_unique<RclGadget> (state, score, scoreView);
    gadget = std::move (fresh);

    // The callbacks live in the panel, which the product owns.
    gadget->onTransport = [this] (rcl::TransportAction action)
    {
        if (action == rcl::PlayStop || action == rcl::Rewind || action == rcl::FastForward)
            playbackMgr->transport (action);
    };
    gadget->onExportVideo = [this]
    { exportVideo(); };
    gadget->onClose = [this]
    { closeGadget(); };

    placeAndShowGadget (gadget.get(), products::GadgetState (state));
}

void RclProduct::closeGadget()
{
    saveStateXml (state, stateFileName);
    if (gadget == nullptr)
        return;

    // The click is still inside the panel: hide it now and delete it once the click has
    // returned.
    closedGadget = std::move (gadget);
    closedGadget->setVisible (false);
    juce::MessageManager::callAsync ([self = juce::WeakReference<products::Product> (this), closed = closedGadget.get()]
                                     {
                                         auto* product = alive (self);
                                         if (product != nullptr && product->closedGadget.get() == closed)
                                             product->closedGadget.reset(); });
}

void RclProduct::exportVideo()
{
}
