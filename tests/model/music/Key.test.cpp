/*
 * Checks how a key gets its signature and what that does to the seven natural letters. A key is a
 * tonic letter, an accidental and a mode; its name is looked up in the major or minor table, which
 * gives a positive number of sharps or a negative number of flats. That number says how many
 * letters, taken from the start of the sharp or flat order, are altered. A name missing from the
 * table counts as 0 and alters nothing.
 */
#include "model/music/Key.h"
#include "model/ProgramConstants.h"

#include <gtest/gtest.h>

using music::Key;

namespace
{
const juce::StringArray naturalLetters { "A", "B", "C", "D", "E", "F", "G" };
}

TEST (Key, FromNameReadsTonicAccidentalAndMode)
{
    struct Case
    {
        const char* name;
        int mode;
        juce::juce_wchar letter;
        int accidental;
        int resultMode;
        const char* keyName;
    };

    // Only the first two characters matter: an unknown accidental such as the x in "Gx" is read as
    // natural, and the word in "Ab minor" is ignored because the mode comes from the argument. An
    // empty name gives C major even when minor was asked for.
    const Case cases[] = {
        { "Bb", Key::majorMode, 'B', Key::flat, Key::majorMode, "Bb" },
        { "F#", Key::minorMode, 'F', Key::sharp, Key::minorMode, "F#" },
        { "E", Key::minorMode, 'E', Key::natural, Key::minorMode, "E" },
        { "Gx", Key::majorMode, 'G', Key::natural, Key::majorMode, "G" },
        { "Ab minor", Key::minorMode, 'A', Key::flat, Key::minorMode, "Ab" },
        { "", Key::minorMode, 'C', Key::natural, Key::majorMode, "C" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto key = Key::fromName (c.name, c.mode);
        EXPECT_EQ (key.getLetter(), c.letter);
        EXPECT_EQ (key.getAccidental(), c.accidental);
        EXPECT_EQ (key.getMode(), c.resultMode);
        EXPECT_EQ (key.getName(), c.keyName);
    }
}

TEST (Key, ConstructorHoldsTheOrdersOfSharpsAndFlats)
{
    const Key key ('D', Key::natural, Key::majorMode);
    // The flat order is the sharp order backwards. Signatures take letters from the front, so the
    // sequence matters and not just the set.
    EXPECT_EQ (key.getSharpOrder(), juce::StringArray ({ "F", "C", "G", "D", "A", "E", "B" }));
    EXPECT_EQ (key.getFlatOrder(), juce::StringArray ({ "B", "E", "A", "D", "G", "C", "F" }));
    EXPECT_EQ (key.getName(), "D");
}

TEST (Key, SignatureAndAlterationsOfNamedKeys)
{
    struct Case
    {
        const char* name;
        int mode;
        int signature;
        const char* sharpened;
        const char* flattened;
    };

    // The letters are listed as a set, in alphabetical order. F# minor has signature 3 and so
    // takes F, C and G from the sharp order; Bb major has -2 and takes B and E from the flat
    // order. The empty name gives 0 and not the -3 of C minor, because it falls back to major.
    const Case cases[] = {
        { "Bb", Key::majorMode, -2, "", "BE" },
        { "F#", Key::minorMode, 3, "CFG", "" },
        { "G#", Key::minorMode, 5, "ACDFG", "" },
        { "Cb", Key::majorMode, -7, "", "ABCDEFG" },
        { "C#", Key::majorMode, 7, "ABCDEFG", "" },
        { "C", Key::majorMode, 0, "", "" },
        { "C", Key::minorMode, -3, "", "ABE" },
        { "A", Key::minorMode, 0, "", "" },
        { "A", Key::majorMode, 3, "CFG", "" },
        { "", Key::minorMode, 0, "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.name << " mode " << c.mode);
        const auto key = Key::fromName (c.name, c.mode);
        EXPECT_EQ (key.getSignature(), c.signature);

        for (const auto& letter : naturalLetters)
        {
            SCOPED_TRACE (letter);
            const auto expected = juce::String (c.sharpened).contains (letter) ? 1 : (juce::String (c.flattened).contains (letter) ? -1 : 0);
            EXPECT_EQ (key.getAlteration (letter), expected);
        }
    }
}

TEST (Key, EveryTableEntryGivesItsSignatureAndThatManyAlterations)
{
    const std::pair<int, const std::map<juce::String, int>*> tables[] = {
        { Key::majorMode, &program::majorKeySignatures },
        { Key::minorMode, &program::minorKeySignatures },
    };

    for (const auto& [mode, table] : tables)
    {
        // The count is fixed here because the loop below would pass without checking anything if a
        // table were empty.
        EXPECT_EQ (table->size(), 15u);

        for (const auto& [name, signature] : *table)
        {
            SCOPED_TRACE (testing::Message() << name << " mode " << mode);
            const auto key = Key::fromName (name, mode);
            EXPECT_EQ (key.getSignature(), signature);

            // Each letter adds 1, 0 or -1, so the sum equals the signature when that many letters
            // are altered in one direction: three flats give -3.
            auto altered = 0;
            for (const auto& letter : naturalLetters)
                altered += key.getAlteration (letter);

            EXPECT_EQ (altered, signature);
        }
    }
}

TEST (Key, NameOutsideTheTablesHasNoSignature)
{
    // Some of these are well-formed names that their table lacks, others are not key names at all.
    // Both give 0, so a signature of 0 does not tell C major from an unknown key.
    const std::pair<const char*, int> cases[] = {
        { "E#", Key::majorMode }, { "Fb", Key::majorMode }, { "Db", Key::minorMode }, { "e", Key::minorMode }, { "H", Key::majorMode }, { "#", Key::majorMode }, { "Xb", Key::minorMode }
    };

    for (const auto& [name, mode] : cases)
    {
        SCOPED_TRACE (name);
        const auto key = Key::fromName (name, mode);
        EXPECT_EQ (key.getSignature(), 0);

        for (const auto& letter : naturalLetters)
            EXPECT_EQ (key.getAlteration (letter), 0) << letter;
    }

    EXPECT_EQ (Key ('E', Key::sharp, 7).getSignature(), 0);
    EXPECT_EQ (Key ('D', Key::natural, 7).getSignature(), 2) << "any mode but 1 reads the major table";
}

TEST (Key, AlterationOfSomethingOtherThanAnUpperCaseLetterIsNone)
{
    // C# major raises all seven letters, so a 0 can only come from the text itself. It must equal
    // one letter as a whole: "FC" fails although both letters are sharpened.
    const auto key = Key::fromName ("C#", Key::majorMode);

    for (const auto* text : { "f", "", "F#", "X", "FC" })
        EXPECT_EQ (key.getAlteration (text), 0) << text;
}
