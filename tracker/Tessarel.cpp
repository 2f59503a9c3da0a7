#include "tracker/Tessarel.h"

#include "products/ProductRegistry.h"

namespace
{
const ProductRegistration registration { "TSL", [] { return std::make_unique<Tessarel>(); } };
} // namespace

void Tessarel::processHostMessageStr (juce::StringRef, juce::StringRef)
{
}
