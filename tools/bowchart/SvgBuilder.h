#pragma once

#include "tools/bowchart/BwcFingering.h"

#include <juce_graphics/juce_graphics.h>

namespace bwc
{

// Writes a fingering as the SVG chord diagram that the host plug-in places in the score. The
// diagram is drawn upright (strings across, the nut at the top) inside a group turned by 90
// degrees, so the document is wide and low; the host turns the graphic back. Chord name and
// bass note are glyph outlines, marks and finger numbers plain SVG text.
class SvgBuilder
{
public:
    struct Config
    {
        float kBaseStrokeWidth = 2.0f;
        int kNumFrets = 10;
        int kNumStrings = 4;
        float kStringSep = 20.0f;
        float kFretSep = 20.0f;
        float kGridMarginLeft = 30.0f;
        float kGridMarginTop = 30.0f;
        float kGridMarginRight = 10.0f;
        float kGridMarginBottom = 10.0f;
        float kStringModeHeaderHeight = 12.0f;
        float kFontSizeFretSepRatio_finger = 0.6f;
        float kFontSizeFretSepRatio_stringMode = 0.36f;
    };

    SvgBuilder();
    explicit SvgBuilder (Config configToUse);

    juce::String buildDiagram (const BwcFingering& fingering) const;

    juce::String getChordNameXml (const juce::String& chordName) const;
    juce::String getBassNoteXml (const BwcFingering::BassNote& bassNote) const;
    juce::String getGridXml (float sizeRatio) const;
    juce::String getNutXml() const;
    juce::String getStringModesXml (const BwcFingering& fingering) const;
    juce::String getSpotsXml (const BwcFingering& fingering) const;
    juce::String getNumberXml (int number, float x, float y) const;

    juce::Rectangle<float> calcGridBounds() const;
    // The upright drawing's size: across the strings, along them.
    juce::Point<float> calcCanvasSize() const;
    float calcStrokeWidth (float sizeRatio) const;

    // Column of a string: 4 (the C string) is 0 at the left, 1 is the last; other numbers 0.
    int utils_stringNumberToIndex (int stringNumber) const;
    float getStringX (int stringNumber) const;
    float getFretY (float fretNumber) const;

private:
    juce::String getGlyphGroupXml (const juce::Path& outline, float tx, float ty) const;

    Config config;
};

// Numbers of the document: two decimals, point, no grouping, whatever the locale.
juce::String formatSvgNumber (double value);

// How many leading characters make the chord's root: the letter, its accidentals and a
// minor "m" (not the "m" of "min" or "maj").
int getChordRootLength (const juce::String& text);

// The outline of a chord or bass text with its baseline at y 0 from x 0: letters in the
// bold sans-serif, "#" and "b" in the music font, the suffix after the root smaller and
// raised.
juce::Path makeChordTextPath (const juce::String& text, float height);

// "M x y L x y Q x1 y1, x2 y2 C x1 y1, x2 y2, x3 y3 Z" with two decimals.
juce::String pathToSvgData (const juce::Path& path);

// The installed typeface that draws the chord accidentals: the music font when present,
// else a stand-in with music glyphs.
juce::String getAccidentalTypefaceName();

} // namespace bwc
