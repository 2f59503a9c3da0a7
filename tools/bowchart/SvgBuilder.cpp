/*
 * Turns a fingering into SVG text by joining fragments. buildDiagram sets up the turned group and
 * asks the other methods for chord name, optional bass note, grid, string marks and spots, in
 * paint order, since SVG draws later elements over earlier ones. Marks and spots take their
 * columns from getStringX and spots their rows from getFretY, while the grid repeats the same
 * sums, so a change to one has to be made in the other. Names go through makeChordTextPath and
 * pathToSvgData and end up as outlines that need no font in the reader.
 */
#include "tools/bowchart/SvgBuilder.h"

#include "gui/Fonts.h"

#include <algorithm>
#include <charconv>

namespace bwc
{
namespace
{
juce::String num (double value)
{
    return formatSvgNumber (value);
}

bool isInstalled (const juce::String& typefaceName)
{
    return gui::findInstalledTypefaceNames().contains (typefaceName);
}
} // namespace

juce::String formatSvgNumber (double value)
{
    // The longest finite double in fixed notation has 309 digits before the point, so with sign,
    // point and two decimals it takes 313 characters and fits. std::to_chars writes no terminating
    // null, which is why the length is passed on below. Example: 23.276 gives "23.28".
    char buffer[400];
    const auto result = std::to_chars (std::begin (buffer), std::end (buffer), value, std::chars_format::fixed, 2);
    if (result.ec != std::errc())
        return "0.00";
    return juce::String (buffer, static_cast<size_t> (result.ptr - buffer));
}

int getChordRootLength (const juce::String& text)
{
    if (text.isEmpty())
        return 0;

    // The first character counts whatever it is. "C#m7" gives 3: the sharp adds one, and the "m"
    // adds one because the text from it is "m7". "Cmaj7" gives 1, and "Bb7" gives 2 as the "7"
    // ends the loop.
    auto length = 1;
    for (auto i = 1; i < text.length(); ++i)
    {
        const auto character = text[i];
        if (character == '#' || character == 'b')
        {
            ++length;
            continue;
        }
        if (character == 'm')
        {
            const auto word = text.substring (i, i + 3);
            if (word != "min" && word != "maj")
                ++length;
        }
        break;
    }
    return length;
}

juce::String getAccidentalTypefaceName()
{
    // The installed fonts are searched once, at the first call, and the earliest candidate found
    // wins. A font installed later is not noticed until the program restarts.
    static const auto name = []() -> juce::String
    {
        for (const auto* candidate : { "Opus Std", "Noto Music", "DejaVu Sans" })
            if (isInstalled (candidate))
                return candidate;
        return juce::Font::getDefaultSansSerifFontName();
    }();
    return name;
}

juce::Path makeChordTextPath (const juce::String& text, float height)
{
    const juce::Font letterFont (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::bold);
    const juce::Font accidentalFont (getAccidentalTypefaceName(), height * 1.75f, juce::Font::bold);
    const auto root = getChordRootLength (text);

    juce::Path outline;
    auto penX = 0.0f;
    for (auto i = 0; i < text.length(); ++i)
    {
        const auto character = text[i];
        const auto isSharp = character == '#';
        const auto isFlat = character == 'b';
        // A copy, so the reduced height of a suffix character does not carry over to the next one.
        // With a height of 20 a root letter is 20 and a root accidental 35, while in the suffix
        // they shrink to 15 and 26.25.
        auto font = isSharp || isFlat ? accidentalFont : letterFont;
        auto offsetY = 0.0f;
        if (isSharp)
        {
            penX += 2.0f;
            offsetY = -7.0f;
        }
        else if (isFlat)
        {
            penX += 2.0f;
            offsetY = -5.0f;
        }
        if (i >= root)
        {
            font.setHeight (std::clamp (font.getHeight() * 0.75f, 0.1f, 10000.0f));
            offsetY -= 5.0f;
        }

        const auto glyphText = juce::String::charToString (character);
        juce::GlyphArrangement glyphs;
        glyphs.addCurtailedLineOfText (font, glyphText, penX, offsetY, 1.0e10f, false);
        juce::Path glyphOutline;
        glyphs.createPath (glyphOutline);
        outline.addPath (glyphOutline);

        // The width is measured after the reduction above, so that the pen advances by the size
        // really drawn.
        penX += font.getStringWidthFloat (glyphText);
    }
    outline.setUsingNonZeroWinding (true);
    return outline;
}

juce::String pathToSvgData (const juce::Path& path)
{
    juce::String data;
    const auto point = [&data] (float x, float y)
    { data << num (x) << " " << num (y); };

    // Each segment ends in a space so that the next command can follow directly, and the last
    // space is trimmed at the end. Curves write their control points first and the end point last,
    // the order both JUCE and SVG use. An empty path gives the empty text.
    for (juce::Path::Iterator element (path); element.next();)
    {
        switch (element.elementType)
        {
            case juce::Path::Iterator::startNewSubPath:
                data << "M ";
                point (element.x1, element.y1);
                data << " ";
                break;
            case juce::Path::Iterator::lineTo:
                data << "L ";
                point (element.x1, element.y1);
                data << " ";
                break;
            case juce::Path::Iterator::quadraticTo:
                data << "Q ";
                point (element.x1, element.y1);
                data << ", ";
                point (element.x2, element.y2);
                data << " ";
                break;
            case juce::Path::Iterator::cubicTo:
                data << "C ";
                point (element.x1, element.y1);
                data << ", ";
                point (element.x2, element.y2);
                data << ", ";
                point (element.x3, element.y3);
                data << " ";
                break;
            case juce::Path::Iterator::closePath:
                data << "Z ";
                break;
            default:
                break;
        }
    }
    return data.trim();
}

SvgBuilder::SvgBuilder()
    : SvgBuilder (Config {})
{
}

SvgBuilder::SvgBuilder (Config configToUse)
    : config (configToUse)
{
}

juce::Rectangle<float> SvgBuilder::calcGridBounds() const
{
    // Four strings leave three gaps, but ten frets take ten rows below the nut. The defaults give
    // a grid at 30, 30 that is 60 wide and 200 high, hence a canvas of 100 by 240.
    return { config.kGridMarginLeft, config.kGridMarginTop,
             static_cast<float> (config.kNumStrings - 1) * config.kStringSep,
             static_cast<float> (config.kNumFrets) * config.kFretSep };
}

juce::Point<float> SvgBuilder::calcCanvasSize() const
{
    const auto grid = calcGridBounds();
    return { grid.getWidth() + config.kGridMarginLeft + config.kGridMarginRight,
             grid.getHeight() + config.kGridMarginTop + config.kGridMarginBottom };
}

float SvgBuilder::calcStrokeWidth (float sizeRatio) const
{
    return config.kBaseStrokeWidth / sizeRatio;
}

int SvgBuilder::utils_stringNumberToIndex (int stringNumber) const
{
    switch (stringNumber)
    {
        case 4:
            return 0;
        case 3:
            return 1;
        case 2:
            return 2;
        case 1:
            return 3;
        default:
            return 0;
    }
}

float SvgBuilder::getStringX (int stringNumber) const
{
    // With the defaults string 4 stands at 30 and string 1 at 3 * 20 + 30 = 90, on the lines
    // getGridXml draws.
    return static_cast<float> (utils_stringNumberToIndex (stringNumber)) * config.kStringSep + config.kGridMarginLeft;
}

float SvgBuilder::getFretY (float fretNumber) const
{
    // Fret 0 is the nut at the grid's top, and a fret number names its line, not the space before
    // it: fret 3 is 3 * 20 + 30 = 90.
    return fretNumber * config.kFretSep + config.kGridMarginTop;
}

juce::String SvgBuilder::buildDiagram (const BwcFingering& fingering) const
{
    const auto canvas = calcCanvasSize();
    const auto width = canvas.x;
    const auto height = canvas.y;

    juce::String svg;
    // Width and height swap places because the group below is turned: an upright 100 by 240
    // becomes a document of 240 by 100.
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << num (height) << "\" height=\"" << num (width)
        << "\" viewBox=\"0 0 " << num (height) << " " << num (width) << "\">\n";
    svg << "<defs><style>.a{fill:none;stroke:#000;stroke-width:" << num (config.kBaseStrokeWidth * 0.5f) << ";}</style></defs>\n";
    // Turning by 90 degrees about (height / 2, height / 2) takes a point (x, y) to (height - y,
    // x). The upright corner (100, 240) thus lands on (0, 100), and the canvas stays inside the
    // view box without a further shift.
    svg << "<g transform=\"rotate(90, " << num (height * 0.5f) << ", " << num (height * 0.5f) << ")\">\n";
    svg << "<rect x=\"0\" y=\"0\" width=\"" << num (width) << "\" height=\"" << num (height) << "\" fill=\"none\" stroke=\"none\"/>\n";
    svg << getChordNameXml (fingering.getChordName());
    if (fingering.getBassNote().has_value())
        svg << getBassNoteXml (*fingering.getBassNote());
    svg << getGridXml (2.0f) << "\n";
    svg << getStringModesXml (fingering);
    svg << getSpotsXml (fingering);
    svg << "</g></svg>";
    return svg;
}

juce::String SvgBuilder::getGlyphGroupXml (const juce::Path& outline, float tx, float ty) const
{
    juce::String xml;
    xml << "<g transform=\"translate(" << num (tx) << "," << num (ty) << ")\"><path d=\"" << pathToSvgData (outline)
        << "\" fill=\"black\" stroke=\"none\"/></g>";
    return xml;
}

juce::String SvgBuilder::getChordNameXml (const juce::String& chordName) const
{
    const auto outline = makeChordTextPath (chordName, 20.0f);
    const auto bounds = outline.getBounds();
    // Half of the spare width goes to each side, so a name 40 wide starts at 40. One wider than
    // the grid gets a negative remainder and hangs over on both sides: 80 wide starts at 20.
    const auto tx = (calcGridBounds().getWidth() - bounds.getWidth()) * 0.5f + config.kGridMarginLeft;
    const auto ty = config.kGridMarginTop - config.kFretSep * 0.8f;
    return getGlyphGroupXml (outline, tx, ty);
}

juce::String SvgBuilder::getBassNoteXml (const BwcFingering::BassNote& bassNote) const
{
    const auto outline = makeChordTextPath (bassNote.text, 15.0f);
    const auto bounds = outline.getBounds();
    // Taking off the text's own width makes it end about 12 left of the grid, however long it is.
    // Half its height is added below because the outline stands on its baseline, which brings its
    // middle to the fret line.
    const auto tx = config.kGridMarginLeft - config.kFretSep * 0.6f - bounds.getWidth();
    const auto ty = static_cast<float> (bassNote.fretNumber) * config.kFretSep + config.kGridMarginTop + bounds.getHeight() * 0.5f;
    return getGlyphGroupXml (outline, tx, ty);
}

juce::String SvgBuilder::getGridXml (float sizeRatio) const
{
    const auto grid = calcGridBounds();
    juce::String xml;
    for (auto i = 0; i < config.kNumStrings; ++i)
    {
        // These lines have no stroke of their own and rely on the class "a" from buildDiagram's
        // style block.
        const auto x = static_cast<float> (i) * config.kStringSep + config.kGridMarginLeft;
        xml << "\n\t<line class=\"a\" x1=\"" << num (x) << "\" y1=\"" << num (grid.getY()) << "\" x2=\"" << num (x)
            << "\" y2=\"" << num (grid.getY() + grid.getHeight()) << "\"/>";
    }

    xml << getNutXml();

    for (auto i = 0; i < config.kNumFrets; ++i)
    {
        const auto y = static_cast<float> (i + 1) * config.kFretSep + config.kGridMarginTop;
        auto strokeWidth = calcStrokeWidth (sizeRatio);
        if (i == 1 || i == 6)
            strokeWidth *= 3.0f;
        xml << "\n\t<line stroke='black' stroke-width='" << num (strokeWidth) << "' class=\"a\" x1=\"" << num (grid.getX())
            << "\" y1=\"" << num (y) << "\" x2=\"" << num (grid.getX() + grid.getWidth()) << "\" y2=\"" << num (y) << "\"/>";
    }
    return xml;
}

juce::String SvgBuilder::getNutXml() const
{
    const auto grid = calcGridBounds();
    const auto bleed = config.kFretSep * 0.1f;
    const auto width = config.kFretSep * 0.25f;
    // The stroke spreads half its width to each side of y, so its lower edge meets the grid's top:
    // 30 - 2.5 = 27.5 for a width of 5.
    const auto y = grid.getY() - width * 0.5f;
    juce::String xml;
    xml << "\n\t<line stroke='#9C9C9C' stroke-width='" << num (width) << "' x1=\"" << num (grid.getX() - bleed) << "\" y1=\""
        << num (y) << "\" x2=\"" << num (grid.getX() - bleed + grid.getWidth() + 2.0f * bleed) << "\" y2=\"" << num (y) << "\"/>";
    return xml;
}

juce::String SvgBuilder::getStringModesXml (const BwcFingering& fingering) const
{
    const auto fontSize = config.kFontSizeFretSepRatio_stringMode * config.kFretSep;
    const auto y = calcGridBounds().getY() - config.kStringModeHeaderHeight * 0.5f - fontSize * 0.1f;
    juce::String xml;
    for (auto stringNumber = 1; stringNumber <= 4; ++stringNumber)
    {
        const auto mode = fingering.getStringMode (stringNumber);
        if (mode == BwcFingering::none)
            continue;
        xml << "<text x='" << num (getStringX (stringNumber)) << "' y='" << num (y) << "' font-weight='bold' font-size='"
            << num (fontSize) << "' fill='#000' text-anchor='middle' dominant-baseline='middle'>"
            << (mode == BwcFingering::open ? "O" : "X") << "</text>";
    }
    return xml;
}

juce::String SvgBuilder::getSpotsXml (const BwcFingering& fingering) const
{
    juce::String xml;
    for (const auto& spot : fingering.getSpots())
    {
        const auto cx = getStringX (spot.stringNumber);
        const auto cy = getFretY (static_cast<float> (spot.fretNumber));
        // No fill is given, so SVG's default black applies, which the white finger number needs to
        // be readable. A radius of 8 leaves 4 between spots on neighbouring strings or frets,
        // which are 20 apart.
        xml << "\n\t<circle cx='" << num (cx) << "' cy='" << num (cy) << "' r='" << num (config.kFretSep * 0.4f) << "'/>";
        if (spot.fingerNumber.has_value())
            xml << getNumberXml (*spot.fingerNumber, cx, cy);
    }
    return xml;
}

juce::String SvgBuilder::getNumberXml (int number, float x, float y) const
{
    const auto fontSize = config.kFontSizeFretSepRatio_finger * config.kFretSep;
    juce::String xml;
    xml << "<text x='" << num (x) << "' y='" << num (y + fontSize * 0.35f) << "' font-weight='bold' font-size='" << num (fontSize)
        << "' fill='white' text-anchor='middle' dominant-baseline='middle'>" << number << "</text>";
    return xml;
}

} // namespace bwc
