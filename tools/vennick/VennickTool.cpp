#include "tools/vennick/VennickTool.h"

#include "products/ProductRegistry.h"

namespace
{
const products::ProductRegistration registration { "VNT", [] { return std::make_unique<VennickTool>(); } };
} // namespace

void VennickTool::processHostMessageStr (juce::StringRef, juce::StringRef)
{
}
