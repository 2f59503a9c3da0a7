#include "tools/reelcast/RclProduct.h"

#include "products/ProductRegistry.h"

namespace
{
const products::ProductRegistration registration { "RCL", [] { return std::make_unique<RclProduct>(); } };
} // namespace

void RclProduct::processHostMessageStr (juce::StringRef, juce::StringRef)
{
}
