#include "tools/keyshift/Keyshift.h"

#include "products/ProductRegistry.h"

namespace
{
const products::ProductRegistration registration { "KSH", [] { return std::make_unique<Keyshift>(); } };
} // namespace

void Keyshift::processHostMessageStr (juce::StringRef, juce::StringRef)
{
}
