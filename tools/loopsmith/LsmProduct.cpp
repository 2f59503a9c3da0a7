#include "tools/loopsmith/LsmProduct.h"

#include "products/ProductRegistry.h"

namespace
{
const products::ProductRegistration registration { "LSM", [] { return std::make_unique<LsmProduct>(); } };
} // namespace

void LsmProduct::processHostMessageStr (juce::StringRef, juce::StringRef)
{
}
