#include "tools/ovrelle/Ovrelle.h"

#include "products/ProductRegistry.h"

namespace
{
const products::ProductRegistration registration { "OVL", [] { return std::make_unique<ovrelle::Ovrelle>(); } };
} // namespace

namespace ovrelle
{

void Ovrelle::processHostMessageStr (juce::StringRef, juce::StringRef)
{
}

} // namespace ovrelle
