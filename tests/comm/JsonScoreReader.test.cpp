/*
 * Feeds JSON texts to loadScoreFromJson and checks the bars, tracks and chord frames that end up
 * in the score tree. A load replaces what the score held before, so a text that cannot be read
 * leaves it empty. The reader forgives much: odd entries are skipped or converted, and the host's
 * loose JSON is accepted. The LenientJson tests call parseLenientHostJson alone to pin what it
 * still refuses: empty member names, a minus without a digit, and nesting beyond maxJsonNesting.
 */
#include "comm/JsonScoreReader.h"
#include "comm/LenientJson.h"
#include "model/Bar.h"
#include "model/ChordFrame.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

namespace
{
class JsonScoreReaderTest : public ::testing::Test
{
protected:
    juce::ValueTree chordFrames (int trackId) const
    {
        // Without such a list this gives an invalid tree with no children, so a missing list shows
        // up as a wrong count in the tests.
        return score.findTrack (trackId).getChildWithName (ids::CHORDFRAMELIST);
    }

    model::Score score { juce::ValueTree (ids::SCORE) };
};

// The passage as the host plug-in writes it: bars 5 and 6 on staves 2 and 3.
const char* const passage =
    R"({"bars":[{ "n":5, "length":1024},{ "n":6, "length":768},{ "n":0, "length":5},{ "length":5}],)"
    R"("staves":[{"n":2,"bars":[{"n":5,"chordSymbols":[)"
    R"({"pos":0,"name":"C7","chromBass":0,"diatBass":0,"pitches":[60,64,67,70]},)"
    R"({"pos":512,"name":"F","chromBass":5,"diatBass":3,"pitches":[]},)"
    R"({"pos":768,"name":"G","chromBass":7,"diatBass":4}]},)"
    R"({"n":6,"chordSymbols":[]}]},)"
    R"({"n":3,"bars":[{"n":5,"chordSymbols":[{"pos":0,"name":"Am"}]}]},)"
    R"({"n":0,"bars":[{"n":5,"chordSymbols":[{"pos":0,"name":"X"}]}]},)"
    R"({"n":-1,"bars":[]}]})";
} // namespace

TEST_F (JsonScoreReaderTest, ReadsBarsAndChordFrames)
{
    loadScoreFromJson (score, passage);

    ASSERT_EQ (score.getBarList().getNumChildren(), 2) << "bars with n 0 or missing are skipped";
    EXPECT_EQ (model::Bar (score.getBar (5)).getLength(), 1024);
    EXPECT_EQ (model::Bar (score.getBar (6)).getLength(), 768);
    // A bar starts where the bars before it end: bar 5 has length 1024, so bar 6 begins at 1024.
    EXPECT_EQ (model::Bar (score.getBar (6)).getGlobalPos(), 1024);

    ASSERT_EQ (score.getTrackList().getNumChildren(), 2) << "staves with n 0 or below are skipped";
    EXPECT_TRUE (score.findTrack (2).isValid());
    EXPECT_TRUE (score.findTrack (3).isValid());

    const auto frames = chordFrames (2);
    ASSERT_EQ (frames.getNumChildren(), 3);

    const model::ChordFrame c7 (frames.getChild (0));
    EXPECT_EQ (c7.getName(), "C7");
    EXPECT_EQ (c7.getBarId(), 5);
    EXPECT_EQ (c7.getPos(), 0);
    EXPECT_EQ (c7.getChromaticBass(), 0);
    EXPECT_EQ (c7.getDiatonicBass(), 0);
    // The pitches are kept as one comma-separated text, not as child nodes.
    EXPECT_EQ (c7.getTree()[ids::pitchList].toString(), "60,64,67,70");

    const model::ChordFrame f (frames.getChild (1));
    EXPECT_EQ (f.getName(), "F");
    EXPECT_EQ (f.getPos(), 512);
    EXPECT_EQ (f.getChromaticBass(), 5);
    EXPECT_EQ (f.getDiatonicBass(), 3);
    // An empty "pitches" and a missing one stay distinct: F has the property with an empty text,
    // while G below lacks it.
    EXPECT_TRUE (f.getTree().hasProperty (ids::pitchList));
    EXPECT_EQ (f.getTree()[ids::pitchList].toString(), "") << "an empty array gives the empty text";

    const model::ChordFrame g (frames.getChild (2));
    EXPECT_EQ (g.getName(), "G");
    EXPECT_FALSE (g.getTree().hasProperty (ids::pitchList)) << "no \"pitches\", no pitch list";

    // The properties in the order they are set.
    const juce::Identifier order[] = { ids::name, ids::chromaticBass, ids::diatonicBass, ids::barId, ids::pos, ids::pitchList };
    // Order counts here, not just the values. C7 is used because it has pitches, which come last.
    for (int i = 0; i < c7.getTree().getNumProperties(); ++i)
        EXPECT_EQ (c7.getTree().getPropertyName (i), order[i]);

    const model::ChordFrame am (chordFrames (3).getChild (0));
    EXPECT_EQ (am.getName(), "Am");
    EXPECT_EQ (am.getChromaticBass(), 0) << "missing keys read as 0";
}

