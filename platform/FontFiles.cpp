/*
 * Makes JUCE typefaces directly from font files through FreeType. The FontFiles constructor scans
 * the font folders once and keeps a sorted list of matching scalable faces; the lookups then only
 * search that list. Making a typeface opens the chosen face again and hands it to an
 * OutlineTypeface, which reads a glyph's outline and kerning when JUCE first asks for the
 * character. Ownership runs from typeface to face to FreeType library by reference counting, so
 * each FreeType object is released before the one it depends on.
 */
#include "platform/FontFiles.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

// Everything here follows JUCE 7's FreeType typefaces on Linux (juce_linux_Fonts.cpp and
// juce_freetype_Fonts.cpp) step for step: the same folders, the same order of faces, the same
// matching of a style and the same glyph outlines, so that text looks the same either way.

namespace platform
{
namespace
{
// Owns one FreeType instance. A null library member means that initialisation failed; the Face
// constructors test for it and then leave their own face null.
class Library final : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Library>;

    Library()
    {
        if (FT_Init_FreeType (&library) != 0)
            library = nullptr;
    }

    ~Library() override
    {
        if (library != nullptr)
            FT_Done_FreeType (library);
    }

    FT_Library library = nullptr;
};

// Owns one open FreeType face; a failed open leaves the face member null, which callers must test
// before use. The destructor's body closes the face before the members go, so the library and the
// font bytes are still there when FT_Done_Face runs.
class Face final : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Face>;

    Face (Library::Ptr libraryToUse, const juce::File& file, int index)
        : library (std::move (libraryToUse))
    {
        if (library->library == nullptr || FT_New_Face (library->library, file.getFullPathName().toUTF8(), index, &face) != 0)
            face = nullptr;
    }

    Face (Library::Ptr libraryToUse, const void* fontData, size_t fontDataSize)
        : library (std::move (libraryToUse))
        , savedData (fontData, fontDataSize)
    {
        // FreeType reads from the given buffer for as long as the face is open and makes no copy,
        // so the face is opened on savedData, not on the caller's memory. Only the first face of
        // the data (index 0) is used.
        if (library->library == nullptr
            || FT_New_Memory_Face (library->library, static_cast<const FT_Byte*> (savedData.getData()),
                                   static_cast<FT_Long> (savedData.getSize()), 0, &face)
                   != 0)
            face = nullptr;
    }

    ~Face() override
    {
        if (face != nullptr)
            FT_Done_Face (face);
    }

    // Unicode when the face has it, else its first character map.
    void selectUnicodeCharacterMap()
    {
        if (face != nullptr && FT_Select_Charmap (face, FT_ENCODING_UNICODE) != 0)
            FT_Set_Charmap (face, face->charmaps[0]);
    }

    FT_Face face = nullptr;

private:
    Library::Ptr library;
    juce::MemoryBlock savedData;
};

Library::Ptr getLibrary()
{
    // Made on first use and shared by all faces. The static reference keeps FreeType initialised
    // between typefaces, even while no face is open.
    static Library::Ptr library { new Library() };
    return library;
}

// A typeface that starts without glyphs and adds them one at a time as JUCE asks for them. The
// constructor reads the face's metrics at once, so the face passed in must have opened
// successfully; both creating functions check this first.
class OutlineTypeface final : public juce::CustomTypeface
{
public:
    OutlineTypeface (Face::Ptr faceToUse, const juce::String& familyName, const juce::String& styleName)
        : face (std::move (faceToUse))
    {
        const auto* ft = face->face;
        // FreeType's descender is normally negative, so the difference is the full height. With an
        // ascender of 1900 and a descender of -500, the ascent is 1900 / 2400, about 0.79 of the
        // height.
        setCharacteristics (familyName, styleName, static_cast<float> (ft->ascender) / static_cast<float> (ft->ascender - ft->descender), L' ');
    }

