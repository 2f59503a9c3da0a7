#include "tools/splitwave/Splitwave.h"

#include "products/ProductRegistry.h"

namespace
{
const products::ProductRegistration registration { "SPW", [] { return std::make_unique<Splitwave>(); } };
} // namespace

void Splitwave::processHostMessageStr (juce::StringRef, juce::StringRef)
{
}
