#pragma once

#include "products/Product.h"

#include <functional>
#include <memory>
#include <vector>

namespace products
{

using ProductFactory = std::function<std::unique_ptr<Product>()>;

struct ProductRegistryEntry
{
    juce::String code;
    ProductFactory factory;
};

using ProductRegistry = std::vector<ProductRegistryEntry>;

// Appends an entry; there is no check for a code registered before.
void registerProduct (const juce::String& code, ProductFactory factory);

// The process-wide registry, complete once static initialisation has run.
const ProductRegistry& getProductRegistry();

// Registers a product from a static object in the product's own source file:
//     static const ProductRegistration registration { "PDM", [] { return std::make_unique<Pedalmap>(); } };
struct ProductRegistration
{
    ProductRegistration (const juce::String& code, ProductFactory factory)
    {
        registerProduct (code, std::move (factory));
    }
};

} // namespace products
