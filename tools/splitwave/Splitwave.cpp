/*
 * Turns host messages, panel clicks and host replies into changes to a score's stem list and into
 * actions sent back to the host. "USER_TRIGGER" fills the score state and opens the panel, whose
 * callbacks ask the host to add, remove or export stems. Adding and removing change the list only
 * once the host has replied, while export progress arrives as separate status messages that mark
 * stems and pass rendered files to the converter. Replies and posted calls hold a weak reference
 * to the product and do nothing once it has gone. Closing the panel saves the options and stores
 * the score state.
 */
#include "tools/splitwave/Splitwave.h"

#include "comm/LenientJson.h"
#include "model/IntText.h"
#include "model/settings/NamedValueTree.h"
#include "platform/DesktopOpen.h"
#include "platform/Paths.h"
#include "products/Actions.h"
#include "products/AppBridge.h"
#include "products/ProductRegistry.h"
#include "tools/splitwave/SpwActions.h"

#include <TslBinaryData.h>

#include <filesystem>

namespace
{
// Constructed during static initialisation, so the factory is registered under the product's code
// without any call from elsewhere.
const products::ProductRegistration registration { "SPW", []
                                                   { return std::make_unique<Splitwave>(); } };

// The product behind a reply or a posted call, or null when it is gone.
Splitwave* alive (const juce::WeakReference<products::Product>& product)
{
    // The cast is unchecked: pass only references made from a Splitwave, as the lambdas below do
    // with this.
    return static_cast<Splitwave*> (product.get());
}

// JUCE counts arrays as objects too.
bool isJsonObject (const juce::var& value)
{
    return value.getDynamicObject() != nullptr;
}

// A path from the host as a file; nothing for a relative path (or one of another system).
std::optional<juce::File> hostPath (const juce::String& path)
{
    // juce::File expects an absolute path, so the text is tested before a File is made from it.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return std::nullopt;
    return juce::File (path);
}

// Whether the file lies inside the folder once ".." and links are resolved on both.
bool liesInside (const juce::File& file, const juce::File& folder)
{
    std::error_code error;
    // canonical() needs the path to exist; a missing folder or file therefore counts as not
    // inside.
    const auto resolvedFolder = std::filesystem::canonical (platform::toFilesystemPath (folder), error);
    if (error)
        return false;
    const auto resolvedFile = std::filesystem::canonical (platform::toFilesystemPath (file), error);
    if (error)
        return false;

    auto part = resolvedFile.begin();
    // Compares whole path parts, not text: "/out/stems" contains "/out/stems/1.wav" but not
    // "/out/stems2/1.wav", although the text of the second begins the same way.
    for (const auto& folderPart : resolvedFolder)
    {
        if (part == resolvedFile.end() || *part != folderPart)
            return false;
        ++part;
    }
    // At least one part must be left over, so the folder does not lie inside itself.
    return part != resolvedFile.end();
}
} // namespace

Splitwave::Splitwave()
{
    loadStateXml (options.getTree(), stateFileName);
}

Splitwave::~Splitwave()
{
    // Quitting with the panel open keeps the options all the same.
    saveStateXml (options.getTree(), stateFileName);
    // Both panels go while the other members still exist, since the panel's callbacks call into
    // this product.
    gadget.reset();
    closedGadget.reset();
}

juce::String Splitwave::getHostPluginSource() const
{
    return decompressEmbedded ({ TslBinaryData::TSL_Splitwave_plg_gz, TslBinaryData::TSL_Splitwave_plg_gzSize });
}

void Splitwave::processHostMessageStr (juce::StringRef methodId, juce::StringRef payload)
{
    const juce::String method (methodId);
    if (method == "USER_TRIGGER")
    {
        // Must come before the panel is created, which is built on this state.
        loadScoreState (juce::String (payload));

        // The panel opens below without waiting for the connection. The reply places and shows it
        // again, using whichever panel is current at that moment.
        sendConnectRequest ([self = juce::WeakReference<products::Product> (this)] (const juce::var&)
                            {
                                if (auto* product = alive (self))
                                    product->placeAndShowGadget (product->gadget.get(), product->options.asGadgetState()); });
        createAndShowGadget();
    }
    else if (method == "STEM_EXPORT_STATUS")
    {
        handleExportStatus (juce::String (payload));
    }
}

