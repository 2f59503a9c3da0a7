/*
 * Pins down how fingering presets are read from text and what a library holds after loading. The
 * plain tests hand text straight to parse() or to the pattern and flute-type readers, with no file
 * involved. The fixture tests put a file in a temporary folder, set its path on the preferences
 * the library was built with, call load() and look at the tables. A path that leads to no file
 * gives the built-in table, while a file that exists but yields nothing leaves both tables empty.
 */
#include "tools/cedarwind/CdwFingering.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace
{
// The pattern stored for the note, or "-" when the table has none.
juce::String lookUp (const CdwFingeringLibrary& library, CdwFluteType::Value type, const juce::String& note)
{
    // A stored note with no hole covered reads "000000", so "-" can only mean that the note is
    // absent.
    const auto found = library.find (type, note);
    return found.has_value() ? found->toPattern() : juce::String ("-");
}

// Gives each test a folder of its own and a library tied to preferences: a path set after
// construction is picked up by the next load().
class PresetFolder : public ::testing::Test
{
protected:
    // TemporaryFile only picks a free name, so the folder has to be created there before a test
    // writes into it.
    PresetFolder() { folder.createDirectory(); }
    ~PresetFolder() override
    {
        // Write permission is restored through the whole tree first, because read-only entries
        // could stop the deletion. This runs before the member temporary is destroyed, whose own
        // clean-up cannot remove a folder that still has files in it.
        folder.setReadOnly (false, true);
        folder.deleteRecursively();
    }

    // Members are initialised in this order: folder takes its path from temporary and library is
    // built from preferences, so each source must stay above its user.
    juce::TemporaryFile temporary;
    juce::File folder { temporary.getFile() };
    CdwPreferences preferences;
    CdwFingeringLibrary library { preferences };
};
} // namespace

