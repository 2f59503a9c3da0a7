/*
 * Runs Reelcast from the host's trigger to the finished video. A trigger asks the host for the
 * score, and the reply loads it and opens the panel, whose callbacks lead to playback or export.
 * An export closes the panel, builds a roll on a copy of the score, asks the host for audio, then
 * starts the exporter; its end brings the panel back. Replies and posted calls can arrive late, so
 * they hold weak references and check that what they were meant for still exists.
 */
#include "tools/reelcast/RclProduct.h"

#include "platform/DesktopOpen.h"
#include "products/AppBridge.h"
#include "products/ProductRegistry.h"
#include "tools/reelcast/RclActions.h"

#include <limits>

namespace
{
const products::ProductRegistration registration { "RCL", []
                                                   { return std::make_unique<RclProduct>(); } };

// The product behind a reply or a posted call, or null when it is gone.
RclProduct* alive (const juce::WeakReference<products::Product>& product)
{
    // The cast holds because the references passed in are made from an RclProduct's own "this".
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

    // A running export stops first: the encoder ends and the thread is joined.
    exporter.reset();
    exportHighlighter.reset();
    // The roll is shared with the exporter, so this only drops the product's hold on it; the
    // exporter has let go above.
    exportPort.reset();
    playbackMgr.reset();
    exportWindow.reset();
    gadget.reset();
    closedGadget.reset();
}

void RclProduct::processHostMessageStr (juce::StringRef methodId, juce::StringRef)
{
    if (juce::String (methodId) != "USER_TRIGGER")
        return;

    RclActionInit init;
    // The reply may come after the product is deleted, so the lambda keeps a weak reference
    // instead of "this".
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
    // The sound set comes from the score just loaded, so this has to follow the load.
    playbackMgr->setSoundSet (score.getSoundSet());

    if (const auto bpm = score.getTempoBpm())
        scoreView.setHorizontalZoom (static_cast<double> (256.0f / (*bpm / 60.0f * 256.0f)));
    else
        scoreView.setHorizontalZoom (1.0);

    createAndShowGadget();
}

void RclProduct::createAndShowGadget()
{
    // A panel may still be open here, for instance when a trigger during an export opened one. The
    // assignment then destroys it, after the new one has been built.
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
    // Saved before the null test, so the state is written even when no panel is open.
    saveStateXml (state, stateFileName);
    if (gadget == nullptr)
        return;

    // The click is still inside the panel: hide it now and delete it once the click has
    // returned.
    closedGadget = std::move (gadget);
    closedGadget->setVisible (false);
    // If another panel is closed before this call runs, closedGadget already holds that one and
    // the earlier panel is gone. The captured pointer is only compared, not followed, so the late
    // call leaves the newer panel to its own call.
    juce::MessageManager::callAsync ([self = juce::WeakReference<products::Product> (this), closed = closedGadget.get()]
                                     {
                                         auto* product = alive (self);
                                         if (product != nullptr && product->closedGadget.get() == closed)
                                             product->closedGadget.reset(); });
}

void RclProduct::exportVideo()
{
    // This runs inside the export button's click, so the panel must go through the delayed
    // deletion of closeGadget() and not be reset directly.
    closeGadget();

    // An export still running (the panel reopened by a new trigger) ends before the next.
    exporter.reset();
    exportWindow = std::make_unique<RclExportWindow>();

    // A deep copy: position changes and note marks made during the export stay out of the live
    // score. The view, the roll and the highlighter below all work on this one copy.
    rcl::Score copy (score.getTree().createCopy());
    rcl::ScoreView exportView (copy);
    // The view is new, so the zoom worked out from the tempo is carried over by hand.
    exportView.setHorizontalZoom (scoreView.getHorizontalZoom());
    exportHighlighter.reset();
    exportPort = std::make_shared<RclRollPort> (exportView);
    exportPort->setSilent (true);
    exportPort->setSize (RclVideoExporter::frameWidth, RclVideoExporter::frameHeight);
    exportHighlighter = std::make_shared<rcl::ScorePlaybackNoteHighlighter> (copy);

    exporter = std::make_unique<RclVideoExporter>();
    exportWindow->setStatus ("Exporting audio.");

    // The host writes the audio into the folder, which must exist.
    const auto videos = RclVideoExporter::getVideosFolder();
    videos.createDirectory();

    RclActionExportAudio action;
    action.setTempDir (videos);
    // The exporter's address tells which export the reply belongs to. If the product has since
    // replaced or dropped that exporter, the reply is ignored.
    action.setReply ([self = juce::WeakReference<products::Product> (this), forExporter = exporter.get()] (const juce::var& reply)
                     {
                         auto* product = alive (self);
                         if (product != nullptr && product->exporter.get() == forExporter)
                             product->exportVideoGenerateVideo (reply); });
    sendAction (action);
}

void RclProduct::exportVideoGenerateVideo (const juce::var& reply)
{
    if (exporter == nullptr || exportPort == nullptr)
        return;
    if (exportWindow != nullptr)
        exportWindow->setStatus ("Generating video.");

    const juce::WeakReference<products::Product> self (this);
    // Both callbacks only post to the message thread, where the window and panel may be touched,
    // and look the product up there. They are set before start() so that no report is missed.
    exporter->onProgress = [self] (float progress)
    {
        juce::MessageManager::callAsync ([self, progress]
                                         {
            if (auto* product = alive (self); product != nullptr && product->exportWindow != nullptr)
                product->exportWindow->setProgress (progress); });
    };
    exporter->onFinished = [self] (const juce::String& error)
    {
        juce::MessageManager::callAsync ([self, error]
                                         {
            if (auto* product = alive (self))
                product->endExport (error); });
    };

    // Without an object as reply the exporter is not started, so the export is ended here by hand.
    if (! rcl::isJsonObject (reply))
        return endExport ("The score's audio could not be exported: Sibelius gave no usable answer.");

    // Without success no audio file is set, yet the export goes on. A path that is not absolute
    // becomes an empty File, because juce::File expects absolute paths.
    if (static_cast<bool> (reply["success"]))
        exporter->setAudioFile (juce::File::isAbsolutePath (reply["destFile"].toString()) ? juce::File (reply["destFile"].toString()) : juce::File());
    exporter->setSoundSet (score.getSoundSet());
    // Added in 64 bits and then limited, so a duration near the int maximum stays at that maximum
    // instead of wrapping to a negative one.
    exporter->setDurationMs (static_cast<int> (juce::jlimit<juce::int64> (0, std::numeric_limits<int>::max(),
                                                                          static_cast<juce::int64> (score.getDuration()) + exportPaddingMs)));
    // The score passed on is the roll's copy, the one the highlighter listens to; with the live
    // score, position changes would not mark the exported notes.
    exporter->start (exportPort, rcl::Score (exportPort->getCanvas().getView().getScore()));
}

void RclProduct::endExport (const juce::String& error)
{
    // The panel is made before any message is shown, as the message box takes it as its parent.
    // The exporter and its roll are kept until the next export or the product's end.
    exportWindow.reset();
    createAndShowGadget();
    if (error.isNotEmpty())
        products::showMessageBox (error, gadget.get());
    else if (const auto videos = RclVideoExporter::getVideosFolder(); videos.isDirectory())
        platform::openInDesktop (videos);
}
