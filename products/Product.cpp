/*
 * Supplies the default behaviour shared by products: folders derived from the product id, requests
 * to the host, a guarded start-up, tree files and the placing of panels. The preference and state
 * methods differ in their folder and meet in loadTree and saveTree. startUpOnce wraps the
 * overridable startUp and keeps the starting and started flags, which change nowhere else. Host
 * requests go through getComm and are dropped when it returns null.
 */
#include "products/Product.h"

#include "comm/Comm.h"
#include "comm/WebSocketAction.h"
#include "gui/DesktopAccess.h"
#include "gui/DisplayAreas.h"
#include "model/settings/NamedValueTree.h"
#include "platform/Paths.h"
#include "products/AppBridge.h"
#include "products/gadget/Gadget2.h"

#include <memory>

namespace products
{

juce::File IProduct::getPreferencesFolder() const
{
    return platform::getPaths().getPreferencesFolder().getChildFile (getId());
}

juce::File IProduct::ensurePreferencesFolder() const
{
    // The folder is returned even when creating it fails; saveTree checks for it again and then
    // reports false.
    auto folder = getPreferencesFolder();
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder;
}

void IProduct::sendAction (const WebSocketAction& action)
{
    if (auto* comm = products::getComm())
        comm->invokePlugin ("TSL_" + getId(), action.getMethodName(), action.getArgs(), action.getReply());
}

void IProduct::sendTaggedAction (const WebSocketAction& action)
{
    sendAction (action);
}

void IProduct::startUp (std::function<void()> completion)
{
    completion();
}

Product::~Product() = default;

juce::File Product::getTempFolder() const
{
    return platform::getPaths().getTempFolder().getChildFile (getId());
}

juce::File Product::getHostPluginFile() const
{
    const auto id = getId();
    // An id of "Pedalmap" gives "TSL_Pedalmap.plg"; only the editor's id drops the suffix.
    const auto name = id == "Tessarel" ? juce::String ("TSL.plg") : "TSL_" + id + ".plg";
    return platform::getPaths().getRootFolder().getChildFile (name);
}

void Product::startUpOnce (std::function<void()> afterStartUp)
{
    if (started || starting)
        return;

    // Set before startUp is called, because the default startUp completes at once and the
    // completion resets this flag; set afterwards, it would stay true for good.
    starting = true;

    // A product's own start-up may call its completion more than once by mistake, or after
    // the product is gone; only the first call on a living product counts.
    auto completed = std::make_shared<bool> (false);
    juce::WeakReference<Product> self (this);

    startUp ([self, completed, afterStartUp = std::move (afterStartUp)]
             {
                 if (*completed || self.get() == nullptr)
                     return;
                 *completed = true;

                 // The flags still say "starting" here, so a startUpOnce call made from inside
                 // this function is dropped.
                 if (afterStartUp)
                     afterStartUp();

                 // The weak reference is read again because the function just called may have
                 // deleted the product.
                 if (auto* product = self.get())
                 {
                     product->started = true;
                     product->starting = false;
                 }
             });
}

juce::String Product::decompressEmbedded (EmbeddedResource resource)
{
    if (resource.data == nullptr || resource.size == 0)
        return {};

    juce::MemoryInputStream compressed (resource.data, resource.size, false);
    // Reads the bytes in place, without a copy. The source stream is a local object, hence the
    // false for ownership, and it must be declared first so that it outlives the decompressor.
    juce::GZIPDecompressorInputStream inflated (&compressed, false, juce::GZIPDecompressorInputStream::gzipFormat);
    return inflated.readEntireStreamAsString();
}

namespace
{
bool loadTree (juce::ValueTree& tree, const juce::File& file)
{
    auto loaded = model::readTreeFile (file);
    if (! loaded.isValid())
        return false;

    // Points the caller's handle at the node just read. Other handles to the former node keep the
    // old content; loadStateXmlOfSameType is the variant that fills the existing node.
    tree = loaded;
    return true;
}

bool saveTree (const juce::ValueTree& tree, const juce::File& file)
{
    const auto folder = file.getParentDirectory();
    if (! folder.isDirectory() && ! folder.createDirectory())
        return false;

    return model::writeTreeFile (file, tree);
}
} // namespace

bool Product::loadPreferencesXml (juce::ValueTree& tree, const juce::String& fileName) const
{
    return loadTree (tree, ensurePreferencesFolder().getChildFile (fileName));
}

bool Product::savePreferencesXml (juce::ValueTree tree, const juce::String& fileName) const
{
    // Checked before ensurePreferencesFolder, so that an invalid tree does not even create the
    // folder.
    if (! tree.isValid())
        return false;

    return saveTree (tree, ensurePreferencesFolder().getChildFile (fileName));
}

bool Product::loadStateXml (juce::ValueTree& tree, const juce::String& fileName) const
{
    return loadTree (tree, getTempFolder().getChildFile (fileName));
}

bool Product::saveStateXml (juce::ValueTree tree, const juce::String& fileName) const
{
    return saveTree (tree, getTempFolder().getChildFile (fileName));
}

bool Product::loadStateXmlOfSameType (juce::ValueTree& tree, const juce::String& fileName) const
{
    // Loads into a separate tree, so that a file of the wrong type is rejected before the caller's
    // tree changes.
    juce::ValueTree loaded (tree.getType());
    if (! loadStateXml (loaded, fileName) || ! loaded.hasType (tree.getType()))
        return false;

    tree.copyPropertiesAndChildrenFrom (loaded, nullptr);
    return true;
}

void Product::placeAndShowGadget (Gadget2* gadget, GadgetState state)
{
    if (gadget == nullptr)
        return;

    // A maximized state wins over a stored position. Centring works from the panel's current size,
    // so it must be set beforehand: around (960, 540), a 400 by 300 panel gets its top left corner
    // at (760, 390).
    if (state.isMaximized())
        gadget->maximize();
    else if (state.hasPosition())
        gadget->setTopLeftPosition (state.getX(), state.getY());
    else
        gadget->setCentrePosition (gui::getDisplayAreas().getMainUserArea().getCentre());

    // No window style flags: no native title bar, no task-bar entry.
    gui::getDesktopAccess().addToDesktop (*gadget, 0);
    gadget->setAlwaysOnTop (true);
    gadget->toFront (true);
    gadget->setVisible (true);
}

void Product::sendConnectRequest (std::function<void (const juce::var&)> reply)
{
    // Without a host link the reply function is discarded uncalled, so a caller cannot count on it
    // to continue.
    if (auto* comm = products::getComm())
        comm->sendConnectRequest (std::move (reply));
}

} // namespace products
