/*
 * Pins down, by exact text and value, the process-wide names and lookup tables: the host name
 * taken from an executable path, the score window titles built from it, key signatures, harp
 * pedals and stems export options. The host name comes first in the chain, since
 * updateScoreWindowTitles appends what hostAppName holds at the time of the call. The tests that
 * write these globals run on the fixture, which puts the old texts back afterwards.
 */
#include "model/ProgramConstants.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace
{

// The host window texts are process-wide; each test leaves them as it found them.
class ProgramConstantsWindowTitles : public ::testing::Test
{
protected:
    // Runs after the test body even when an assertion in it fails, so the test that expects the
    // starting values holds in whatever order the tests run.
    void TearDown() override
    {
        program::hostAppName = savedHostAppName;
        program::scoreWindowTitle = savedTitle;
        program::scoreWindowTitleModified = savedTitleModified;
    }

private:
    // Copied while the fixture is constructed, before the test body can change the globals.
    const juce::String savedHostAppName = program::hostAppName;
    const juce::String savedTitle = program::scoreWindowTitle;
    const juce::String savedTitleModified = program::scoreWindowTitleModified;
};

} // namespace

TEST (ProgramConstants, HostWindowTextsStartAsSibeliusWithNoScoreTitles)
{
    EXPECT_EQ (program::hostAppName, "Sibelius");
    EXPECT_TRUE (program::scoreWindowTitle.isEmpty());
    EXPECT_TRUE (program::scoreWindowTitleModified.isEmpty());
}

TEST (ProgramConstants, HostAppNameFollowsTheExecutablePath)
{
    // The name is matched as case-sensitive text inside the path: a folder name that goes on after
    // 7.5 still gives the 7.5 name, while a lower-case initial or a bare 7 falls back to the plain
    // name, as does an empty path.
    const struct
    {
        const char* path;
        const char* expected;
    } cases[] = {
        { "/opt/Avid/Sibelius 7.5/Tessarel/bin/Tessarel", "Sibelius 7.5" },
        { "/home/u/Sibelius 7.5 extras/bin/Tessarel", "Sibelius 7.5" },
        { "/opt/Avid/Sibelius/Tessarel/bin/Tessarel", "Sibelius" },
        { "/opt/Avid/sibelius 7.5/bin/Tessarel", "Sibelius" },
        { "/opt/Avid/Sibelius 7/bin/Tessarel", "Sibelius" },
        { "", "Sibelius" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        EXPECT_EQ (program::hostAppNameForExecutable (c.path), c.expected);
    }
}

TEST_F (ProgramConstantsWindowTitles, ScoreWindowTitlesEndWithTheHostName)
{
    program::updateScoreWindowTitles ("Song");

    EXPECT_EQ (program::scoreWindowTitle, "Song - Sibelius");
    EXPECT_EQ (program::scoreWindowTitleModified, "Song* - Sibelius");
}

TEST_F (ProgramConstantsWindowTitles, UnderSibelius75OnlyTitlesEndingInThatNameMatch)
{
    // hostAppName has to be set before the titles are rebuilt, because the update reads it and
    // titles made earlier do not follow.
    program::hostAppName = program::hostAppNameForExecutable ("/opt/Sibelius 7.5/Tessarel/bin/Tessarel");
    program::updateScoreWindowTitles ("Song");

    EXPECT_EQ (program::scoreWindowTitle, "Song - Sibelius 7.5");
    EXPECT_EQ (program::scoreWindowTitleModified, "Song* - Sibelius 7.5");
    EXPECT_TRUE (juce::String ("Other - Sibelius 7.5").endsWith (program::hostAppName));
    EXPECT_FALSE (juce::String ("Other - Sibelius").endsWith (program::hostAppName));
}

TEST (ProgramConstants, KeySignatureLookupsAreByExactName)
{
    using Table = std::map<juce::String, int>;
    // Sharps count as positive and flats as negative, so G# minor is 5 and Cb major is -7. nullopt
    // marks names the table must not hold, such as another letter case or a trailing blank.
    const struct
    {
        const char* what;
        const Table& table;
        const char* key;
        std::optional<int> expected;
    } cases[] = {
        { "minor G#", program::minorKeySignatures, "G#", 5 },
        { "major Cb", program::majorKeySignatures, "Cb", -7 },
        { "major C", program::majorKeySignatures, "C", 0 },
        { "major C#", program::majorKeySignatures, "C#", 7 },
        { "minor A", program::minorKeySignatures, "A", 0 },
        { "minor Ab", program::minorKeySignatures, "Ab", -7 },
        { "minor Bb", program::minorKeySignatures, "Bb", -5 },
        { "major E#", program::majorKeySignatures, "E#", std::nullopt },
        { "minor E#", program::minorKeySignatures, "E#", std::nullopt },
        { "minor g# (case)", program::minorKeySignatures, "g#", std::nullopt },
        { "major Cb with blank", program::majorKeySignatures, "Cb ", std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto found = c.table.find (c.key);
        if (c.expected.has_value())
        {
            // Stops the test on a missing key, since reading through the end iterator is
            // undefined.
            ASSERT_NE (found, c.table.end());
            EXPECT_EQ (found->second, *c.expected);
        }
        else
        {
            EXPECT_EQ (found, c.table.end());
        }
    }

    // The rows above probe a few names; the sizes show that no further spelling has slipped in.
    EXPECT_EQ (program::majorKeySignatures.size(), 15u);
    EXPECT_EQ (program::minorKeySignatures.size(), 15u);
}

TEST (ProgramConstants, HarpPedalLettersAreInPedalOrder)
{
    ASSERT_EQ (program::harpPedalLetters.size(), 7);
    EXPECT_EQ (program::harpPedalLetters[0], "D");
    EXPECT_EQ (program::harpPedalLetters.joinIntoString (""), "DCBEFGA");
}

TEST (ProgramConstants, StemsExportOptionTexts)
{
    namespace values = program::stemsExportOptionValues;

    // The first entry of each list has to be the shared default text, so index 0 is the default in
    // all three.
    for (const auto* options : { &values::audioFormats, &values::bitDepths, &values::sampleRates })
        EXPECT_EQ ((*options)[0], values::defaultValue);

    EXPECT_EQ (values::audioFormats.joinIntoString ("|"), "Default|Wav|Aiff|Mp3");
    EXPECT_EQ (values::bitDepths.joinIntoString ("|"), "Default|16bit|24bit|32bit");
    EXPECT_EQ (values::sampleRates.joinIntoString ("|"), "Default|44.1khz|48khz");
    EXPECT_EQ (values::bitRateValue (320), "320kbps");
    EXPECT_EQ (values::bitRateValue (96), "96kbps");
}
