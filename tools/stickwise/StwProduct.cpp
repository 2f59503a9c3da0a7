#include "tools/stickwise/StwProduct.h"

#include "products/ProductRegistry.h"

namespace
{
const ProductRegistration registration { "STW", [] { return std::make_unique<StwProduct>(); } };
} // namespace

void StwProduct::processHostMessageStr (juce::StringRef, juce::StringRef)
{
}
