/*
 * Registers a factory for the product under "OKB" while static objects are initialised.
 */
#include "tools/oskerbar/OkbProduct.h"

#include "products/ProductRegistry.h"

namespace
{
const products::ProductRegistration registration { "OKB", []
                                                   { return std::make_unique<OkbProduct>(); } };
} // namespace
