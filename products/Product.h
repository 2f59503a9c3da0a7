#pragma once

#include "products/IProduct.h"
#include "products/gadget/GadgetState.h"

#include <cstddef>

namespace products
{

class Gadget2;

// Data carried inside the executable: a pointer to its first byte and its size.
struct EmbeddedResource
{
    const void* data = nullptr;
    size_t size = 0;
};

// The shared implementation of every product.
class Product : public IProduct
{
public:
    Product() = default;
    ~Product() override;

    Product (const Product&) = delete;
    Product& operator= (const Product&) = delete;

    // "temp/<id>" beside the executable; not created here.
    juce::File getTempFolder() const;

    // The host plug-in file beside the program's folder: "TSL_<id>.plg", and "TSL.plg"
    // for the editor.
    juce::File getHostPluginFile() const;

    // Runs startUp once. While a start-up is in progress, or after it has completed, the
    // function is dropped without being called. The function runs before the product
    // counts as started.
    void startUpOnce (std::function<void()> afterStartUp);

    bool isStarting() const noexcept { return starting; }
    bool isStarted() const noexcept { return started; }

    // Preferences ("Preferences/<id>/<fileName>") and state ("temp/<id>/<fileName>") kept
    // as XML files of trees.
    //
    // Loading replaces the tree by the file's tree (listeners attached to the caller's tree
    // stay attached) and returns true; a missing or damaged file leaves the tree as it was.
    // Loading preferences creates the preferences folder.
    //
    // Saving writes the tree's XML text (CR LF line ends, through a temporary file),
    // creating the folder when it is missing, and returns false when the file could not be
    // replaced (the old one then stays). An invalid tree leaves the preferences file as it
    // is (false) but empties the state file.
    bool loadPreferencesXml (juce::ValueTree& tree, const juce::String& fileName) const;
    bool savePreferencesXml (juce::ValueTree tree, const juce::String& fileName) const;
    bool loadStateXml (juce::ValueTree& tree, const juce::String& fileName) const;
    bool saveStateXml (juce::ValueTree tree, const juce::String& fileName) const;
    // Loads the state file's properties and children into the tree (which keeps its type
    // and listeners) only when the file's tree has the tree's type: a file of another kind
    // counts as damaged and leaves the tree as it was.
    bool loadStateXmlOfSameType (juce::ValueTree& tree, const juce::String& fileName) const;

    // Puts the product's panel on the desktop and shows it: maximized when the state says
    // so, else at the state's ("x", "y") when it has both, else centred on the main
    // display; then a top-level window without a title bar or task-bar entry, always on
    // top, in front with the keyboard focus. Nothing for a null panel.
    void placeAndShowGadget (Gadget2* gadget, GadgetState state);

    // Asks the host plug-in "TSE" to run "connectRequest"; the reply comes on the message
    // thread. Nothing happens while no application runs.
    void sendConnectRequest (std::function<void (const juce::var&)> reply);

    // Inflates a gzip-compressed embedded text (UTF-8 unless a byte-order mark says
    // otherwise). Line ends come back as stored.
    static juce::String decompressEmbedded (EmbeddedResource resource);

private:
    bool starting = false;
    bool started = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Product)
};

} // namespace products