TEST_F (JsonScoreReaderTest, ReadingTwiceDoesNotDuplicate)
{
    loadScoreFromJson (score, passage);
    // Adding without clearing first would give 6 chord frames instead of 3.
    loadScoreFromJson (score, passage);
    EXPECT_EQ (chordFrames (2).getNumChildren(), 3);
    EXPECT_EQ (score.getBarList().getNumChildren(), 2);
}

TEST_F (JsonScoreReaderTest, TextsThatGiveNothing)
{
    // Unreadable texts come first, then readable ones whose top level or members have the wrong
    // type. The last row holds a good bar, but the empty member name elsewhere spoils the whole
    // text, so that bar is not taken either.
    const char* const texts[] = {
        "",
        "not json",
        "{\"bars\":[{\"n\":1,\"length\":10}",
        "[1,2,3]",
        "42",
        "{\"bars\":{\"n\":1},\"staves\":\"x\"}",
        "{\"bars\":[1,\"a\",null,[]],\"staves\":[true,{\"bars\":5}]}",
        "{\"bars\":[{\"n\":1,\"length\":4}],\"x\":{\"\" \t:2}}", // a member named "" (JUCE would assert)
    };

    for (const auto* text : texts)
    {
        SCOPED_TRACE (text);
        // Filling the score first makes the zero counts prove that old content is removed, not
        // merely that nothing was added.
        loadScoreFromJson (score, passage);
        loadScoreFromJson (score, text);
        EXPECT_EQ (score.getBarList().getNumChildren(), 0);
        EXPECT_EQ (score.getTrackList().getNumChildren(), 0);
    }
}

TEST_F (JsonScoreReaderTest, ValuesConvertAsJuceVarConvertsThem)
{
    // Numbers may come as text, reals or booleans: "7" gives bar 7, 512.9 is cut to 512, 2.5 gives
    // bar 2, and true gives track 1.
    loadScoreFromJson (score, R"({"bars":[{"n":"7","length":512.9},{"n":1e30,"length":-1e30},{"n":2.5}],)"
                              R"("staves":[{"n":true,"bars":[{"n":"x","chordSymbols":[{"name":12,"pos":"64","pitches":[60.7,"62",null]}]}]}]})");

    EXPECT_EQ (model::Bar (score.getBar (7)).getLength(), 512);
    // Spelled as a subtraction because 2147483648 does not fit an int, so the lowest value cannot
    // be written as one negated int literal.
    EXPECT_EQ (model::Bar (score.getBar (2147483647)).getLength(), -2147483647 - 1) << "out-of-range reals saturate";
    EXPECT_TRUE (score.getBar (2).isValid());
    EXPECT_EQ (model::Bar (score.getBar (2)).getLength(), 0) << "a bar without length gets 0";

    const model::ChordFrame frame (chordFrames (1).getChild (0));
    EXPECT_EQ (frame.getName(), "12");
    // The bar number "x" reads as 0, yet the frame is kept; entries with n 0 are skipped in the
    // bar and staff lists, but not here.
    EXPECT_EQ (frame.getBarId(), 0);
    EXPECT_EQ (frame.getPos(), 64);
    EXPECT_EQ (frame.getTree()[ids::pitchList].toString(), "60,62,0");
}

TEST_F (JsonScoreReaderTest, HostJsonLeniencyIsKept)
{
    // The host writes chord names unescaped and may leave trailing commas.
    loadScoreFromJson (score, "{\"bars\":[{\"n\":1,\"length\":4,},],\"staves\":[{\"n\":1,\"bars\":[{\"n\":1,\"chordSymbols\":[{\"name\":\"C\tmaj\",},]}]}]}");
    // The text has four trailing commas and a raw tab inside the chord name, which strict JSON
    // forbids; the tab must arrive unchanged.
    EXPECT_EQ (model::Bar (score.getBar (1)).getLength(), 4);
    EXPECT_EQ (model::ChordFrame (chordFrames (1).getChild (0)).getName(), "C\tmaj");
}

