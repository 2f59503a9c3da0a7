/*
 * Looks up products by code, builds missing ones from the registry and passes host messages and
 * plug-in writes on to them. Both the message and the install path go through getProduct, so
 * either can create a product as a side effect.
 */
#include "products/ProductMgr.h"

#include "model/utils/TextFiles.h"

namespace products
{

ProductMgr::ProductMgr (const ProductRegistry& productRegistry) : registry (productRegistry) {}

ProductMgr::~ProductMgr() = default;

Product* ProductMgr::getProduct (const juce::String& code)
{
    if (auto* existing = findProduct (code))
        return existing;

    // The search stops at the first match, so with a code registered twice the earlier entry is
    // used.
    const auto entry = std::find_if (registry.begin(), registry.end(),
                                     [&code] (const ProductRegistryEntry& e) { return e.code == code; });
    if (entry == registry.end() || ! entry->factory)
        return nullptr;

    auto product = entry->factory();
    if (product == nullptr)
        return nullptr;

    // The raw pointer is taken before the move, which leaves the local unique_ptr empty.
    auto* raw = product.get();
    products[code] = std::move (product);
    return raw;
}

Product* ProductMgr::findProduct (const juce::String& code) const
{
    const auto found = products.find (code);
    return found != products.end() ? found->second.get() : nullptr;
}

void ProductMgr::removeProduct (const juce::String& code)
{
    products.erase (code);
}

void ProductMgr::processHostMessageStr (const juce::String& code, const juce::String& methodId, const juce::String& payload)
{
    auto* product = getProduct (code);
    if (product == nullptr)
        return;

    // Delivery may have to wait for start-up, so the lambda keeps copies of the strings and looks
    // the product up again by code. If the product was removed in between, the message is dropped
    // instead of reaching a dangling pointer.
    auto deliver = [this, code, methodId, payload]
    {
        if (auto* target = findProduct (code))
            target->processHostMessageStr (methodId, payload);
    };

    if (product->isStarted())
        deliver();
    else
        product->startUpOnce (std::move (deliver));
}

bool ProductMgr::installHostPlugin (const juce::String& code)
{
    auto* product = getProduct (code);
    if (product == nullptr)
        return false;

    return utils::replaceFileWithText (product->getHostPluginFile(), product->getHostPluginSource());
}

bool ProductMgr::installHostPlugins (const juce::StringArray& codes)
{
    auto allWritten = true;
    // The install call stands left of && so that it still runs once allWritten is false. An empty
    // list gives true.
    for (const auto& code : codes)
        allWritten = installHostPlugin (code) && allWritten;
    return allWritten;
}

} // namespace products
