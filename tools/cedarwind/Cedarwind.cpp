#include "tools/cedarwind/Cedarwind.h"

#include "products/ProductRegistry.h"

namespace
{
const products::ProductRegistration registration { "CDW", [] { return std::make_unique<Cedarwind>(); } };
} // namespace

void Cedarwind::processHostMessageStr (juce::StringRef, juce::StringRef)
{
}