void Splitwave::loadScoreState (const juce::String& payload)
{
    // Only the first "|" splits, so later ones stay in the stored state. "/out|state" gives the
    // folder "/out"; "|state" gives no folder; a payload without "|" is taken wholly as stored
    // state.
    const auto bar = payload.indexOfChar ('|');
    const auto defaultFolder = bar > 0 ? payload.substring (0, bar) : juce::String();
    const auto stored = bar >= 0 ? payload.substring (bar + 1) : payload;

    const auto parsed = model::parseTreeText (stored);

    // The existing tree is refilled rather than replaced, so other ValueTree handles to it see the
    // new content. copyPropertiesFrom also drops properties that the parsed tree lacks, so nothing
    // of the previous score remains.
    auto& tree = scoreState.getTree();
    tree.copyPropertiesFrom (parsed, nullptr);
    tree.removeAllChildren (nullptr);
    // A ValueTree child can have only one parent and these still belong to parsed, so copies are
    // added.
    for (const auto& child : parsed)
        tree.appendChild (child.createCopy(), nullptr);

    // The host's default only fills a gap; a folder stored with the score wins.
    if (scoreState.getExportFolder().isEmpty())
        scoreState.setExportFolder (defaultFolder);
}

void Splitwave::createAndShowGadget()
{
    // Deletes a panel that is still open. The callbacks are set before the new one is shown, so no
    // click finds them empty.
    gadget = std::make_unique<SpwGadget> (options, scoreState);

    // The panel's callbacks live in the panel, which the product owns.
    gadget->onAddFromSelection = [this]
    { addStemFromSelection(); };
    gadget->onExport = [this]
    { exportStems(); };
    gadget->onRemoveStem = [this] (int stemId)
    { removeStem (stemId); };
    gadget->onClose = [this]
    { closeGadget(); };

    placeAndShowGadget (gadget.get(), options.asGadgetState());
}

void Splitwave::addStemFromSelection()
{
    // The juce::var made from this pointer below takes over ownership through its reference count,
    // so there is no delete.
    auto* arguments = new juce::DynamicObject();
    // This is only a proposed id. The stem enters the list in onStemAdded(), under the id that the
    // reply carries.
    arguments->setProperty ("newStemId", scoreState.nextStemId());

    SpwActionAddStemFromSelection action;
    action.setArgs (juce::var (arguments));
    action.setReply ([self = juce::WeakReference<products::Product> (this)] (const juce::var& reply)
                     {
                         if (auto* product = alive (self))
                             product->onStemAdded (reply); });
    sendAction (action);
}

void Splitwave::onStemAdded (const juce::var& reply)
{
    if (! isJsonObject (reply))
        return;

    // A missing "staffCount" reads as 0 and so also brings up the message, and no stem is added.
    if (static_cast<int> (reply.getProperty ("staffCount", 0)) == 0)
    {
        products::showMessageBox (noStavesSelectedMessage, gadget.get());
        return;
    }

    const int id = reply.getProperty ("stemId", 0);
    scoreState.addStem (SpwScoreState::Stem (id, makeStemName (reply.getProperty ("name", {}).toString())));
}

void Splitwave::removeStem (int stemId)
{
    auto* arguments = new juce::DynamicObject();
    arguments->setProperty ("stemId", stemId);

    SpwActionRemoveStem action;
    action.setArgs (juce::var (arguments));
    action.setReply ([self = juce::WeakReference<products::Product> (this)] (const juce::var& reply)
                     {
                         if (auto* product = alive (self))
                             product->onStemRemoved (reply); });
    sendAction (action);
}

void Splitwave::onStemRemoved (const juce::var& reply)
{
    if (! isJsonObject (reply))
        return;

    // The stem stays listed until this reply arrives. An id that matches no stem changes nothing.
    if (const auto stem = scoreState.findStem (reply.getProperty ("stemId", 0)))
        scoreState.eraseStem (*stem);
}

