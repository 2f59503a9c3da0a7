// Bowchart's fingering model, its JSON text, the bass-note finder and the SVG diagram.

#include "support/GuiTestSupport.h"

#include "comm/JsonWriter.h"
#include "tools/bowchart/BwcBassNoteFinder.h"
#include "tools/bowchart/BwcFingering.h"
#include "tools/bowchart/BwcState.h"
#include "tools/bowchart/SvgBuilder.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
using Spot = BwcFingering::Spot;

// Comparing text instead of var values makes the order of members count, and keeps the number 1
// apart from the string "1".
std::string compactJson (const juce::var& value)
{
    std::string text;
    comm::appendJson (text, value);
    return text;
}

// Builds through the public setters, so spots keep the order given here and a repeated string and
// fret changes the earlier spot instead of adding one.
BwcFingering fingeringWith (std::initializer_list<Spot> spots, std::initializer_list<std::pair<int, int>> modes = {}, const juce::String& chordName = {})
{
    BwcFingering fingering;
    for (const auto& spot : spots)
        fingering.setSpot (spot.stringNumber, spot.fretNumber, spot.fingerNumber);
    for (const auto& [stringNumber, mode] : modes)
        fingering.setStringMode (stringNumber, mode);
    fingering.setChordName (chordName);
    return fingering;
}

// The document of the empty fingering, piece by piece.
const juce::String emptyHead =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"240.00\" height=\"100.00\" viewBox=\"0 0 240.00 100.00\">\n"
    "<defs><style>.a{fill:none;stroke:#000;stroke-width:1.00;}</style></defs>\n"
    "<g transform=\"rotate(90, 120.00, 120.00)\">\n"
    "<rect x=\"0\" y=\"0\" width=\"100.00\" height=\"240.00\" fill=\"none\" stroke=\"none\"/>\n";
// An empty chord name still writes its group with an empty path, whereas a fingering without a
// bass note writes no group for it at all.
const juce::String emptyChordName = "<g transform=\"translate(60.00,14.00)\"><path d=\"\" fill=\"black\" stroke=\"none\"/></g>";
// Coordinates before the quarter turn. String s runs at x = 30 + 20 * (4 - s), so string 4 is at
// 30 and string 1 at 90. Fret n is at y = 30 + 20 * n, ten frets down to 230, with thicker lines
// at frets 2 and 7. The grey nut, 5 wide around y = 27.5, ends where the strings begin.
const juce::String grid =
    "\n\t<line class=\"a\" x1=\"30.00\" y1=\"30.00\" x2=\"30.00\" y2=\"230.00\"/>"
    "\n\t<line class=\"a\" x1=\"50.00\" y1=\"30.00\" x2=\"50.00\" y2=\"230.00\"/>"
    "\n\t<line class=\"a\" x1=\"70.00\" y1=\"30.00\" x2=\"70.00\" y2=\"230.00\"/>"
    "\n\t<line class=\"a\" x1=\"90.00\" y1=\"30.00\" x2=\"90.00\" y2=\"230.00\"/>"
    "\n\t<line stroke='#9C9C9C' stroke-width='5.00' x1=\"28.00\" y1=\"27.50\" x2=\"92.00\" y2=\"27.50\"/>"
    "\n\t<line stroke='black' stroke-width='1.00' class=\"a\" x1=\"30.00\" y1=\"50.00\" x2=\"90.00\" y2=\"50.00\"/>"
    "\n\t<line stroke='black' stroke-width='3.00' class=\"a\" x1=\"30.00\" y1=\"70.00\" x2=\"90.00\" y2=\"70.00\"/>"
    "\n\t<line stroke='black' stroke-width='1.00' class=\"a\" x1=\"30.00\" y1=\"90.00\" x2=\"90.00\" y2=\"90.00\"/>"
    "\n\t<line stroke='black' stroke-width='1.00' class=\"a\" x1=\"30.00\" y1=\"110.00\" x2=\"90.00\" y2=\"110.00\"/>"
    "\n\t<line stroke='black' stroke-width='1.00' class=\"a\" x1=\"30.00\" y1=\"130.00\" x2=\"90.00\" y2=\"130.00\"/>"
    "\n\t<line stroke='black' stroke-width='1.00' class=\"a\" x1=\"30.00\" y1=\"150.00\" x2=\"90.00\" y2=\"150.00\"/>"
    "\n\t<line stroke='black' stroke-width='3.00' class=\"a\" x1=\"30.00\" y1=\"170.00\" x2=\"90.00\" y2=\"170.00\"/>"
    "\n\t<line stroke='black' stroke-width='1.00' class=\"a\" x1=\"30.00\" y1=\"190.00\" x2=\"90.00\" y2=\"190.00\"/>"
    "\n\t<line stroke='black' stroke-width='1.00' class=\"a\" x1=\"30.00\" y1=\"210.00\" x2=\"90.00\" y2=\"210.00\"/>"
    "\n\t<line stroke='black' stroke-width='1.00' class=\"a\" x1=\"30.00\" y1=\"230.00\" x2=\"90.00\" y2=\"230.00\"/>"
    "\n";
