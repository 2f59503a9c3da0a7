#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace platform
{

// Typefaces of a few installed families made straight from their font files, without JUCE's
// list of every installed typeface (which opens every font file of the system).
//
// On Linux the files looked at are those whose names spell one of the families (such as
// "LiberationSans-Bold.ttf" for "Liberation Sans") in the folders JUCE's list is read from.
// Their faces are ordered and matched as that list orders and matches them, and glyphs are
// read as JUCE reads them, so a typeface made here draws exactly as JUCE's own for the same
// font. A family whose files are named otherwise is not found, and JUCE's list is needed for
// it. Elsewhere no family is found.
class FontFiles
{
public:
    explicit FontFiles (const juce::StringArray& families);
    ~FontFiles();

    FontFiles (const FontFiles&) = delete;
    FontFiles& operator= (const FontFiles&) = delete;

    bool hasFamily (const juce::String& family) const;

    // The styles of a found family, in JUCE's order (the regular one first); as
    // juce::Font::findAllTypefaceStyles.
    juce::StringArray getStyles (const juce::String& family) const;

    // As juce::Typeface::createSystemTypefaceFor (font): the face of the font's style, else
    // the regular one, else any of the family, named with the font's family and style. Null
    // when the font's family was not found.
    juce::Typeface::Ptr createTypeface (const juce::Font& font) const;

    // As juce::Font::getDefaultTypefaceForFont (font) for a family's own name: a style the
    // family lacks becomes its first style. Null when the font's family was not found.
    juce::Typeface::Ptr createTypefaceForStyleOf (const juce::Font& font) const;

private:
    struct Faces;
    std::unique_ptr<Faces> faces;
};

// A typeface from font data in memory, as juce::Typeface::createSystemTypefaceFor (data, size)
// makes it but without JUCE's list of installed typefaces. Null where it cannot be made so.
juce::Typeface::Ptr createTypefaceFromMemory (const void* data, size_t size);

} // namespace platform
