#include "model/utils/TextFiles.h"

#include <gtest/gtest.h>

TEST (TextFiles, LineFeedsBecomeCrlfOnce)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        { "", "" },
        { "a", "a" },
        { "a\nb", "a\r\nb" },
        { "a\r\nb", "a\r\nb" },
        { "a\rb", "a\rb" },
        { "\n\n", "\r\n\r\n" },
        { "a\r\n\nb\n", "a\r\n\r\nb\r\n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.in).replace ("\r", "\\r").replace ("\n", "\\n").toStdString());
        EXPECT_EQ (utils::withCrlfLineEnds (c.in), juce::String (c.out));
    }
}

TEST (TextFiles, ReplacesTheWholeFileWithUtf8WithoutByteOrderMark)
{
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto target = folder.getFile().getChildFile ("state.txt");
    ASSERT_TRUE (target.replaceWithText ("an older and much longer content"));

    EXPECT_TRUE (utils::replaceFileWithText (target, juce::String::fromUTF8 ("x=\xc3\xa9\ny=2")));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (target.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), juce::String::fromUTF8 ("x=\xc3\xa9\r\ny=2"));
    EXPECT_EQ (bytes.getSize(), 9u);
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "no temporary file is left";
    folder.getFile().deleteRecursively();
}

TEST (TextFiles, MissingFolderLeavesNothingAndReportsFailure)
{
    juce::TemporaryFile folder;
    const auto target = folder.getFile().getChildFile ("state.txt");

    EXPECT_FALSE (utils::replaceFileWithText (target, "x"));
    EXPECT_FALSE (folder.getFile().exists());
}