const juce::String emptyEnd = "</g></svg>";
const juce::String openMark = "<text x='90.00' y='23.28' font-weight='bold' font-size='7.20' fill='#000' text-anchor='middle' dominant-baseline='middle'>O</text>";
const juce::String mutedMark = "<text x='30.00' y='23.28' font-weight='bold' font-size='7.20' fill='#000' text-anchor='middle' dominant-baseline='middle'>X</text>";
// String 2, fret 2: x = 30 + 20 * 2 = 70 and y = 30 + 20 * 2 = 70.
const juce::String spotWithFinger1 = "\n\t<circle cx='70.00' cy='70.00' r='8.00'/><text x='70.00' y='74.20' font-weight='bold' font-size='12.00' fill='white' text-anchor='middle' dominant-baseline='middle'>1</text>";

// The bass note stands before the grid and the marks and spots after it; since SVG paints in
// document order, spots cover the lines.
juce::String emptyDocumentWith (const juce::String& bassNote, const juce::String& marksAndSpots)
{
    return emptyHead + emptyChordName + bassNote + grid + marksAndSpots + emptyEnd;
}

// Text that cannot be parsed or drawn leaves the canvas white, so a test that expects a dark pixel
// fails.
juce::Image render (const juce::String& svg)
{
    auto canvas = tsl::test::makeCanvas (240, 100);
    juce::Graphics g (canvas);
    g.fillAll (juce::Colours::white);
    const auto xml = juce::XmlDocument::parse (svg);
    if (xml != nullptr)
        if (const auto drawable = juce::Drawable::createFromSVG (*xml))
            drawable->draw (g, 1.0f);
    return canvas;
}

using BowchartSvg = tsl::test::GuiTest;
} // namespace