    bool loadGlyphIfPossible (juce::juce_wchar character) override
    {
        auto* ft = face->face;
        // A character the face lacks gives index 0, which is the face's missing-glyph shape, so
        // that shape is then loaded for it.
        const auto glyphIndex = FT_Get_Char_Index (ft, static_cast<FT_ULong> (character));

        // Unscaled and unhinted loading gives the outline in the font's own design units, so one
        // stored shape serves for every text size. A glyph that is not an outline, such as a
        // bitmap, is refused.
        if (FT_Load_Glyph (ft, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING) != 0
            || ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return false;

        // Brings design units to a font height of 1: with a height of 2400 units, an advance of
        // 1200 becomes 0.5. Outline, advance and kerning must all use this same height to fit
        // together.
        const auto scale = 1.0f / static_cast<float> (ft->ascender - ft->descender);
        juce::Path shape;

        if (! readOutline (shape, ft->glyph->outline, scale))
            return false;

        addGlyph (character, shape, static_cast<float> (ft->glyph->metrics.horiAdvance) * scale);

        if ((ft->face_flags & FT_FACE_FLAG_KERNING) != 0)
            addKerningWith (character, glyphIndex);

        return true;
    }

private:
    // Turns a FreeType outline into a JUCE path, one closed subpath per contour. The y scale is
    // negated because FreeType's y axis points up and JUCE's points down. False when a cubic
    // segment is malformed; the caller then adds no glyph, so a partly built shape is not used.
    static bool readOutline (juce::Path& shape, const FT_Outline& outline, float scaleX)
    {
        const auto scaleY = -scaleX;
        const auto* contours = outline.contours;
        const auto* tags = outline.tags;
        const auto* points = outline.points;

        for (int c = 0; c < outline.n_contours; ++c)
        {
            // The contours array holds the index of each contour's last point: with ends 3 and 9,
            // the first contour is points 0 to 3 and the second is 4 to 9.
            const int startPoint = c == 0 ? 0 : contours[c - 1] + 1;
            const int endPoint = contours[c];

            for (int p = startPoint; p <= endPoint; ++p)
            {
                const auto x = scaleX * static_cast<float> (points[p].x);
                const auto y = scaleY * static_cast<float> (points[p].y);

                if (p == startPoint)
                {
                    // A contour may begin with a control point, which is not on the curve. It then
                    // starts at its last point if that is on the curve, else midway between the
                    // last and first points, which is exactly where the closing curve will end.
                    if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_CONIC)
                    {
                        auto x2 = scaleX * static_cast<float> (points[endPoint].x);
                        auto y2 = scaleY * static_cast<float> (points[endPoint].y);

                        if (FT_CURVE_TAG (tags[endPoint]) != FT_CURVE_TAG_ON)
                        {
                            x2 = (x + x2) * 0.5f;
                            y2 = (y + y2) * 0.5f;
                        }

                        shape.startNewSubPath (x2, y2);
                    }
                    else
                    {
                        shape.startNewSubPath (x, y);
                    }
                }

                if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_ON)
                {
                    // The subpath already starts at the first point, so a line is needed only to
                    // later ones.
                    if (p != startPoint)
                        shape.lineTo (x, y);
                }
                else if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_CONIC)
                {
                    const int nextIndex = p == endPoint ? startPoint : p + 1;
                    auto x2 = scaleX * static_cast<float> (points[nextIndex].x);
                    auto y2 = scaleY * static_cast<float> (points[nextIndex].y);

                    // Two conic control points in a row imply a point on the curve midway between
                    // them: controls at x 0 and 100 end this curve at 50, and the second control
                    // begins the next curve. Otherwise the next point is the curve's end and is
                    // skipped, or the loop would draw a line to it again.
                    if (FT_CURVE_TAG (tags[nextIndex]) == FT_CURVE_TAG_CONIC)
                    {
                        x2 = (x + x2) * 0.5f;
                        y2 = (y + y2) * 0.5f;
                    }
                    else
                    {
                        ++p;
                    }

                    shape.quadraticTo (x, y, x2, y2);
                }
                else if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_CUBIC)
                {
                    const int next1 = p + 1;
                    // A cubic takes two control points and an end point, which may wrap round to
                    // the start. In a contour of points 4 to 9, a cubic at 8 uses control 9 and
                    // ends at 4.
                    const int next2 = p == endPoint - 1 ? startPoint : p + 2;

                    // The position is tested first, so that no tag beyond the contour's last point
                    // is read.
                    if (p >= endPoint || FT_CURVE_TAG (tags[next1]) != FT_CURVE_TAG_CUBIC || FT_CURVE_TAG (tags[next2]) != FT_CURVE_TAG_ON)
                        return false;

                    shape.cubicTo (x, y,
                                   scaleX * static_cast<float> (points[next1].x), scaleY * static_cast<float> (points[next1].y),
                                   scaleX * static_cast<float> (points[next2].x), scaleY * static_cast<float> (points[next2].y));
                    // Together with the loop's own step this passes all three points of the curve;
                    // after a wrapped end it goes beyond the contour and stops the loop.
                    p += 2;
                }
            }

            shape.closeSubPath();
        }

        return true;
    }

    // Adds the glyph's pairs with every character whose kerning is not zero: the same pairs
    // and amounts JUCE adds by asking FreeType about every character of the face, but only
    // asking about the right-hand glyphs the face's kerning table pairs the glyph with.
    void addKerningWith (juce::juce_wchar character, FT_UInt glyphIndex)
    {
        auto* ft = face->face;
        const auto height = static_cast<float> (ft->ascender - ft->descender);

        // The amount comes from FreeType, in design units, and is divided by the height to match
        // the glyph advances. The table only tells which pairs are worth asking about.
        const auto addIfKerned = [&] (FT_UInt rightGlyphIndex, FT_ULong rightCharacter)
        {
            FT_Vector kerning;

            if (FT_Get_Kerning (ft, glyphIndex, rightGlyphIndex, FT_KERNING_UNSCALED, &kerning) == 0 && kerning.x != 0)
                addKerningPair (character, static_cast<juce::juce_wchar> (rightCharacter), static_cast<float> (kerning.x) / height);
        };

        // Read once, at the first glyph that needs kerning, and then kept for the typeface's other
        // glyphs.
        if (kerningTable == nullptr)
            kerningTable = std::make_unique<KerningTable> (ft);

        if (! kerningTable->isComplete)
        {
            FT_UInt rightGlyphIndex = 0;
            auto rightCharacter = FT_Get_First_Char (ft, &rightGlyphIndex);

            // FreeType reports the end of the character map by setting the glyph index to 0, not
            // by the character it returns.
            while (rightGlyphIndex != 0)
            {
                addIfKerned (rightGlyphIndex, rightCharacter);
                rightCharacter = FT_Get_Next_Char (ft, rightCharacter, &rightGlyphIndex);
            }
            return;
        }

        const auto pairs = kerningTable->rightGlyphsOf.find (glyphIndex);
        if (pairs == kerningTable->rightGlyphsOf.end())
            return;

        // Several characters can share one glyph, and each gets a pair of its own. A right-hand
        // glyph that no character maps to cannot be reached from text and is passed over.
        for (const auto rightGlyphIndex : pairs->second)
            if (const auto characters = kerningTable->charactersOf.find (rightGlyphIndex); characters != kerningTable->charactersOf.end())
                for (const auto rightCharacter : characters->second)
                    addIfKerned (rightGlyphIndex, rightCharacter);
    }

    // The pairs of a TrueType 'kern' table (version 0, every subtable of format 0: the only
    // kind FreeType reads), and the characters of each glyph. FreeType's kerning of two glyphs
    // is zero unless the table pairs them. Not complete when the table is missing or of
    // another kind: every character is asked about then.
    struct KerningTable
    {
        // Each early return leaves isComplete false, so pairs gathered before an unexpected
        // subtable are not used and the slower full walk takes over.
        explicit KerningTable (FT_Face ft)
        {
            FT_ULong length = 0;
            // With a null buffer and a length of 0 FreeType only reports the table's size. The
            // first 4 bytes hold the version and the number of subtables.
            if (FT_Load_Sfnt_Table (ft, TTAG_kern, 0, nullptr, &length) != 0 || length < 4)
                return;

            std::vector<FT_Byte> table (length);
            if (FT_Load_Sfnt_Table (ft, TTAG_kern, 0, table.data(), &length) != 0)
                return;

            // Font tables are big-endian: bytes 1 and 2 read as 258. It checks no bounds, so each
            // use must be preceded by a test that both bytes lie in the table.
            const auto read16 = [&table] (size_t offset)
            { return static_cast<unsigned> ((table[offset] << 8) | table[offset + 1]); };

            if (read16 (0) != 0)
                return;

            const auto numSubtables = read16 (2);
            size_t offset = 4;

            for (unsigned i = 0; i < numSubtables; ++i)
            {
                // A format 0 subtable has 14 bytes before its pairs: 6 of common header and 8 of
                // its own.
                if (offset + 14 > table.size())
                    return;

                const size_t subtableLength = read16 (offset + 2);
                const auto format = read16 (offset + 4) >> 8;
                const size_t numPairs = read16 (offset + 6);

                // Three pairs need at least 14 + 18 = 32 bytes. With the length also held within
                // the table, every read in the pair loop stays in bounds.
                if (format != 0 || subtableLength < 14 + 6 * numPairs || offset + subtableLength > table.size())
                    return;

                for (size_t pair = offset + 14; pair < offset + 14 + 6 * numPairs; pair += 6)
                {
                    auto& rights = rightGlyphsOf[read16 (pair)];
                    // Subtables may repeat a pair; without this test it would be added to the
                    // typeface twice. The pair's third value, the amount, is not read here.
                    if (std::find (rights.begin(), rights.end(), read16 (pair + 2)) == rights.end())
                        rights.push_back (read16 (pair + 2));
                }

                offset += subtableLength;
            }

            // This walks the character map selected at the time, so selectUnicodeCharacterMap must
            // have run before the first glyph is loaded.
            FT_UInt glyphIndex = 0;
            auto character = FT_Get_First_Char (ft, &glyphIndex);

            while (glyphIndex != 0)
            {
                charactersOf[glyphIndex].push_back (character);
                character = FT_Get_Next_Char (ft, character, &glyphIndex);
            }

            isComplete = true;
        }

        bool isComplete = false;
        std::unordered_map<FT_UInt, std::vector<FT_UInt>> rightGlyphsOf;
        std::unordered_map<FT_UInt, std::vector<FT_ULong>> charactersOf;
    };

    Face::Ptr face;
    std::unique_ptr<KerningTable> kerningTable;
};