TEST (CedarwindPresetText, EachLineIsReadAsTheFormatSays)
{
    struct Case
    {
        const char* name;
        const char* text;
        CdwFluteType::Value type;
        const char* note;
        const char* pattern;
    };
    const auto six = CdwFluteType::SixHole;
    const auto five = CdwFluteType::FiveHole;
    // Blanks in a pattern are dropped before holes are counted: "11 010" becomes 11010 and the
    // sixth hole stays open, giving "110100". Symbols other than 1 and H read as open, so "1x1
    // 2H9" gives 1, 0, 1, 0, H, 0. A header must match in case once its blanks are gone;
    // "[fivehole]" ends up as six holes.
    const Case cases[] = {
        { "no spaces at all", "F#4=111111", six, "F#4", "111111" },
        { "two '=' are ignored", "C5 = 1 = 0", six, "C5", "-" },
        { "nothing after '=' is all open", "C5 =", six, "C5", "000000" },
        { "a header with spaces selects five holes", "[ Five Hole ]\nC5 = 11 010", five, "C5", "110100" },
        { "... and leaves the six-hole table alone", "[ Five Hole ]\nC5 = 11 010", six, "C5", "-" },
        { "a header in lower case selects six holes", "[fivehole]\nC5 = 11 010", six, "C5", "110100" },
        { "lines above the first header are six-hole", "D5 = 110 100\n[FiveHole]\nE5 = 10 000", six, "D5", "110100" },
        { "a second line for a note replaces the first", "F#4 = 000 000\nF#4 = 111 11H", six, "F#4", "11111H" },
        { "'h' reads open", "G#4 = 111 11h", six, "G#4", "111110" },
        { "other symbols read open", "G#4 = 1x1 2H9", six, "G#4", "1010H0" },
        { "seven symbols are written back as six", "A4 = 1111111", six, "A4", "111111" },
        { "the parser removes the blanks", "F#4 = 11 111", six, "F#4", "111110" },
        { "fewer symbols leave holes open", "B4 = 1", six, "B4", "100000" },
        { "names are case-sensitive", "c5 = 111 010", six, "C5", "-" },
        { "a note name keeps its inner text", "c5 = 111 010", six, "c5", "111010" },
        { "comments are skipped", "// C5 = 111 111", six, "// C5", "-" },
        { "CR line ends", "[FiveHole]\rA5 = 01 110\r", five, "A5", "011100" },
        { "CR LF line ends", "[FiveHole]\r\nA5 = 01 110\r\n", five, "A5", "011100" },
        { "white space around the line", "  \tB4  =  111 100  \t", six, "B4", "111100" },
        { "a header holding one '=' stores under its type", "[SixHole]=1", six, "[SixHole]", "100000" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CdwFingeringLibrary library { CdwPreferences() };
        library.parse (c.text);
        EXPECT_EQ (lookUp (library, c.type, c.note), c.pattern);
    }
}

// fromPattern() counts a blank as a position: in "11 111" the third symbol is the blank, so the
// result is "110111". The same text through parse() gives "111110". Symbols after the sixth are
// ignored and absent ones are open.
TEST (CedarwindPresetText, ThePatternReaderKeepsBlanksAsOpenHoles)
{
    EXPECT_EQ (CdwFingering::fromPattern ("11 111").toPattern(), "110111");
    EXPECT_EQ (CdwFingering::fromPattern ("").toPattern(), "000000");
    EXPECT_EQ (CdwFingering::fromPattern ("1111111").toPattern(), "111111");

    auto fingering = CdwFingering::fromPattern ("1H");
    EXPECT_EQ (fingering.getHoleCount(), 6);
    // Holes are numbered from 0, so hole 1 is the H and hole 5 is the last one, which the text
    // "1H" does not reach.
    EXPECT_EQ (fingering.getHole (1), CdwHolePosition::HalfCovered);
    EXPECT_EQ (fingering.getHole (5), CdwHolePosition::Open);
    fingering.setHole (5, CdwHolePosition::Covered);
    EXPECT_EQ (fingering.toPattern(), "1H0001");
}

TEST (CedarwindPresetText, FluteTypesReadOnlyFiveHoleAsFiveHole)
{
    EXPECT_EQ (CdwFluteType::fromText ("FiveHole"), CdwFluteType::FiveHole);
    // The match is exact and does not trim: a trailing blank or another case is enough to give
    // SixHole, as is empty text.
    for (const auto* text : { "SixHole", "", "fivehole", "FiveHole ", "5" })
        EXPECT_EQ (CdwFluteType::fromText (text), CdwFluteType::SixHole) << text;
    EXPECT_EQ (CdwFluteType::toText (CdwFluteType::FiveHole), "FiveHole");
    EXPECT_EQ (CdwFluteType::toText (CdwFluteType::SixHole), "SixHole");
}

TEST (CedarwindPresetText, TheBuiltInTableHoldsSixteenNotesForEachFlute)
{
    CdwFingeringLibrary library { CdwPreferences() };
    library.parse (getDefaultFingeringTable());
    EXPECT_EQ (library.getTable (CdwFluteType::SixHole).size(), 16u);
    EXPECT_EQ (library.getTable (CdwFluteType::FiveHole).size(), 16u);

    const auto a5 = library.find (CdwFluteType::SixHole, "A5");
    ASSERT_TRUE (a5.has_value());
    // Written as a pattern this fingering is "0011H0"; index 0 is the first symbol.
    const CdwHolePosition expected[] = { CdwHolePosition::Open, CdwHolePosition::Open, CdwHolePosition::Covered,
                                         CdwHolePosition::Covered, CdwHolePosition::HalfCovered, CdwHolePosition::Open };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (a5->getHole (i), expected[i]) << "hole " << i;

    // Five-hole rows carry five symbols, so "11 111" comes back with a sixth, open hole.
    EXPECT_EQ (lookUp (library, CdwFluteType::FiveHole, "F#4"), "111110");
    EXPECT_EQ (lookUp (library, CdwFluteType::FiveHole, "G5"), "011110");
    EXPECT_EQ (lookUp (library, CdwFluteType::SixHole, "Bb4"), "-") << "sharps only";

    // A new preset file holds the same table under its instructions.
    const auto& fileText = getDefaultPresetFileText();
    EXPECT_TRUE (fileText.startsWith (juce::String::repeatedString ("/", 44) + "\n// Cedarwind Preset File\n"));
    // Pins the five-hole section to the character, including the padding that lines up the '='
    // signs and the final line end.
    EXPECT_TRUE (fileText.endsWith ("\n[FiveHole]\nF#4 = 11 111\nG#4 = 11 11H\nA4  = 11 110\nA#4 = 11 101\nB4  = 11 100\n"
                                    "C5  = 11 010\nC#5 = 11 000\nD5  = 10 101\nD#5 = 10 100\nE5  = 10 000\nF5  = 00 100\n"
                                    "F#5 = 00 000\nG5  = 01 111\nG#5 = 01 101\nA5  = 01 110\nA#5 = 01 100\n"));
    CdwFingeringLibrary fromFile { CdwPreferences() };
    fromFile.parse (fileText);
    // Comparing whole tables also shows that no instruction line was read as a note.
    EXPECT_EQ (fromFile.getTable (CdwFluteType::SixHole), library.getTable (CdwFluteType::SixHole));
    EXPECT_EQ (fromFile.getTable (CdwFluteType::FiveHole), library.getTable (CdwFluteType::FiveHole));
}

TEST_F (PresetFolder, LoadingFallsBackToTheBuiltInTableWithoutAUsableFile)
{
    for (const auto& path : { juce::String(), folder.getChildFile ("missing.cdw-preset.txt").getFullPathName(),
                              folder.getFullPathName(), juce::String ("relative.txt") })
    {
        SCOPED_TRACE (path);
        preferences.setUserPresetFile (path);
        library.load();
        EXPECT_EQ (library.getTable (CdwFluteType::SixHole).size(), 16u);
        EXPECT_EQ (lookUp (library, CdwFluteType::SixHole, "F#4"), "111111");
    }
}

TEST_F (PresetFolder, AUserFileIsUsedWhateverTheModeAndWhateverItHolds)
{
    const auto file = folder.getChildFile ("mine.cdw-preset.txt");
    preferences.setUserPresetFile (file.getFullPathName());
    preferences.setPresetMode (false);

    ASSERT_TRUE (file.replaceWithText ("[SixHole]\r\nF#4 = 111 11H\r\n"));
    library.load();
    EXPECT_EQ (lookUp (library, CdwFluteType::SixHole, "F#4"), "11111H");
    // The file replaces the built-in table rather than adding to it, so a note it leaves out is
    // absent.
    EXPECT_EQ (lookUp (library, CdwFluteType::SixHole, "G#4"), "-");

    // Binary junk around two good lines: only what it defines.
    juce::MemoryOutputStream junk;
    // A fixed seed gives the same junk on each run, so a failure can be repeated.
    juce::Random random (51);
    for (int i = 0; i < 4000; ++i)
        junk.writeByte (static_cast<char> (random.nextInt (256)));
    // The leading line end closes whatever line the junk left open; without it the note would be
    // part of that line.
    junk << "\nA4 = 1H1 000\n";
    // A zero byte and one that is not valid UTF-8 stand before the second section, which must
    // still be read.
    junk.writeByte (0);
    junk.writeByte (static_cast<char> (0xff));
    junk << "\n[FiveHole]\nA4 = 11 1\n";
    ASSERT_TRUE (file.replaceWithData (junk.getData(), junk.getDataSize()));
    library.load();
    EXPECT_EQ (lookUp (library, CdwFluteType::SixHole, "A4"), "1H1000");
    EXPECT_EQ (lookUp (library, CdwFluteType::FiveHole, "A4"), "111000");
    // The previous file defined F#4; load() has to drop what an earlier load left behind.
    EXPECT_EQ (lookUp (library, CdwFluteType::SixHole, "F#4"), "-");

    // Ten megabytes without a section or a line end.
    juce::MemoryBlock big (10 * 1024 * 1024);
    big.fillWith ('x');
    ASSERT_TRUE (file.replaceWithData (big.getData(), big.getSize()));
    library.load();
    EXPECT_TRUE (library.getTable (CdwFluteType::SixHole).empty());
    EXPECT_TRUE (library.getTable (CdwFluteType::FiveHole).empty());
}

TEST_F (PresetFolder, AFileThatCannotBeReadGivesEmptyTables)
{
    // A pipe exists but is no file to read (reading it would wait for a writer for good); a
    // file without read permission, when the test may not read everything.
    const auto pipe = folder.getChildFile ("pipe.cdw-preset.txt");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto locked = folder.getChildFile ("locked.cdw-preset.txt");
    ASSERT_TRUE (locked.replaceWithText ("F#4 = 111 111\n"));
    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0), 0);

    // Root reads a file whatever its permission bits say, so the locked file is tried only under
    // another user.
    std::vector<juce::File> unreadable { pipe };
    if (::geteuid() != 0)
        unreadable.push_back (locked);
    for (const auto& file : unreadable)
    {
        SCOPED_TRACE (file.getFileName());
        preferences.setUserPresetFile (file.getFullPathName());
        library.load();
        // Unlike a path with no file behind it, these do not fall back to the built-in table.
        EXPECT_TRUE (library.getTable (CdwFluteType::SixHole).empty());
        EXPECT_TRUE (library.getTable (CdwFluteType::FiveHole).empty());
    }
    ::chmod (locked.getFullPathName().toRawUTF8(), 0600);
}
