#include "products/Product.h"

#include "platform/Paths.h"

#include <memory>

juce::File IProduct::getPreferencesFolder() const
{
    return platform::getPaths().getPreferencesFolder().getChildFile (getId());
}

juce::File IProduct::ensurePreferencesFolder() const
{
    auto folder = getPreferencesFolder();
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder;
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
    const auto name = id == "Tessarel" ? juce::String ("TSL.plg") : "TSL_" + id + ".plg";
    return platform::getPaths().getRootFolder().getChildFile (name);
}

void Product::startUpOnce (std::function<void()> afterStartUp)
{
    if (started || starting)
        return;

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

                 if (afterStartUp)
                     afterStartUp();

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
    juce::GZIPDecompressorInputStream inflated (&compressed, false, juce::GZIPDecompressorInputStream::gzipFormat);
    return inflated.readEntireStreamAsString();
}