// The folders JUCE reads its list from: $JUCE_FONT_PATH, else the "dir" entries of the
// first fontconfig file that parses.
juce::StringArray getFontFolders()
{
    juce::StringArray folders;
    // Either separator works: "/a;/b,/c" gives three folders. An unset variable gives none, which
    // leads on to the fontconfig files.
    folders.addTokens (juce::String (juce::CharPointer_UTF8 (std::getenv ("JUCE_FONT_PATH"))), ";,", "");
    folders.removeEmptyStrings (true);

    if (folders.isEmpty())
    {
        for (const auto* path : { "/etc/fonts/fonts.conf", "/usr/share/fonts/fonts.conf", "/usr/local/etc/fonts/fonts.conf",
                                  "/usr/share/defaults/fonts/fonts.conf" })
        {
            const auto config = juce::parseXML (juce::File (path));
            if (config == nullptr)
                continue;

            for (auto* entry : config->getChildWithTagNameIterator ("dir"))
            {
                auto folder = entry->getAllSubText().trim();
                if (folder.isEmpty())
                    continue;

                // Such an entry is relative to the user's data folder: "fonts" becomes
                // ~/.local/share/fonts when XDG_DATA_HOME is unset or blank.
                if (entry->getStringAttribute ("prefix") == "xdg")
                {
                    auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
                    if (dataHome.trimStart().isEmpty())
                        dataHome = "~/.local/share";
                    folder = juce::File (dataHome).getChildFile (folder).getFullPathName();
                }

                folders.add (folder);
            }
            // The first file that parses settles the matter, even when it names no folder.
            break;
        }
    }

    if (folders.isEmpty())
        folders.add ("/usr/X11R6/lib/X11/fonts");

    folders.removeDuplicates (false);
    return folders;
}

