/*
 * Checks the text format and the disk behaviour of an INI-like settings file inside a temporary
 * program tree. Tests write raw text, read it through IniFile and compare the sections flattened
 * to lines, or change a value and compare the resulting file. The central rule is that getValue
 * reloads from disk, so a value that was just put is lost unless it is written first. Reading has
 * to cope with damaged content without changing the file, while a write rebuilds the file from the
 * pairs that could be read.
 */
#include "model/settings/IniFile.h"
#include "support/TempProgramTree.h"

#include <gtest/gtest.h>

namespace
{
// "section/key=value" lines of the content, in map order.
juce::String describe (const model::IniFile::Sections& sections)
{
    // A section without pairs adds no line, so an empty section and an absent one look the same in
    // this text.
    juce::StringArray lines;
    for (const auto& [section, pairs] : sections)
        for (const auto& [key, value] : pairs)
            lines.add (section + "/" + key + "=" + value);
    return lines.joinIntoString ("\n");
}

// Spells out line ends so that a failed comparison shows whether CR LF or a bare LF was written.
juce::String visible (const juce::String& text)
{
    return text.replace ("\r", "\\r").replace ("\n", "\\n");
}

// The temporary tree is declared before the file, so it is built first and destroyed last. SetUp
// creates the folder that holds the file, because IniFile does not create it and a write would
// fail without it.
class IniFileTest : public ::testing::Test
{
protected:
    tsl::test::TempProgramTree tree;
    model::IniFile file { "Preferences", "general" };

    void SetUp() override { ASSERT_TRUE (file.getFile().getParentDirectory().createDirectory()); }

    void writeFile (const juce::String& text) { ASSERT_TRUE (file.getFile().replaceWithText (text)); }

    // Compares raw bytes, since loading as text could hide a change in line ends or in broken
    // UTF-8.
    juce::MemoryBlock fileBytes() const
    {
        juce::MemoryBlock bytes;
        file.getFile().loadFileAsData (bytes);
        return bytes;
    }
};
} // namespace

TEST_F (IniFileTest, FileLiesBelowTheProgramFoldersParent)
{
    // Preferences lies beside the App folder, whereas the state file lies inside it, under temp.
    EXPECT_EQ (file.getFile(), tree.getRoot().getChildFile ("Preferences/general.txt"));
    EXPECT_EQ (model::StateIniFile().getFile(), tree.getRoot().getChildFile ("App/temp/state.txt"));
    EXPECT_EQ (file.getExtension(), "txt");
}

