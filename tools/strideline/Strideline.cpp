#include "tools/strideline/Strideline.h"

#include "products/ProductRegistry.h"

namespace
{
const products::ProductRegistration registration { "SDL", [] { return std::make_unique<Strideline>(); } };
} // namespace

void Strideline::processHostMessageStr (juce::StringRef, juce::StringRef)
{
}
