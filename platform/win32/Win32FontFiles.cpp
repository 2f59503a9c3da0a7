#include "platform/FontFiles.h"

// Windows lists its typefaces itself, quickly: JUCE's own typefaces are used for every family.

namespace platform
{

struct FontFiles::Faces
{
};

FontFiles::FontFiles (const juce::StringArray&) { }

FontFiles::~FontFiles() = default;

bool FontFiles::hasFamily (const juce::String&) const
{
    return false;
}

juce::StringArray FontFiles::getStyles (const juce::String&) const
{
    return {};
}

juce::Typeface::Ptr FontFiles::createTypeface (const juce::Font&) const
{
    return nullptr;
}

juce::Typeface::Ptr FontFiles::createTypefaceForStyleOf (const juce::Font&) const
{
    return nullptr;
}

juce::Typeface::Ptr createTypefaceFromMemory (const void*, size_t)
{
    return nullptr;
}

} // namespace platform
