/*
 * Draws pitch names by copying small images that are rendered on first use. draw counts how many
 * leading glyphs fit, nameOf supplies the measured text of the pitch and stampOf the image for
 * that count. Both caches fill during drawing and are not refreshed, which works because font and
 * colour are set once, at construction.
 */
#include "tracker/roll/NoteNameStamps.h"

#include "gui/Fonts.h"

#include "model/midi/MidiNames.h"

#include <cmath>

namespace tracker::roll
{

NoteNameStamps NoteNameStamps::makeForRollNotes()
{
    return { gui::getFont (11), juce::Colour (0xddffffff) };
}

NoteNameStamps::NoteNameStamps (juce::Font fontToUse, juce::Colour colourToUse)
    : font (std::move (fontToUse))
    , colour (colourToUse)
{
}

// The pitch must be within 0 to 127, since it indexes the arrays directly; draw checks this first.
NoteNameStamps::Name& NoteNameStamps::nameOf (int pitch)
{
    auto& name = names[(size_t) pitch];

    if (!made[(size_t) pitch])
    {
        name.text = midi::noteNumberToName (pitch);
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        font.getGlyphPositions (name.text, glyphs, offsets);

        // offsets holds one entry more than glyphs, so entry i + 1 is where glyph i ends.
        for (int i = 0; i < glyphs.size(); ++i)
            name.glyphEnds.push_back (offsets[i + 1]);

        // The extra slot lets the glyph count serve as the index; slot 0 stays unused. The size is
        // fixed from here on, so references to stamps remain valid.
        name.stamps.resize (name.glyphEnds.size() + 1);
        made[(size_t) pitch] = true;
    }

    return name;
}

// numGlyphs must be at least 1, as the code reads the entry before it.
const NoteNameStamps::Stamp& NoteNameStamps::stampOf (Name& name, size_t numGlyphs)
{
    auto& stamp = name.stamps[numGlyphs];

    if (!stamp.made)
    {
        // Set even if no ink is found, so a blank text is not rendered again at every draw.
        stamp.made = true;
        juce::GlyphArrangement line;
        line.addCurtailedLineOfText (font, name.text, 0.0f, 0.0f, name.glyphEnds[numGlyphs - 1], false);

        // The curtailed line tolerates one extra pixel and may let in a very narrow further glyph,
        // which is cut here.
        while (line.getNumGlyphs() > (int) numGlyphs)
            line.removeRangeOfGlyphs ((int) numGlyphs, -1);

        // An advance of 12.3 gives 13 + 4 = 17 pixels; the padding catches ink that reaches past
        // the text's box.
        const auto width = (int) std::ceil (name.glyphEnds[numGlyphs - 1]) + 2 * pad;
        const auto height = (int) std::ceil (font.getHeight()) + 2 * pad;
        juce::Image full (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        {
            juce::Graphics g (full);
            g.setColour (colour);
            line.draw (g, juce::AffineTransform::translation ((float) pad, (float) pad + font.getAscent()));
        }

        // Only the inked pixels are kept, so that stamping blends as few as possible.
        juce::Rectangle<int> ink;
        const juce::Image::BitmapData pixels (full, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (pixels.getPixelColour (x, y).getAlpha() != 0)
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });

        if (!ink.isEmpty())
        {
            // A clipped image refers to the full one's pixels; the copy lets the full image be
            // freed.
            stamp.image = full.getClippedImage (ink).createCopy();
            // Ink found at (3, 5) gives the offset (1, 3); ink inside the padding gives a negative
            // one.
            stamp.offset = ink.getPosition() - juce::Point<int> (pad, pad);
        }
    }

    return stamp;
}

void NoteNameStamps::draw (juce::Graphics& g, int pitch, juce::Rectangle<float> area)
{
    if (pitch < 0 || pitch > 127)
    {
        g.setColour (colour);
        g.setFont (font);
        g.drawText (midi::noteNumberToName (pitch), area, juce::Justification::centredLeft, false);
        return;
    }

    // Leaves before anything is measured or rendered for a note out of view.
    if (!g.clipRegionIntersects (area.getSmallestIntegerContainer()))
        return;

    auto& name = nameOf (pitch);
    size_t numGlyphs = 0;

    // As a curtailed line: a glyph is kept while its advance ends within the width plus one.
    while (numGlyphs < name.glyphEnds.size() && name.glyphEnds[numGlyphs] <= area.getWidth() + 1.0f)
        ++numGlyphs;

    if (numGlyphs == 0)
        return;

    // Text taller than the area overhangs equally: height 14 in 10 starts 2 pixels above it.
    const auto top = area.getY() + (area.getHeight() - font.getHeight()) * 0.5f;
    const auto& stamp = stampOf (name, numGlyphs);

    if (stamp.image.isNull())
        return;

    // Blitted as drawImageAt does (full opacity, whole pixels). Not as a rectangle filled with
    // the image: that takes the renderer's tiled path, a division for every pixel.
    g.setOpacity (1.0f);
    g.drawImageAt (stamp.image, juce::roundToInt (area.getX()) + stamp.offset.x, juce::roundToInt (top) + stamp.offset.y);
}

} // namespace tracker::roll