// "Liberation Sans" -> "liberationsans": a family as it is spelt in its files' names.
juce::String spellForFileName (const juce::String& text)
{
    return text.toLowerCase().removeCharacters (" -_");
}

// Ranks a style for sorting, lowest first. The first three names must match exactly; the others
// need only occur in the style. Bold is tested before Italic, so "Bold Italic" ranks 3, and
// "Oblique" falls through to 5.
int getStyleNormalcy (const juce::String& style)
{
    if (style == "Regular")
        return 0;
    if (style == "Roman")
        return 1;
    if (style == "Book")
        return 2;
    if (style.containsIgnoreCase ("Bold"))
        return 3;
    if (style.containsIgnoreCase ("Italic"))
        return 4;
    return 5;
}

bool isSansSerifFamily (const juce::String& family)
{
    for (const auto* name : { "Sans", "Verdana", "Arial", "Ubuntu" })
        if (family.containsIgnoreCase (name))
            return true;
    return false;
}
} // namespace

struct FontFiles::Faces
{
    struct Known
    {
        juce::File file;
        int index;
        juce::String family, style;
        bool monospaced;
    };

    // Filled and sorted by the FontFiles constructor and not changed afterwards, so the pointers
    // that match returns stay valid as long as the FontFiles object.
    std::vector<Known> faces;

    // The first match in sorted order wins, so an empty style, which fits every face, gives the
    // family's most regular one. The family's case must agree; the style's need not.
    const Known* match (const juce::String& family, const juce::String& style) const
    {
        for (const auto& face : faces)
            if (face.family == family && (face.style.equalsIgnoreCase (style) || style.isEmpty()))
                return &face;
        return nullptr;
    }
};

