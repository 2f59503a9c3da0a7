#pragma once

#include "comm/IProductMessageHandler.h"
#include "products/ProductRegistry.h"

#include <map>

namespace products
{

// Owns the products: creates each from the registry on first use, starts it once before
// its first host message and keeps it until the end of the program.
class ProductMgr final : public IProductMessageHandler
{
public:
    // Tests pass a registry of their own; the program uses the process-wide one.
    explicit ProductMgr (const ProductRegistry& registry = getProductRegistry());
    ~ProductMgr() override;

    // The product for the code, created on first use; null for a code without an entry
    // (codes compare exactly) or whose factory makes nothing.
    Product* getProduct (const juce::String& code);
    // The product for the code if it exists; never creates one.
    Product* findProduct (const juce::String& code) const;
    void removeProduct (const juce::String& code);

    void processHostMessageStr (const juce::String& code, const juce::String& methodId, const juce::String& payload) override;

    // Writes the product's host plug-in file (empty for a product without one). False
    // when the code has no product or the file could not be written.
    bool installHostPlugin (const juce::String& code);
    // installHostPlugin for each code in order, going on after a failure; true only when
    // every one succeeded.
    bool installHostPlugins (const juce::StringArray& codes);

private:
    const ProductRegistry& registry;
    std::map<juce::String, std::unique_ptr<Product>> products;

    JUCE_DECLARE_NON_COPYABLE (ProductMgr)
};

} // namespace products
