#include "tools/pedalmap/Pedalmap.h"

#include "products/ProductRegistry.h"

namespace
{
const products::ProductRegistration registration { "PDM", [] { return std::make_unique<Pedalmap>(); } };
} // namespace

void Pedalmap::processHostMessageStr (juce::StringRef, juce::StringRef)
{
}