TEST_F (IniFileTest, ReadsSectionsAndPairsByTheLineRules)
{
    const struct
    {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        { "plain pair, CR LF", "[general]\r\npluginKey=F5\r\n", "general/pluginKey=F5" },
        { "spaces inside the brackets", "[ general ]\npluginKey=F5", "general/pluginKey=F5" },
        { "doubled brackets", "[[general]]\npluginKey=F5", "general/pluginKey=F5" },
        { "indented lines", "   [general]  \n\t pluginKey=F5  \n", "general/pluginKey=F5" },
        { "spaces around the equals sign", "[general]\npluginKey = F5", "general/pluginKey = F5" },
        { "value holds a second equals sign", "[general]\na=b=c", "general/a=b=c" },
        { "empty value", "[general]\na=", "general/a=" },
        { "line beginning with equals and line without equals", "[general]\n=x\nno pair here\nk=v", "general/k=v" },
        { "pairs before the first header", "k=v\n[general]\nj=w", "general/j=w" },
        { "empty section name", "[]\nk=v", "" },
        { "lone CR line ends", "[general]\rk=v\rj=w", "general/j=w\ngeneral/k=v" },
        { "later value replaces earlier one", "[general]\nk=1\nk=2", "general/k=2" },
        { "section opened twice", "[a]\nk=1\n[b]\nk=2\n[a]\nj=3", "a/j=3\na/k=1\nb/k=2" },
        { "header without pairs", "[empty]\n[general]\nk=v", "general/k=v" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeFile (c.text);
        EXPECT_TRUE (file.load());
        EXPECT_EQ (describe (file.getSections()), juce::String (c.expected));
    }
}

TEST_F (IniFileTest, KeyWithTrailingSpaceIsNotTheBareKey)
{
    // Nothing is trimmed around the equals sign, so the key is "pluginKey " with its space and the
    // value is " F5". Trimming either side would change which keys existing files answer to.
    writeFile ("[general]\npluginKey = F5\n");

    EXPECT_EQ (file.getValue ("general", "pluginKey"), "");
    EXPECT_EQ (file.getValue ("general", "pluginKey "), " F5");
}

TEST_F (IniFileTest, EveryReadRereadsTheFile)
{
    writeFile ("[general]\nk=disk\n");
    EXPECT_EQ (file.getValue ("general", "k"), "disk");

    // put changes memory alone. getValueNoReload sees the new value, but the next getValue loads
    // the file again and brings back "disk".
    file.put ("general", "k", "memory");
    EXPECT_EQ (file.getValueNoReload ("general", "k"), "memory");
    EXPECT_EQ (file.getValue ("general", "k"), "disk") << "a value only put is lost at the next read";

    writeFile ("[general]\nk=changed\n");
    EXPECT_EQ (file.getValue ("general", "k"), "changed");

    // With the file gone, the reload clears what was in memory instead of keeping the last known
    // values.
    ASSERT_TRUE (file.getFile().deleteFile());
    EXPECT_EQ (file.getValue ("general", "k"), "");
    EXPECT_FALSE (file.hasSections());
}

TEST_F (IniFileTest, GetBoolAcceptsOneAndTrueInAnyCase)
{
    // The text must be exactly "1" or "true" in whatever case. It is not trimmed, so " true" is
    // false, and it is not read as a number, so "10" is false as well.
    const struct
    {
        const char* value;
        bool expected;
    } cases[] = {
        { "1", true },
        { "true", true },
        { "TRUE", true },
        { "tRuE", true },
        { "yes", false },
        { "0", false },
        { "false", false },
        { "", false },
        { " true", false },
        { "10", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        writeFile (juce::String ("[general]\nflag=") + c.value + "\n");
        EXPECT_EQ (file.getBool ("general", "flag"), c.expected);
    }

    EXPECT_FALSE (file.getBool ("general", "missing"));
}

TEST_F (IniFileTest, WriteKeepsTheOtherPairsSortedAndDropsOtherLines)
{
    writeFile ("junk before\n[b]\nz=1\ny=2\n\n garbage line\n[a]\nk=v\n=x\n[B]\nq=0\n");

    // The file object has loaded nothing at this point, so the other pairs survive because
    // setValue reads the file before it writes. Lines that are not pairs or headers are lost in
    // the process.
    ASSERT_TRUE (file.setValue ("a", "new", "n"));

    // Sections and keys are ordered case-sensitively, so "[B]" comes before "[a]" and stays
    // separate from "[b]". One empty line stands between sections, with none before the first or
    // after the last.
    EXPECT_EQ (visible (file.getFile().loadFileAsString()),
               visible ("[B]\r\nq=0\r\n"
                        "\r\n"
                        "[a]\r\nk=v\r\nnew=n\r\n"
                        "\r\n"
                        "[b]\r\ny=2\r\nz=1\r\n"));
}

TEST_F (IniFileTest, SetBoolWritesTrueOrFalse)
{
    // No file exists yet, so this write also creates it together with its section.
    ASSERT_TRUE (file.setBool ("general", "pluginKeyValidated", true));
    EXPECT_EQ (visible (file.getFile().loadFileAsString()), visible ("[general]\r\npluginKeyValidated=true\r\n"));

    ASSERT_TRUE (file.setBool ("general", "pluginKeyValidated", false));
    EXPECT_EQ (file.getValue ("general", "pluginKeyValidated"), "false");
}

TEST_F (IniFileTest, EmptySectionOrKeyWritesNothing)
{
    writeFile ("[general]\nk=v\n");
    // The bytes are taken before the refused writes: a rewrite with the same pairs would still
    // turn the LF into CR LF and be noticed.
    const auto before = fileBytes();

    EXPECT_FALSE (file.setValue ("", "k", "x"));
    EXPECT_FALSE (file.setValue ("general", "", "x"));
    EXPECT_FALSE (file.setBool ("", "k", true));

    EXPECT_EQ (fileBytes(), before);
}

TEST_F (IniFileTest, MissingFolderReadsEmptyAndWriteReportsFailure)
{
    // A missing folder is no error for reads, which give empty and false. A write reports false
    // and must not create the folder.
    model::IniFile elsewhere ("NoSuchFolder", "general");

    EXPECT_EQ (elsewhere.getValue ("general", "k"), "");
    EXPECT_FALSE (elsewhere.getBool ("general", "k"));
    EXPECT_FALSE (elsewhere.setValue ("general", "k", "v"));
    EXPECT_FALSE (elsewhere.getFile().getParentDirectory().exists());
}

TEST_F (IniFileTest, DamagedFileReadsWhatIsReadableAndIsLeftAloneUntilAWrite)
{
    const auto bytesOf = [] (const std::string& text) { return juce::MemoryBlock (text.data(), text.size()); };

    std::string binary;
    // 37 is odd, so each run of 256 steps yields every byte value once, including NUL, CR, LF,
    // brackets and the equals sign. 4096 steps repeat that run 16 times.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char> ((i * 37) & 0xff);
    const std::string longLine (10 * 1024 * 1024, 'a');

    // The value with a NUL is built with an explicit length of 25, because a plain C string would
    // end at the NUL. Its NUL and both broken UTF-8 bytes read as the replacement character
    // U+FFFD, while the "(" between them stays. The expected text is split before "b" because b is
    // a hex digit and would otherwise join the escape.
    const struct
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* k; // the value of general/k
        const char* expected; // as describe() shows the content; null: not checked
    } cases[] = {
        { "binary bytes only", bytesOf (binary), "", "" },
        { "binary bytes between good lines", bytesOf ("[general]\nk=v\n" + binary + "\n[general]\nj=w\n"), "v", nullptr },
        { "NUL byte and broken UTF-8 in a value",
          bytesOf (std::string ("[general]\nbad=a\0b\xc3\x28\xff\nk=v\n", 25)),
          "v",
          "general/bad=a\xef\xbf\xbd"
          "b\xef\xbf\xbd(\xef\xbf\xbd\ngeneral/k=v" },
        { "a 10 MB line", bytesOf ("[general]\nk=v\n" + longLine + "\n"), "v", "general/k=v" },
        { "a 10 MB key", bytesOf ("[general]\nk=v\n" + longLine + "=1\n"), "v", nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The bytes are written as data, not text, so that the damage reaches the file unaltered.
        ASSERT_TRUE (file.getFile().replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        EXPECT_TRUE (file.load());
        if (c.expected != nullptr)
        {
            EXPECT_EQ (describe (file.getSections()), juce::String::fromUTF8 (c.expected));
        }
        // These two reads come before the byte comparison, so the check covers them as well as
        // load.
        EXPECT_EQ (file.getValue ("general", "k"), juce::String (c.k));
        EXPECT_FALSE (file.getBool ("general", "missing"));
        EXPECT_EQ (fileBytes(), c.bytes) << "reading never rewrites the file";
    }
}

TEST_F (IniFileTest, GetMapReadsQuotedPairs)
{
    // Commas and colons split the text only outside quotes, and the quotes are then removed. Keys
    // are trimmed but values are not, so "{ a : x }" gives " x ". Of two equal keys the first
    // wins, the opposite of repeated keys in a section.
    const struct
    {
        const char* name;
        const char* value;
        const char* expected; // "key=value" lines in key order
    } cases[] = {
        { "braces and quotes", "{show:\"1\",tabLabel:\"Mod\",controlId:\"1\"}", "controlId=1\nshow=1\ntabLabel=Mod" },
        { "comma inside quotes stays in the value", "{tabLabel:\"Mod, wheel\",show:1}", "show=1\ntabLabel=Mod, wheel" },
        { "colon inside quotes stays in the value", "{t:\"a:b\"}", "t=a:b" },
        { "first of two equal keys wins", "{a:1,a:2}", "a=1" },
        { "keys trimmed, values not", "{ a : x , b:\" y \"}", "a= x \nb= y " },
        { "no braces", "a:1,b:2", "a=1\nb=2" },
        { "doubled braces", "{{a:1}}", "a=1" },
        { "pair without colon or with empty key skipped", "{a,:2,b:3,}", "b=3" },
        { "parts after the second ignored", "{a:1:2}", "a=1" },
        { "empty", "", "" },
        { "empty braces", "{}", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::StringArray lines;
        for (const auto& [key, value] : model::IniFile::parseMap (c.value))
            lines.add (key + "=" + value);
        EXPECT_EQ (lines.joinIntoString ("\n"), juce::String (c.expected));
    }

    // Here the same text travels through the file: the line is split at its equals sign and the
    // value is then read by the parseMap rules. A missing key gives an empty map.
    writeFile ("[tabs]\ntab0={show:\"1\",tabLabel:\"Mod, wheel\"}\n");
    file.load();
    const auto map = file.getMap ("tabs", "tab0");
    ASSERT_EQ (map.size(), 2u);
    EXPECT_EQ (map.at ("tabLabel"), "Mod, wheel");
    EXPECT_TRUE (file.getMap ("tabs", "missing").empty());
}
