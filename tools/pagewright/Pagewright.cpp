#include "tools/pagewright/Pagewright.h"

#include "products/ProductRegistry.h"

namespace
{
const products::ProductRegistration registration { "PGW", [] { return std::make_unique<Pagewright>(); } };
} // namespace

void Pagewright::processHostMessageStr (juce::StringRef, juce::StringRef)
{
}
