/*
 * Keeps the product entries in one list, in the order in which they were registered.
 */
#include "products/ProductRegistry.h"

namespace products
{

namespace
{
ProductRegistry& registry()
{
    // Built on the first call, so static objects in other source files can register whatever order
    // they are initialised in.
    static ProductRegistry entries;
    return entries;
}
} // namespace

void registerProduct (const juce::String& code, ProductFactory factory)
{
    registry().push_back ({ code, std::move (factory) });
}

const ProductRegistry& getProductRegistry()
{
    return registry();
}

} // namespace products
