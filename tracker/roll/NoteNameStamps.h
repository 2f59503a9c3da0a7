#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace tracker::roll
{

// The pitch names written on the notes of a roll grid, each rendered once into a small image
// and then stamped: a grid in view may hold thousands of notes, and laying out the same few
// texts again for each of them would take most of a paint.
//
// Drawing matches Graphics::drawText with left, vertically centred justification and no
// ellipsis: only the glyphs that fit the width are drawn, the line is centred in the height;
// the stamp lands on whole pixels.
class NoteNameStamps
{
public:
    NoteNameStamps (juce::Font font, juce::Colour colour);

    // The names as the roll's notes show them: font style 11 in 0xddffffff.
    static NoteNameStamps makeForRollNotes();

    void draw (juce::Graphics& g, int pitch, juce::Rectangle<float> area);

    const juce::Font& getFont() const noexcept { return font; }

private:
    // The inked part of the rendered text, and where it sits from the line's top-left.
    struct Stamp
    {
        juce::Image image;
        juce::Point<int> offset;
        bool made = false;
    };

    struct Name
    {
        juce::String text;
        // Where each glyph's advance ends, from the line's start.
        std::vector<float> glyphEnds;
        // One stamp for each number of leading glyphs drawn; made when first needed.
        std::vector<Stamp> stamps;
    };

    Name& nameOf (int pitch);
    const Stamp& stampOf (Name& name, size_t numGlyphs);

    static constexpr int pad = 2;

    juce::Font font;
    juce::Colour colour;
    std::array<Name, 128> names;
    std::vector<bool> made = std::vector<bool> (128, false);
};

} // namespace tracker::roll
