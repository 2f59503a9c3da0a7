#include "tools/bowchart/BwcProduct.h"

#include "products/ProductRegistry.h"

namespace
{
const products::ProductRegistration registration { "BWC", [] { return std::make_unique<BwcProduct>(); } };
} // namespace

void BwcProduct::processHostMessageStr (juce::StringRef, juce::StringRef)
{
}
