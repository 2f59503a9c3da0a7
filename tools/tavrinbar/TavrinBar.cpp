/*
 * Registers, at static initialisation, a factory that makes a TavrinBar for code TVB.
 */
#include "tools/tavrinbar/TavrinBar.h"

#include "products/ProductRegistry.h"

namespace
{
const products::ProductRegistration registration { "TVB", []
                                                   { return std::make_unique<TavrinBar>(); } };
} // namespace