TEST (BowchartFingering, JsonFormWritesMembersInOrderAndReadsBack)
{
    const BwcFingering empty;
    EXPECT_EQ (compactJson (empty.toVar()), R"({"chordName":"","stringModes":[],"spots":[]})");
    EXPECT_EQ (BwcFingering::fromJsonText (empty.toJsonText()), empty);

    // A Spot lists string, fret, finger, while the JSON puts the fret first. Without a finger the
    // member is left out, not written as null or 0.
    const auto twoSpots = fingeringWith ({ { 1, 3, 2 }, { 4, 1, std::nullopt } });
    EXPECT_EQ (compactJson (twoSpots.toVar()),
               R"({"chordName":"","stringModes":[],"spots":[{"fretNumber":3,"stringNumber":1,"fingerNumber":2},{"fretNumber":1,"stringNumber":4}]})");
    EXPECT_EQ (BwcFingering::fromJsonText (twoSpots.toJsonText()), twoSpots);

    // The modes are set for string 3 and then string 1 but written in string order; spots are not
    // sorted.
    auto full = fingeringWith ({ { 2, 5, 4 } }, { { 3, BwcFingering::muted }, { 1, BwcFingering::open } }, "Am7");
    full.setBassNote ({ "F#", 2 });
    EXPECT_EQ (compactJson (full.toVar()),
               R"({"chordName":"Am7","bassNote":{"text":"F#","fretNumber":2},"stringModes":[{"stringNumber":1,"stringMode":"Open"},{"stringNumber":3,"stringMode":"Muted"}],"spots":[{"fretNumber":5,"stringNumber":2,"fingerNumber":4}]})");
    EXPECT_TRUE (full.toJsonText().containsChar ('\n')) << "stored in the multi-line form";
    EXPECT_EQ (BwcFingering::fromJsonText (full.toJsonText()), full);
}

TEST (BowchartFingering, TextThatIsNoFingeringReadsAsWhatItHolds)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Broken JSON gives the empty fingering even when a chord name could be made out, and so does
    // valid JSON that is no object. Inside an object, list entries that are not objects are
    // dropped, missing numbers and words in place of numbers become 0, and an unknown mode such as
    // "open" in lower case becomes empty. Numbers are not checked against the board: fret -3
    // stays, and 1e300 is limited to the largest int, 2147483647.
    const Case cases[] {
        { "", R"({"chordName":"","stringModes":[],"spots":[]})" },
        { "[]", R"({"chordName":"","stringModes":[],"spots":[]})" },
        { "3", R"({"chordName":"","stringModes":[],"spots":[]})" },
        { "{\"chordName\": \"C\"", R"({"chordName":"","stringModes":[],"spots":[]})" },
        { "not json at all", R"({"chordName":"","stringModes":[],"spots":[]})" },
        { R"({"chordName":"G","bassNote":"D","spots":[{"fretNumber":1,"stringNumber":1}]})", R"({"chordName":"G","stringModes":[],"spots":[]})" },
        { R"({"bassNote":{},"stringModes":[1,{"stringNumber":2,"stringMode":"open"}],"spots":[3,{"stringNumber":1}]})",
          R"({"chordName":"","bassNote":{"text":"","fretNumber":0},"stringModes":[{"stringNumber":2,"stringMode":""}],"spots":[{"fretNumber":0,"stringNumber":1}]})" },
        { R"({"stringModes":[],"spots":[{"fretNumber":-3,"stringNumber":1},{"fretNumber":1e9,"stringNumber":"abc"},{"fretNumber":1e300,"stringNumber":-1e300,"fingerNumber":"x"}]})",
          R"({"chordName":"","stringModes":[],"spots":[{"fretNumber":-3,"stringNumber":1},{"fretNumber":1000000000,"stringNumber":0},{"fretNumber":2147483647,"stringNumber":-2147483648,"fingerNumber":0}]})" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (compactJson (BwcFingering::fromJsonText (c.text).toVar()), c.expected);
    }
}

TEST (BowchartFingering, SpotsAndStringModesEditInPlace)
{
    // String and fret together identify a spot. Clearing the finger of (3, 4) and setting it again
    // must leave that spot second in the list.
    auto fingering = fingeringWith ({ { 1, 2, 1 }, { 3, 4, 2 }, { 2, 2, std::nullopt } });
    fingering.setSpot (3, 4, std::nullopt);
    fingering.setSpot (3, 4, 3);
    EXPECT_EQ (fingering.getSpots(), (std::vector<Spot> { { 1, 2, 1 }, { 3, 4, 3 }, { 2, 2, std::nullopt } })) << "the finger changes in place";
    EXPECT_EQ (fingering.findSpot (2, 2), (Spot { 2, 2, std::nullopt }));
    EXPECT_FALSE (fingering.findSpot (2, 3).has_value());

    fingering.removeSpot (1, 2);
    // Removing a spot that is not there does nothing.
    fingering.removeSpot (1, 2);
    EXPECT_EQ (fingering.getSpots(), (std::vector<Spot> { { 3, 4, 3 }, { 2, 2, std::nullopt } }));

    fingering.setStringMode (3, BwcFingering::muted);
    // A string has at most one mode: a new one replaces the old, and none takes the entry out.
    fingering.setStringMode (3, BwcFingering::open);
    EXPECT_EQ (fingering.getStringModes().size(), 1u);
    EXPECT_EQ (fingering.getStringMode (3), BwcFingering::open);
    fingering.setStringMode (3, BwcFingering::none);
    EXPECT_TRUE (fingering.getStringModes().empty());
    EXPECT_EQ (fingering.getStringMode (3), BwcFingering::none);
}

TEST (BowchartState, FingeringAndSizeLiveInTheTreeAndAMusicSymbolSurvives)
{
    BwcState state;
    EXPECT_EQ (state.getFingering(), BwcFingering()) << "absent means empty";
    EXPECT_EQ (state.getDiagramSize(), 1);

    // U+1D12A, the double sharp, lies beyond the 16-bit range: its JSON escape is a pair.
    const auto name = juce::String ("C") + juce::String::charToString (static_cast<juce::juce_wchar> (0x1d12a)) + "m7";
    auto fingering = fingeringWith ({ { 4, 2, 1 } }, {}, name);
    state.setFingering (fingering);
    EXPECT_EQ (state.getFingering().getChordName(), name);
    EXPECT_EQ (state.getFingering(), fingering);

    struct Case
    {
        int written;
        const char* text;
        int read;
    };
    // The size is stored as a word. Numbers outside 0 to 2 are written as "Default", so 7 and -1
    // both read back as 1.
    for (const auto& c : { Case { 0, "Small", 0 }, Case { 2, "Big", 2 }, Case { 1, "Default", 1 }, Case { 7, "Default", 1 }, Case { -1, "Default", 1 } })
    {
        SCOPED_TRACE (c.written);
        state.setDiagramSize (c.written);
        EXPECT_EQ (state.getTree()["diagramSize"].toString(), c.text);
        EXPECT_EQ (state.getDiagramSize(), c.read);
    }
    // The words are case-sensitive, so "big" counts as unknown and gives the default.
    state.getTree().setProperty ("diagramSize", "big", nullptr);
    EXPECT_EQ (state.getDiagramSize(), 1);
}

TEST (BowchartBassNote, TheLowestSoundingStringSpelledForTheChord)
{
    struct Case
    {
        const char* name;
        std::vector<Spot> spots;
        std::vector<std::pair<int, int>> modes;
        const char* chord;
        const char* text;
        int fret;
    };
    const auto muted = BwcFingering::muted;
    // Strings 4 to 1 are C, G, D and A, at 0, 7, 14 and 21 semitones, and a string without a spot
    // or mode sounds open. C at fret 2 is 2 and G at fret 1 is 8, so the bass is D at fret 2. D at
    // fret 7 equals open A, both 21, and string 1 wins with fret 0. G at fret -3 is 4, an E. With
    // all strings muted the answer is still "C", with fret 4.
    const Case cases[] {
        { "no spots: the open C string", {}, {}, "", "C", 0 },
        { "C string at 2 under the G string at 1", { { 4, 2, {} }, { 3, 1, {} } }, {}, "", "D", 2 },
        { "C muted, G at 3, flat chord", { { 3, 3, {} } }, { { 4, muted } }, "Bb", "Bb", 3 },
        { "C muted, G at 3, F#m", { { 3, 3, {} } }, { { 4, muted } }, "F#m", "A#", 3 },
        { "C muted, G at 3, Fmaj7", { { 3, 3, {} } }, { { 4, muted } }, "Fmaj7", "Bb", 3 },
        { "all muted", {}, { { 1, muted }, { 2, muted }, { 3, muted }, { 4, muted } }, "Bb", "C", 4 },
        { "the highest spot stops the string", { { 4, 2, {} }, { 4, 5, {} } }, { { 3, muted } }, "", "F", 5 },
        { "equal pitches: the lower string number", { { 2, 7, {} } }, { { 3, muted }, { 4, muted } }, "", "A", 0 },
        { "B in a flat chord", { { 1, 2, {} } }, { { 2, muted }, { 3, muted }, { 4, muted } }, "Eb7", "Cb", 2 },
        { "positions far off the board", { { 4, 1000000000, {} }, { 3, -3, {} } }, {}, "", "E", -3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BwcFingering fingering;
        for (const auto& spot : c.spots)
            fingering.setSpot (spot.stringNumber, spot.fretNumber, spot.fingerNumber);
        for (const auto& [stringNumber, mode] : c.modes)
            fingering.setStringMode (stringNumber, mode);
        // The chord name decides the spelling alone, not the pitch: G at fret 3 is "Bb" under Bb
        // or Fmaj7 and "A#" under F#m.
        fingering.setChordName (c.chord);
        BwcState state;
        state.setFingering (fingering);
        EXPECT_EQ (BwcBassNoteFinder (state).findBassNote(), (BwcFingering::BassNote { c.text, c.fret }));
    }
}

TEST (BowchartSvgText, RootLengths)
{
    // The root takes the letter, any sharps and flats after it and a lone "m", but not the "m" of
    // "maj" or "min": "Ebm" gives 3, "Bbmin" 2 and "Cmaj7" 1.
    const std::pair<const char*, int> cases[] {
        { "", 0 }, { "Cm7", 2 }, { "C#m7b5", 3 }, { "Bbmin", 2 }, { "Cmaj7", 1 }, { "F#", 2 }, { "Am", 2 }, { "Bb7", 2 }, { "Ebm", 3 }, { "G#b#", 4 }
    };
    for (const auto& [text, length] : cases)
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (bwc::getChordRootLength (text), length);
    }
}

TEST (BowchartSvgText, NumbersHaveTwoDecimalsAndAPoint)
{
    // 0.125 lies exactly half way and gives 0.12, not 0.13; large values are written out without
    // an exponent.
    const std::pair<double, const char*> cases[] {
        { 240.0, "240.00" }, { 23.28, "23.28" }, { -5.0, "-5.00" }, { 0.125, "0.12" }, { 1.0e10, "10000000000.00" }, { 12345678.9, "12345678.90" }
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ (bwc::formatSvgNumber (value), text);
}

TEST (BowchartSvgText, PathDataWritesEachElementKind)
{
    juce::Path path;
    path.startNewSubPath (1.0f, 2.5f);
    path.lineTo (-3.0f, 4.0f);
    path.quadraticTo (5.0f, 6.0f, 7.0f, 8.0f);
    path.cubicTo (9.0f, 10.0f, 11.0f, 12.125f, 13.0f, 14.0f);
    path.closeSubPath();
    // A comma follows each control point but not the end point. The 12.125 shows the same rounding
    // as single numbers do.
    EXPECT_EQ (bwc::pathToSvgData (path), "M 1.00 2.50 L -3.00 4.00 Q 5.00 6.00, 7.00 8.00 C 9.00 10.00, 11.00 12.12, 13.00 14.00 Z");
    EXPECT_EQ (bwc::pathToSvgData (juce::Path()), "");
}

TEST_F (BowchartSvg, TheEmptyFingeringGivesTheExactDocument)
{
    const auto svg = bwc::SvgBuilder().buildDiagram (BwcFingering());
    EXPECT_EQ (svg, emptyDocumentWith ({}, {}));
    // The request test in Bowchart.test.cpp expects the same byte count, so a change to the empty
    // document has to be made there as well.
    EXPECT_EQ (svg.getNumBytesAsUTF8(), 1725u);
}

TEST_F (BowchartSvg, MarksSpotsAndAnEmptyBassNoteAreWrittenExactly)
{
    auto marked = fingeringWith ({}, { { 4, BwcFingering::muted }, { 1, BwcFingering::open } });
    auto withSpot = fingeringWith ({ { 2, 2, 1 } });
    auto withBass = BwcFingering();
    // A bass note with empty text is not the same as no bass note: it still writes its group.
    withBass.setBassNote ({ "", 0 });
    // The second spot has no finger, so its circle carries no text. There is no string 9, and it
    // is drawn on the line of string 4 at x = 30; fret 0 gives y = 30.
    auto all = fingeringWith ({ { 2, 2, 1 }, { 9, 0, std::nullopt } }, { { 1, BwcFingering::open }, { 4, BwcFingering::muted } });

    const std::pair<BwcFingering, juce::String> cases[] {
        { marked, emptyDocumentWith ({}, openMark + mutedMark) },
        { withSpot, emptyDocumentWith ({}, spotWithFinger1) },
        { withBass, emptyDocumentWith ("<g transform=\"translate(18.00,30.00)\"><path d=\"\" fill=\"black\" stroke=\"none\"/></g>", {}) },
        { all, emptyDocumentWith ({}, openMark + mutedMark + spotWithFinger1 + "\n\t<circle cx='30.00' cy='30.00' r='8.00'/>") },
    };
    for (const auto& [fingering, expected] : cases)
    {
        SCOPED_TRACE (fingering.toJsonText());
        EXPECT_EQ (bwc::SvgBuilder().buildDiagram (fingering), expected);
    }
}

TEST_F (BowchartSvg, EveryDocumentParsesAndRenders)
{
    auto withBass = fingeringWith ({ { 1, 3, 2 } }, {}, "Bb7");
    withBass.setBassNote ({ "F#", 3 });
    // Includes a chord name made of characters that XML reserves, and spots above and far below
    // the grid, which must still leave a well-formed document.
    const BwcFingering fingerings[] {
        BwcFingering(),
        fingeringWith ({}, {}, "Am7"),
        withBass,
        fingeringWith ({ { 2, 2, 1 } }, { { 1, BwcFingering::open } }, "<C&\"m'>"),
        fingeringWith ({ { 1, -3, 9 }, { 3, 1000, std::nullopt } }, {}, "C#m7b5"),
    };
    // Accepts a command letter or a number with exactly two decimals and perhaps a comma, so an
    // exponent or a "nan" in the path data fails.
    const std::regex pathToken ("[MLQCZ]|-?[0-9]+\\.[0-9]{2},?");
    const std::regex pathData ("d=\"([^\"]*)\"");
    for (const auto& fingering : fingerings)
    {
        SCOPED_TRACE (fingering.getChordName());
        const auto svg = bwc::SvgBuilder().buildDiagram (fingering);
        const auto xml = juce::XmlDocument::parse (svg);
        ASSERT_NE (xml, nullptr);
        EXPECT_NE (juce::Drawable::createFromSVG (*xml), nullptr);

        // Needs a variable of its own, because the regex iterator points into the string while the
        // loop runs.
        const auto text = svg.toStdString();
        for (auto found = std::sregex_iterator (text.begin(), text.end(), pathData); found != std::sregex_iterator(); ++found)
            for (const auto& token : juce::StringArray::fromTokens (juce::String ((*found)[1].str()), " ", ""))
                EXPECT_TRUE (std::regex_match (token.toStdString(), pathToken)) << "'" << token << "'";
    }

    const auto am7 = bwc::SvgBuilder().getChordNameXml ("Am7");
    EXPECT_TRUE (am7.contains ("<path d=\"M ")) << "the chord name is drawn as an outline";
    EXPECT_FALSE (am7.contains ("Am7"));
}

TEST_F (BowchartSvg, ASuffixIsSmallerAndRaised)
{
    // "Am" is all root, so it has no suffix, while the 7 in the other names is one. The y axis
    // points down, which makes a smaller top y a higher reach.
    const auto whole = bwc::makeChordTextPath ("Am", 20.0f).getBounds();
    const auto withSuffix = bwc::makeChordTextPath ("Am7", 20.0f).getBounds();
    EXPECT_GT (withSuffix.getWidth(), whole.getWidth());
    EXPECT_LT (bwc::makeChordTextPath ("A7", 20.0f).getBounds().getY(), whole.getY()) << "the suffix reaches higher";
}

TEST_F (BowchartSvg, ASpotDarkensItsPlaceInTheTurnedPicture)
{
    const auto empty = render (bwc::SvgBuilder().buildDiagram (BwcFingering()));
    const auto withSpot = render (bwc::SvgBuilder().buildDiagram (fingeringWith ({ { 2, 2, std::nullopt } })));
    // The quarter turn takes (x, y) to (240 - y, x), so the spot at (70, 70) is drawn around (170,
    // 70). The point (175, 65) is about 7.1 from that centre, inside the radius of 8 but clear of
    // the grid lines, and so white without the spot. The centre itself lies on a line crossing.
    EXPECT_EQ (tsl::test::pixelText (empty, 175, 65), "ffffffff");
    EXPECT_LT (withSpot.getPixelAt (175, 65).getBrightness(), 0.3f);
    EXPECT_LT (withSpot.getPixelAt (170, 70).getBrightness(), 0.3f);
    // The nut, grey, runs across the top of the turned grid.
    EXPECT_LT (empty.getPixelAt (212, 60).getBrightness(), 0.8f);
}