void Splitwave::exportStems()
{
    juce::Array<juce::var> stemList;
    // Only ticked stems are sent. With none ticked, the request still goes out with an empty list.
    for (const auto& child : scoreState.getStemList())
    {
        const SpwScoreState::Stem stem (child);
        if (! stem.isSelected())
            continue;

        auto* entry = new juce::DynamicObject();
        entry->setProperty ("id", stem.getId());
        entry->setProperty ("name", stem.getName());
        stemList.add (juce::var (entry));
    }

    auto* arguments = new juce::DynamicObject();
    arguments->setProperty ("exportFolder", scoreState.getExportFolder());
    arguments->setProperty ("stemList", stemList);
    arguments->setProperty ("sampleRate", options.getSampleRate());
    arguments->setProperty ("bitDepth", options.getBitDepth());
    arguments->setProperty ("bitRate", options.getBitRate());
    arguments->setProperty ("audioFormat", options.getAudioFormat());

    // No reply handler is set: progress comes back through "STEM_EXPORT_STATUS" messages, handled
    // in handleExportStatus().
    SpwActionExportStems action;
    action.setArgs (juce::var (arguments));
    sendAction (action);
}

void Splitwave::handleExportStatus (const juce::String& payload)
{
    // After a failed parse the status is void and its properties read as empty texts, so no stem
    // is marked and no file is touched.
    juce::var status;
    if (parseLenientHostJson (payload, status).failed())
        status = juce::var();

    // Reading the id as text accepts both the number 3 and the string "3".
    const auto stemIdText = status.getProperty ("stemId", {}).toString();
    const auto statusText = status.getProperty ("status", {}).toString();
    const auto fileText = status.getProperty ("file", {}).toString();

    auto stem = scoreState.findStem (utils::parseIntLikeAtoi (stemIdText));
    if (! stem.has_value())
        return;

    if (statusText == "Processing")
    {
        stem->setExportStatus (SpwScoreState::Stem::ExportStatus::Processing);
        return;
    }
    // Any status other than "Processing" and "Exported" leaves the stem as it was.
    if (statusText != "Exported")
        return;

    stem->setExportStatus (SpwScoreState::Stem::ExportStatus::Exported);

    // Only a file the host rendered into the export folder is rewritten (and its source
    // deleted): the path comes from outside and must not reach anything else.
    const auto folder = hostPath (scoreState.getExportFolder());
    const auto file = hostPath (fileText);
    if (folder.has_value() && file.has_value() && file->existsAsFile() && liesInside (*file, *folder))
    {
        // A pipe or a device would block the reader for good: regular files only.
        std::error_code error;
        // The converter gets the resolved path, so the file that was tested as regular is named
        // without links. The format is the one chosen now, not the one sent with the export
        // request.
        const auto resolved = std::filesystem::canonical (platform::toFilesystemPath (*file), error);
        if (! error && std::filesystem::is_regular_file (resolved, error))
            convertExportedFile (platform::fromFilesystemPath (resolved), options.getAudioFormat());
    }

    // Runs for each stem reported as exported, whether or not its file went to the converter.
    if (folder.has_value() && folder->isDirectory())
        platform::openInDesktop (*folder);
}

void Splitwave::convertExportedFile (const juce::File& file, const juce::String& audioFormat)
{
    // An empty extension means that no rewrite is wanted, and a file that already has the target
    // extension is left alone.
    const auto extension = spw::getTargetExtension (audioFormat);
    if (extension.isNotEmpty() && ! file.hasFileExtension (extension))
        converter.convert (file, extension);
}

bool Splitwave::waitForFileConversions (int timeoutMs)
{
    return converter.waitUntilIdle (timeoutMs);
}

void Splitwave::closeGadget()
{
    // Options and score state are stored before the null check, so they are kept even when no
    // panel is open.
    saveStateXml (options.getTree(), stateFileName);
    storeScoreState();

    if (gadget == nullptr)
        return;

    // The click is still inside the panel: hide it now and delete it once the click has
    // returned.
    closedGadget = std::move (gadget);
    closedGadget->setVisible (false);
    // The raw pointer is only compared, never followed. If another panel has been closed by the
    // time this runs, the pointers differ and that panel is left to its own posted call.
    juce::MessageManager::callAsync ([self = juce::WeakReference<products::Product> (this), closed = closedGadget.get()]
                                     {
                                         auto* product = alive (self);
                                         if (product != nullptr && product->closedGadget.get() == closed)
                                             product->closedGadget.reset(); });
}

void Splitwave::storeScoreState()
{
    products::ActionStoreScoreState (getId(), scoreState.getTree()).perform();
}