TEST_F (JsonScoreReaderTest, SurrogatePairsAreCombined)
{
    struct Case
    {
        const char* name;
        const char* json;
        // Up to three leading characters to compare; a 0 ends the list early.
        juce::juce_wchar expected[3];
    };

    // The pair combines as 0x10000 + (0xD834 - 0xD800) * 0x400 + (0xDD1E - 0xDC00) = 0x1D11E. A
    // half without its partner becomes the replacement character 0xFFFD, and what follows it is
    // kept. After an escaped backslash, "uD834" is ordinary text.
    const Case cases[] = {
        { "escaped pair", R"(\uD834\uDD1E)", { 0x1d11e, 0, 0 } },
        { "lower-case hex", R"(\ud834\udd1e)", { 0x1d11e, 0, 0 } },
        { "raw character", "\xf0\x9d\x84\x9e", { 0x1d11e, 0, 0 } },
        { "lone high half", R"(\uD834x)", { 0xfffd, 'x', 0 } },
        { "lone low half", R"(\uDD1E)", { 0xfffd, 0, 0 } },
        { "escaped backslash before u", R"(\\uD834)", { '\\', 'u', 'D' } },
        { "plain escape", R"(\u00e9)", { 0xe9, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Decoding as UTF-8 turns the four bytes of the raw row into one character before the JSON
        // is read.
        const auto text = juce::String::fromUTF8 (R"({"staves":[{"n":1,"bars":[{"n":1,"chordSymbols":[{"name":")")
                        + juce::String::fromUTF8 (c.json) + "\"}]}]}]}";
        loadScoreFromJson (score, text);

        const auto frames = chordFrames (1);
        ASSERT_EQ (frames.getNumChildren(), 1);
        const auto name = model::ChordFrame (frames.getChild (0)).getName();
        // A surrogate half left in the name would make its UTF-8 form invalid.
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (name.toRawUTF8(), static_cast<int> (name.getNumBytesAsUTF8())));

        for (int i = 0; i < 3 && c.expected[i] != 0; ++i)
            EXPECT_EQ (name[i], c.expected[i]) << "character " << i;

        // With one character expected, the length shows that no second half or stray character
        // trails behind it.
        if (c.expected[1] == 0)
        {
            EXPECT_EQ (name.length(), 1);
        }
    }
}

TEST (LenientJson, EmptyTextsAreKeptWhereTheyAreNoMemberNames)
{
    juce::var result;
    ASSERT_TRUE (parseLenientHostJson (R"({"a":"" , "b":[""], "c":'':1})", result).failed()) << "JUCE refuses '' names";
    // The text above without its third member passes, so an empty text as a value or array element
    // is not what made it fail.
    ASSERT_TRUE (parseLenientHostJson (R"({"a":"" , "b":[""]})", result).wasOk());
    EXPECT_EQ (result["a"].toString(), "");
    EXPECT_TRUE (parseLenientHostJson (R"({"":1})", result).failed());
    // Where a member name belongs, "" is refused even if no colon follows directly.
    EXPECT_TRUE (parseLenientHostJson (R"({"a":1, ""x":2})", result).failed());
    // The place decides at each level: the "" after {} is an array element and allowed, the one
    // inside "b" is a name and is not.
    EXPECT_TRUE (parseLenientHostJson (R"([{"a":[1,{},""]}, {"b":{"":0}}])", result).failed());

    // After the outermost object JUCE reads nothing more.
    ASSERT_TRUE (parseLenientHostJson (R"({"a":""} {"":1} -x [[[[)", result).wasOk());
    EXPECT_EQ (result["a"].toString(), "");
}

TEST (LenientJson, MinusWithoutDigitIsRefused)
{
    juce::var result;
    EXPECT_TRUE (parseLenientHostJson ("[-a]", result).failed());
    EXPECT_TRUE (parseLenientHostJson ("[1,-", result).failed());
    // A space may stand between the minus and its digit, and a minus inside quotes is plain text.
    ASSERT_TRUE (parseLenientHostJson ("[- 5, -2.5e1, \"-x\"]", result).wasOk());
    EXPECT_EQ (static_cast<int> (result[0]), -5);
    EXPECT_EQ (static_cast<double> (result[1]), -25.0);
    EXPECT_EQ (result[2].toString(), "-x");
}

TEST (LenientJson, DeepNestingIsRefused)
{
    // For example depth (3) gives "[[[]]]".
    const auto depth = [] (int n) { return juce::String::repeatedString ("[", n) + juce::String::repeatedString ("]", n); };

    juce::var result;
    // The limit itself is still accepted; one level more is not.
    EXPECT_TRUE (parseLenientHostJson (depth (maxJsonNesting), result).wasOk());
    EXPECT_TRUE (parseLenientHostJson (depth (maxJsonNesting + 1), result).failed());
    // Must come back as an ordinary failure; a parser making one nested call per bracket could run
    // out of stack here.
    EXPECT_TRUE (parseLenientHostJson (depth (100000), result).failed());

    // Brackets inside texts do not count.
    EXPECT_TRUE (parseLenientHostJson ("[\"" + juce::String::repeatedString ("[", 1000) + "\", '[\\'[']", result).wasOk());
    EXPECT_EQ (result.size(), 2);
}