FontFiles::FontFiles (const juce::StringArray& families)
    : faces (std::make_unique<Faces>())
{
    juce::StringArray spellings;
    for (const auto& family : families)
        spellings.add (spellForFileName (family));

    const auto isFileOfAFamily = [&spellings] (const juce::File& file)
    {
        const auto name = spellForFileName (file.getFileNameWithoutExtension());
        // A prefix is enough, so "LiberationSansNarrow-Bold" also passes for "Liberation Sans".
        // This only saves opening unrelated files; the family name read from the face decides
        // below.
        for (const auto& spelling : spellings)
            if (name.startsWith (spelling))
                return true;
        return false;
    };

    const auto library = getLibrary();

    for (const auto& folder : getFontFolders())
    {
        for (const auto& entry : juce::RangedDirectoryIterator (juce::File::getCurrentWorkingDirectory().getChildFile (folder), true))
        {
            const auto& file = entry.getFile();
            if (! file.hasFileExtension ("ttf;pfb;pcf;otf") || ! isFileOfAFamily (file))
                continue;

            int numFaces = 0;
            // The first face tells how many the file holds: with 3, the loop goes on to indices 1
            // and 2. If the first cannot be opened, the count stays 0 and the file is left.
            for (int index = 0; index == 0 || index < numFaces; ++index)
            {
                Face face (library, file, index);
                if (face.face == nullptr)
                    continue;

                if (index == 0)
                    numFaces = static_cast<int> (face.face->num_faces);

                const juce::String family (face.face->family_name);
                if ((face.face->face_flags & FT_FACE_FLAG_SCALABLE) != 0 && families.contains (family))
                    faces->faces.push_back ({ file, index, family, face.face->style_name, (face.face->face_flags & FT_FACE_FLAG_FIXED_WIDTH) != 0 });
            }
        }
    }

    std::sort (faces->faces.begin(), faces->faces.end(), [] (const Faces::Known& a, const Faces::Known& b)
               {
                   // Within a family this gives, for example, Regular, Bold, Bold Italic, Italic.
                   // Index and file come last so that the result does not depend on the order in
                   // which the folders list their files.
                   const auto tie = [] (const Faces::Known& k)
                   { return std::make_tuple (k.family, getStyleNormalcy (k.style), k.style, isSansSerifFamily (k.family), k.monospaced, k.index, k.file); };
                   return tie (a) < tie (b); });
}

FontFiles::~FontFiles() = default;

bool FontFiles::hasFamily (const juce::String& family) const
{
    return faces->match (family, {}) != nullptr;
}

juce::StringArray FontFiles::getStyles (const juce::String& family) const
{
    juce::StringArray styles;
    for (const auto& face : faces->faces)
        if (face.family == family)
            styles.addIfNotAlreadyThere (face.style);
    return styles;
}

juce::Typeface::Ptr FontFiles::createTypeface (const juce::Font& font) const
{
    const auto family = font.getTypefaceName();
    const auto style = font.getTypefaceStyle();

    const auto* known = faces->match (family, style);
    if (known == nullptr)
        known = faces->match (family, "Regular");
    if (known == nullptr)
        known = faces->match (family, {});
    if (known == nullptr)
        return nullptr;

    // The scan closed its faces, so the file is opened anew here, and this fails if the file has
    // since gone.
    Face::Ptr face { new Face (getLibrary(), known->file, known->index) };
    if (face->face == nullptr)
        return nullptr;

    face->selectUnicodeCharacterMap();
    return new OutlineTypeface (face, family, style);
}

juce::Typeface::Ptr FontFiles::createTypefaceForStyleOf (const juce::Font& font) const
{
    const auto styles = getStyles (font.getTypefaceName());
    if (styles.isEmpty())
        return nullptr;

    auto withStyle = font;
    // The list is sorted with the most regular style first, so that is what a missing style turns
    // into.
    if (! styles.contains (font.getTypefaceStyle()))
        withStyle.setTypefaceStyle (styles[0]);

    return createTypeface (withStyle);
}

juce::Typeface::Ptr createTypefaceFromMemory (const void* data, size_t size)
{
    Face::Ptr face { new Face (getLibrary(), data, size) };
    if (face->face == nullptr)
        return nullptr;

    face->selectUnicodeCharacterMap();
    return new OutlineTypeface (face, face->face->family_name, face->face->style_name);
}

} // namespace platform
